#include "CRunModel.h"

std::string TextOf(const CTraceEvent& event, const char* key) {
    if (!event.is_object()) return {};
    const auto found = event.find(key);
    return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void CRunModel::Add(const CTraceEvent& event) {
    if (!event.is_object()) return;
    const std::string name = TextOf(event, "event");
    if (name == "cycle") return StartCycle(event);
    if (name == "plan") return ClosePlan(event);

    if (name == "problem") {
        ++m_problemCount;
        if (m_problems.size() < kShownProblems) {
            m_problems.push_back({m_cycleCount, m_inCycle, event});
        }
    }
    if (!m_inCycle) {
        (m_cycleCount == 0 ? m_opening : m_closing).push_back(event);
        return;
    }
    CCycleRecord* cycle = ShownCycle();
    if (cycle == nullptr) return;
    if (name == "problem") ++cycle->m_problemCount;
    if (name == "IPC_SUBMIT_PLAN") cycle->m_changeTexts.push_back(TextOf(event, "text"));
    if (name == "IPC_PLAN_ACTION") cycle->m_planned = true;
    if (name == "no_submit") {
        cycle->m_noSubmit = true;
        cycle->m_noSubmitWhy = TextOf(event, "why");
    }
    NoteWorld(event, cycle->m_world);
    cycle->m_events.push_back(event);
}

CCycleRecord* CRunModel::ShownCycle() { return m_cycleShown ? &m_cycles.back() : nullptr; }

void CRunModel::StartCycle(const CTraceEvent& event) {
    // Events between two cycles belong to the one before.
    if (m_cycleShown) {
        for (CTraceEvent& late : m_closing) m_cycles.back().m_events.push_back(std::move(late));
    }
    m_closing.clear();
    ++m_cycleCount;
    m_inCycle = true;
    m_cycleShown = m_cycleCount <= kShownCycles;
    if (!m_cycleShown) return;
    CCycleRecord cycle;
    const auto number = event.find("cycle");
    cycle.m_number = number != event.end() && number->is_number_integer() ? number->get<long long>() : m_cycleCount;
    cycle.m_state = event.value("state", CTraceEvent());
    cycle.m_planBefore = m_lastPlan;
    m_cycles.push_back(std::move(cycle));
}

void CRunModel::ClosePlan(const CTraceEvent& event) {
    const std::string text = TextOf(event, "text");
    if (m_cycleCount == 0) {
        m_startingPlan = text;
    } else if (m_inCycle) {
        if (text != m_lastPlan) ++m_planChangeCount;
        if (CCycleRecord* cycle = ShownCycle()) {
            cycle->m_planAfter = text;
            cycle->m_closed = true;
        }
        m_inCycle = false;
    }
    m_lastPlan = text;
}

void CRunModel::NoteWorld(const CTraceEvent& event, CWorld& world) {
    const std::string name = TextOf(event, "event");
    if (name == "IPC_UPDATE_WORLD") {
        world = CWorld();
        world.m_refreshed = true;
    } else if (name == "IPC_GET_PLAYER") {
        CWorldEntry entry;
        entry.m_list = event.value("list", CTraceEvent()) == 2 ? 2 : 1;
        entry.m_id = event.value("id", CTraceEvent());
        entry.m_scalar = event.value("scalar", CTraceEvent());
        entry.m_vec1 = event.value("vec1", CTraceEvent());
        entry.m_vec2 = event.value("vec2", CTraceEvent());
        world.m_refreshed = true;
        world.m_players.push_back(std::move(entry));
    } else if (name == "IPC_GET_FLAGS" && event.contains("flags") && event["flags"].is_array()) {
        world.m_refreshed = true;
        world.m_flags.clear();
        for (const CTraceEvent& flag : event["flags"]) {
            CWorldEntry entry;
            if (flag.is_object()) {
                entry.m_id = flag.value("id", CTraceEvent());
                entry.m_vec1 = flag.value("vec1", CTraceEvent());
                entry.m_vec2 = flag.value("vec2", CTraceEvent());
            }
            world.m_flags.push_back(std::move(entry));
        }
    }
}
