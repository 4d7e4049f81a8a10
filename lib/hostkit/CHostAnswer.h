// One answer of the host's to one request, decided apart from writing it:
// what goes into each member of the plug-in's records, as values (and the
// host's lists it points into). WriteAnswer is the one function that writes
// such a value into a request's records; nothing else of the kit's hosts
// writes an answer, so what a host decides and where the plug-in's memory is
// can be apart.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CHOSTANSWER_H
#define SKILLPLANNER_LIB_HOSTKIT_CHOSTANSWER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hostkit/CDecodedRequest.h"
#include "hostkit/CHostWorld.h"
#include "hostkit/CPlanTextLender.h"

// What the first IPC_GET_ACTION_PLAN call writes into the slot.
enum class EPlanSlot {
    kText,       // the address of the text, lent
    kNull,       // a null address
    kUnwritten,  // the slot left as the plug-in set it
};

struct CHostAnswer {
    // IPC_GET_ACTION_PLAN with the flag 1 (with the flag 0 the exchange's
    // text is taken back).
    EPlanSlot m_slot = EPlanSlot::kUnwritten;
    // The text: one the host keeps (a given text, which outlives the answer)
    // where it lies, or one made for this answer (the plan's).
    std::string_view m_givenText;
    std::string m_madeText;
    bool m_textMade = false;
    std::string_view Text() const { return m_textMade ? std::string_view(m_madeText) : m_givenText; }
    // IPC_GET_STATE.
    std::int32_t m_state = 0;
    // IPC_GET_PLAYER_IDS (the two lists) and IPC_GET_FLAGS (the first): the
    // counts written; an empty one is left as it is.
    std::optional<std::int32_t> m_counts[2];
    // The second call of those exchanges: the ids of the first m_given[list]
    // players, or of the first m_given[0] flags with their vectors (only the
    // ids when m_flagVectors is false).
    const CPlayerData* m_players[2] = {nullptr, nullptr};
    const CFlagData* m_flags = nullptr;
    std::size_t m_given[2] = {0, 0};
    bool m_flagVectors = true;
    // IPC_GET_PLAYER: null leaves the scalar and the vectors unwritten.
    const CPlayerData* m_player = nullptr;
    // Every vector written as a whole record, its first 8 bytes and its
    // padding included, as a C host copying structs does.
    bool m_wholeVectors = false;
};

// Writes answer into the records of request, which it answers: never more ids
// or flags than the room the plug-in presented (the count its record carries
// in the second call), never through a null vector pointer; a text through
// lender, which keeps it until it is taken back.
void WriteAnswer(const CHostAnswer& answer, const CDecodedRequest& request, CPlanTextLender& lender);

#endif  // SKILLPLANNER_LIB_HOSTKIT_CHOSTANSWER_H
