#include "hostkit/CLentPlanTexts.h"

#include <cstring>

namespace {

// Not a character any skill text starts with.
constexpr char kSpoilt = '\x7f';

}  // namespace

const char* CLentPlanTexts::Lend(const CDecodedRequest& request, std::string_view text) {
    CCopy copy;
    copy.m_size = text.size() + 1;
    copy.m_level = m_level;
    copy.m_text.reset(new char[copy.m_size]);
    std::memcpy(copy.m_text.get(), text.data(), text.size());
    copy.m_text[text.size()] = '\0';
    // Held before the address is given out: a failed insertion leaves no
    // address of freed memory behind.
    CCopy& held = m_texts[request.m_lparam];
    Spoil(held);
    held = std::move(copy);
    return held.m_text.get();
}

void CLentPlanTexts::TakeBack(const CDecodedRequest& request) {
    const auto found = m_texts.find(request.m_lparam);
    if (found == m_texts.end()) return;
    Spoil(found->second);
    m_texts.erase(found);
}

void CLentPlanTexts::EndMessage() {
    const int ending = m_level;
    if (m_level > 0) --m_level;
    for (auto entry = m_texts.begin(); entry != m_texts.end();) {
        // Once no message is going on, nothing lent can still be read.
        if (entry->second.m_level < ending && m_level > 0) {
            ++entry;
            continue;
        }
        Spoil(entry->second);
        entry = m_texts.erase(entry);
    }
}

void CLentPlanTexts::Spoil(CCopy& copy) {
    if (copy.m_text != nullptr) std::memset(copy.m_text.get(), kSpoilt, copy.m_size - 1);
}
