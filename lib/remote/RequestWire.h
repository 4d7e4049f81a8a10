// One request of the plug-in's, carried from its process to the judge's and
// answered back. The player reads the plug-in's records into a frame; the
// judge rebuilds them as stand-ins in its own memory, lets its host answer
// them as if the plug-in had handed them over itself, and sends back what the
// host wrote; the player writes that into the plug-in's records.
//
// The stand-ins keep what the host's rules look at: which records and
// members are null, every value the plug-in wrote, the room it presented,
// and which records are the same record (the two calls of an exchange, one
// count shared by both calls), so that the judge's session finds every
// breach it would find with the plug-in in its own process.
#ifndef SKILLPLANNER_LIB_REMOTE_REQUESTWIRE_H
#define SKILLPLANNER_LIB_REMOTE_REQUESTWIRE_H

#include <cstdint>
#include <memory>

#include "remote/CPlayerTexts.h"
#include "remote/Wire.h"

// The player: the plug-in's records of one request (code, wparam, lparam as
// it passed them) into out. Reads the plug-in's memory as a host in its
// process would: a record it cannot read faults there, as the plug-in's own
// fault. A plan text slot that holds a text the player handed over is sent
// as the judge's token for it.
void PackRequest(std::int32_t code, const void* wparam, const void* lparam, const CPlayerTexts& texts,
                 CWireWriter& out);

// The player: the judge's answer into the plug-in's records of the same
// request. False, with nothing more written, for an answer that does not
// parse or does not fit the request (the judge's fault, never the plug-in's).
bool WriteAnswer(std::int32_t code, void* wparam, void* lparam, CWireReader& answer, CPlayerTexts& texts);

// The judge's stand-ins for the plug-in's records. A record's stand-in is
// found by the plug-in's address of it: the same record asked again within a
// top-level message gets the same stand-in.
class CStandIns {
public:
    CStandIns();
    CStandIns(const CStandIns&) = delete;
    CStandIns& operator=(const CStandIns&) = delete;
    ~CStandIns();

    // Rebuilds a request from the player's frame; false for a frame that
    // does not parse or asks for more than the channel allows (a damaged
    // channel: the judge trusts nothing of it).
    bool Rebuild(CWireReader& frame, std::int32_t& code, void*& wparam, void*& lparam);
    // After the host's callback returned for the last request rebuilt: what
    // the host wrote into its stand-ins, for WriteAnswer.
    void PackAnswer(CWireWriter& out);
    // The top-level message returned: the stand-ins go. The plan texts the
    // host lent are still known by their tokens.
    void Clear();

private:
    struct CState;
    std::unique_ptr<CState> m_state;
};

#endif  // SKILLPLANNER_LIB_REMOTE_REQUESTWIRE_H
