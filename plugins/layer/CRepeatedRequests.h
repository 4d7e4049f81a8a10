// CRepeatedRequests: which requests of a top-level message repeat the request
// at the same place in the last top-level message of the same code, the
// plug-in's side and the host's answer alike. A game asks much the same
// every cycle and is often answered the same; the recording writes a run of
// repeated requests as {"same":N} instead of their text, and its reader puts
// them back from the line before.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CREPEATEDREQUESTS_H
#define SKILLPLANNER_PLUGINS_LAYER_CREPEATEDREQUESTS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RequestRecord.h"

class CRepeatedRequests {
public:
    void BeginMessage(std::int32_t msg);
    // Each takes the running message's next request and says whether it
    // repeats the last message's request at its place.
    bool NextPlayer(const CPlayerImage& image);
    bool NextText(std::string_view text);
    // A request never taken as repeated: one the host answered with
    // messages of its own.
    void NextUnmatched();
    // The running message becomes the last of its code.
    void EndMessage();

private:
    enum class EKey { kUnmatched, kPlayer, kText };
    struct CKey {
        EKey m_kind = EKey::kUnmatched;
        CPlayerImage m_image;
        std::string m_text;
    };
    struct CMessageKeys {
        std::int32_t m_msg = 0;
        // The last message's requests, overwritten in place by the running
        // one's as they come: a repeated request costs a comparison, no copy.
        // Only the first m_count are the last message's; the rest keep their
        // memory for the messages to come.
        std::vector<CKey> m_keys;
        std::size_t m_count = 0;
    };

    // The key at the running request's place, and whether the last message
    // had a request there.
    CKey& Next(bool& hadOne);

    std::vector<CMessageKeys> m_last;  // one per message code seen
    std::size_t m_running = 0;         // m_last's entry for the running message
    std::size_t m_next = 0;            // the running message's next request
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CREPEATEDREQUESTS_H
