// One answer of the host's to one request, decided apart from writing it:
// what goes into each member of the plug-in's records, as values and views of
// the host's own lists and text, which must stay as they are until it is
// written. WriteAnswer is the one function that writes such a value into a
// request's records; nothing else of the kit's hosts writes an answer, so
// what a host decides and where the plug-in's memory is can be apart.
//
// One small record per kind of request, made for every request: a world
// refresh asks once per player, and one record for every kind, zeroed whole
// each time, cost about 120 ns of a refresh of 22 + 22 players and 20 flags
// (about 1.5 µs).
#ifndef SKILLPLANNER_LIB_HOSTKIT_CHOSTANSWER_H
#define SKILLPLANNER_LIB_HOSTKIT_CHOSTANSWER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "hostkit/CDecodedRequest.h"
#include "hostkit/CHostWorld.h"
#include "hostkit/CPlanTextLender.h"

// What the first IPC_GET_ACTION_PLAN call writes into the slot.
enum class EPlanSlot {
    kText,       // the address of the text, lent
    kNull,       // a null address
    kUnwritten,  // the slot left as the plug-in set it
};

// IPC_GET_ACTION_PLAN with the flag 1; with the flag 0 the exchange's text is
// taken back, whatever the answer.
struct CPlanTextAnswer {
    EPlanSlot m_slot = EPlanSlot::kUnwritten;
    std::string_view m_text;  // kText
};

struct CStateAnswer {
    std::int32_t m_state = 0;
};

// Both calls of IPC_GET_PLAYER_IDS: the counts written (an empty one is left
// as it is); in the second, the ids of the first m_given[list] players.
struct CPlayerIdsAnswer {
    std::optional<std::int32_t> m_counts[2];
    const CPlayerData* m_players[2] = {nullptr, nullptr};
    std::size_t m_given[2] = {0, 0};
};

// IPC_GET_PLAYER: the scalar and the two vectors; null leaves them unwritten.
// Whole vectors: all 40 bytes of each, its first 8 and its padding included,
// as a C host copying structs writes them.
struct CPlayerAnswer {
    const CPlayerData* m_player = nullptr;
    bool m_wholeVectors = false;
};

// Both calls of IPC_GET_FLAGS: the count written (empty: left as it is); in
// the second, the first m_given flags: their ids, and their vectors unless
// m_vectors is false.
struct CFlagsAnswer {
    std::optional<std::int32_t> m_count;
    const CFlagData* m_flags = nullptr;
    std::size_t m_given = 0;
    bool m_vectors = true;
    bool m_wholeVectors = false;
};

// Nothing to write (IPC_LOG, IPC_SUBMIT_PLAN) is the empty alternative.
using CHostAnswer =
    std::variant<std::monostate, CPlanTextAnswer, CStateAnswer, CPlayerIdsAnswer, CPlayerAnswer, CFlagsAnswer>;

// Writes answer into the records of request, which it answers (an answer of
// another kind writes nothing): never more ids or flags than the room the
// plug-in presented (the count its record carries in the second call), never
// through a null vector pointer; a text through lender, which keeps it until
// it is taken back.
void WriteAnswer(const CHostAnswer& answer, const CDecodedRequest& request, CPlanTextLender& lender);

#endif  // SKILLPLANNER_LIB_HOSTKIT_CHOSTANSWER_H
