#include "layer/CBreachTally.h"

#include "hostkit/CDecodedRequest.h"

namespace {

// Each run of digits becomes one '#', whatever its length: "id 7" and "id 123" both give "id #".
std::string KindKey(const std::string& text) {
    std::string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (!digit) {
            key += text[i];
        } else if (i == 0 || !(text[i - 1] >= '0' && text[i - 1] <= '9')) {
            key += '#';
        }
    }
    return key;
}

}  // namespace

long long CBreachTally::Count(const char* side, const std::string& request, const std::string& what) {
    std::string text = std::string("the ") + side + " broke the protocol in " + request + ": " + what;
    CKind& kind = m_kinds[KindKey(text)];
    if (kind.m_count++ == 0) {
        kind.m_text = std::move(text);
        // The pointer stays valid as the map grows, since rehashing an unordered_map does not move
        // its elements, and nothing erases them.
        m_unreported.push_back(&kind);
    }
    return kind.m_count;
}

std::vector<std::string> CBreachTally::TakeFirstSeen() {
    std::vector<std::string> texts;
    for (const CKind* kind : m_unreported) {
        std::string text = "skillplanner-layer: " + kind->m_text + " (" + std::to_string(kind->m_count) +
                           (kind->m_count == 1 ? " time" : " times") +
                           " so far; every further one is counted in the recording only)";
        if (text.size() > kMaxLogText) text.resize(kMaxLogText);
        texts.push_back(std::move(text));
    }
    m_unreported.clear();
    return texts;
}
