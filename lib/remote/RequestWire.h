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
//
// The request frame, in Wire.h's byte form. A pointer is a byte, 0 for null
// and 1 for set, and when set the plug-in's address as a 64-bit key; a
// value follows its pointer only when that is set; a text is its length
// (U32) and its bytes without the NUL, a vector x, y, z (each a double's
// bits, U64) and tag:
//   code (I32), wparam, lparam; then the records the code takes:
//   IPC_GET_ACTION_PLAN  wparam: pAcquire, its byte. lparam: ppText, the
//                        slot: 0 null, 1 and the judge's token of a text it
//                        lent, or 2 and the address of anything else (U8, U64)
//   IPC_GET_STATE        lparam: pState, its value
//   IPC_GET_PLAYER_IDS   lparam: pCount1, pCount2 and their values; pIds1,
//                        pIds2, each a count (the room: its count's value,
//                        0 when negative or without count) and that many ids
//   IPC_GET_PLAYER       wparam: pFirstList, pId and their values. lparam:
//                        pScalar (its bits, U64), pVec1, pVec2 and their
//                        vectors
//   IPC_GET_FLAGS        lparam: pCount and its value; pIds as above;
//                        ppVec1, ppVec2, each the room and that many vector
//                        pointers with their vectors
//   IPC_LOG              wparam: pKind and its value, pszText and its text
//   IPC_SUBMIT_PLAN      wparam: pszText and its text
// A record the code does not take (any of an unknown code) is its pointer
// alone. The answer carries, in the same order, what the host may have
// written: the slot (0 unchanged, 1 null, 2 a text: its token, the number of
// texts the judge lent so far, and bytes),
// each integer, scalar and vector, and every entry of each array's room;
// IPC_LOG and IPC_SUBMIT_PLAN carry nothing.
#ifndef SKILLPLANNER_LIB_REMOTE_REQUESTWIRE_H
#define SKILLPLANNER_LIB_REMOTE_REQUESTWIRE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "remote/CPlayerTexts.h"
#include "remote/Wire.h"
#include "skillplanner/ipc.h"

// The longest text either way, in bytes without the NUL: the validator's
// 10 MB plan text and room to spare.
constexpr std::size_t kMaxWireText = 16u << 20;
// The most entries of one array (the room a count presents): a world of a
// million players or flags is beyond any game.
constexpr std::uint32_t kMaxWireEntries = 1u << 20;
// The most memory the judge's stand-ins of one top-level message take: two
// refreshes at the bound of entries. Beyond it the frame is refused: only a
// plug-in that repeats exchanges it may make once gets there.
constexpr std::size_t kMaxStandInBytes = 256u << 20;
// The longest frame either way: a flag request at the bound of entries (78
// bytes an entry) outweighs a text at its bound.
constexpr std::size_t kMaxFrameBytes = 78u * kMaxWireEntries + 4096;

// One place of a request the host may write, in the answer's order. The
// judge's point into its stand-ins, the player's into the plug-in's records:
// the same list on both ends reads and writes the same bytes.
enum class EAnswerItem {
    kSlot,     // const char**: the plan text slot
    kInt,      // std::int32_t*
    kDouble,   // double*
    kVector,   // IPCVector3D*: x, y, z, tag
    kIds,      // std::int32_t*, m_room entries
    kVectors,  // IPCVector3D* const*, m_room entries, each null or a vector
};

struct CAnswerItem {
    EAnswerItem m_kind = EAnswerItem::kInt;
    void* m_at = nullptr;
    // kIds, kVectors: the room; the answer carries every entry of it, as a
    // host that lowers its count after writing leaves the entries written.
    std::uint32_t m_room = 0;
    // kSlot at the judge: the slot's value before the host answered.
    const char* m_before = nullptr;
};

// What the player keeps of a request from packing it to writing the judge's
// answer: where each answer goes and the room the plug-in presented, read
// once, so that the answer lands where the judge was told whatever the
// plug-in does to its records in a message the judge sends meanwhile.
struct CPackedRequest {
    CPackedRequest() = default;
    // Moved only: the items point into m_vectors.
    CPackedRequest(const CPackedRequest&) = delete;
    CPackedRequest& operator=(const CPackedRequest&) = delete;
    CPackedRequest(CPackedRequest&&) = default;
    CPackedRequest& operator=(CPackedRequest&&) = default;

    std::vector<CAnswerItem> m_items;
    // The vector pointers of IPC_GET_FLAGS's arrays as the plug-in set them.
    std::vector<IPCVector3D*> m_vectors[2];
    const void* m_exchange = nullptr;  // IPC_GET_ACTION_PLAN: the slot record
    int m_acquire = -1;                // its flag, -1 when not 0 or 1
    bool m_handedOver = false;         // an answer so far handed a text over
};

// The player: the plug-in's records of one request (code, wparam, lparam as
// it passed them) into out, and what the answer needs into packed. Reads the
// plug-in's memory as a host in its process would: a record it cannot read
// faults there, as the plug-in's own fault. A plan text slot that holds a
// text the player handed over is sent as the judge's token for it. False
// when a text or an array is longer than the bounds above: the frame ends
// there, and the judge refuses it.
bool PackRequest(std::int32_t code, const void* wparam, const void* lparam, const CPlayerTexts& texts,
                 CWireWriter& out, CPackedRequest& packed);

// The player: the judge's answer into the plug-in's records of the request
// packed (the whole answer, or one so far: PackAnswerSoFar). False, with
// nothing written, for an answer that does not parse or does not fit the
// request (the judge's fault, never the plug-in's). The exchange's copy
// follows the call as a host's would: the flag 0 call ends it, and a flag 1
// call that gets no text leaves it none. Throws std::bad_alloc when there is
// no memory for a plan text's copy.
bool WriteAnswer(CPackedRequest& packed, CWireReader& answer, CPlayerTexts& texts);

// The judge's stand-ins for the plug-in's records. A record's stand-in is
// found by the plug-in's address of it: the same record asked again within a
// top-level message gets the same stand-in, and so do the members of the
// records an exchange repeats (the plan text's, the ids', the flags'), the
// arrays among them while their room suffices. Equal addresses within a
// request share one stand-in where they are of one type; overlapping values
// of different types are not modelled. The other records (state, player,
// log, submit) and what they point to live for their request only.
class CStandIns {
public:
    CStandIns();
    CStandIns(const CStandIns&) = delete;
    CStandIns& operator=(const CStandIns&) = delete;
    ~CStandIns();

    // Rebuilds a request from the player's frame; false for a frame that
    // does not parse or asks for more than the bounds above (a damaged
    // channel: the judge trusts nothing of it). A request the judge's host
    // answers by sending a message nests: its requests are rebuilt and
    // packed before the one it interrupted. Throws std::bad_alloc when the
    // judge has no memory.
    bool Rebuild(CWireReader& frame, std::int32_t& code, void*& wparam, void*& lparam);
    // After the host's callback returned for the last request rebuilt and
    // not packed yet: what the host wrote into its stand-ins, for
    // WriteAnswer; that request's own stand-ins go. False, with out as it
    // was, when there is no such request or the host's plan text is longer
    // than kMaxWireText.
    bool PackAnswer(CWireWriter& out);
    // The same answer as the host has written it so far, the request still
    // going on: for a message the host sends from inside its answer, so
    // that the plug-in's records hold what the host wrote before it runs
    // again (WriteAnswer takes it as it takes the whole). What follows is
    // told against it: a slot the host does not touch again is unchanged.
    bool PackAnswerSoFar(CWireWriter& out);
    // The top-level message returned: the stand-ins go. The plan texts the
    // host lent are still known by their tokens (the last few of them).
    void Clear();

private:
    struct CState;
    std::unique_ptr<CState> m_state;
};

#endif  // SKILLPLANNER_LIB_REMOTE_REQUESTWIRE_H
