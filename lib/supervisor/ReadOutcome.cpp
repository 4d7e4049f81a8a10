/*
 * Copies the shared record's progress, fault mark, note and file names into the outcome. Supervise
 * calls it once the child has ended and before the record is unmapped.
 */
#include "supervisor/ReadOutcome.h"

void ReadOutcome(const CChildRecord& record, CChildOutcome& outcome) {
    const CSessionProgress& progress = record.m_progress;
    outcome.m_phase = progress.Phase();
    // The depth is above 0 while a message is being handled.
    outcome.m_inMessage = progress.m_depth.load() > 0;
    outcome.m_message = progress.m_message.load();
    outcome.m_lastMessage = progress.m_lastMessage.load();
    outcome.m_cycle = progress.m_cycle.load();
    outcome.m_planningSteps = progress.m_planningSteps.load();
    outcome.m_breaches = progress.m_breaches.load();
    outcome.m_workFault = record.m_workFault.load();
    outcome.m_note = record.Note();
    outcome.m_leftovers = record.Leftovers();
    outcome.m_filePath = record.FilePath();
}
