/*
 * Compares each request of the running message with the key kept at the same place from the last
 * message of that code, and overwrites the key when they differ. BeginMessage picks the code's
 * entry, every request then uses up one place through Next, and EndMessage fixes how many places
 * count next time, so the calls must come in that order.
 */
#include "CRepeatedRequests.h"

namespace {

// Every value by its bits, without a branch per value: most players repeat.
bool SameImage(const CPlayerImage& a, const CPlayerImage& b) {
    std::uint64_t differ = 0;
    for (int i = 0; i < 7; ++i) differ |= a.m_bits[i] ^ b.m_bits[i];
    std::uint32_t differInts = static_cast<std::uint32_t>(a.m_list ^ b.m_list) |
                               static_cast<std::uint32_t>(a.m_id ^ b.m_id) |
                               static_cast<std::uint32_t>(a.m_tags[0] ^ b.m_tags[0]) |
                               static_cast<std::uint32_t>(a.m_tags[1] ^ b.m_tags[1]);
    return (differ | differInts) == 0;
}

}  // namespace

void CRepeatedRequests::BeginMessage(std::int32_t msg) {
    m_next = 0;
    for (m_running = 0; m_running < m_last.size(); ++m_running) {
        if (m_last[m_running].m_msg == msg) return;
    }
    m_last.emplace_back();
    m_last.back().m_msg = msg;
}

CRepeatedRequests::CKey& CRepeatedRequests::Next(bool& hadOne) {
    CMessageKeys& keys = m_last[m_running];
    // m_count is still the last message's count, since EndMessage alone sets it. After a message
    // of 3 requests a fourth finds no match, even if an older key lies there.
    hadOne = m_next < keys.m_count;
    if (m_next == keys.m_keys.size()) keys.m_keys.emplace_back();
    return keys.m_keys[m_next++];
}

bool CRepeatedRequests::NextPlayer(const CPlayerImage& image) {
    bool hadOne = false;
    CKey& key = Next(hadOne);
    if (hadOne && key.m_kind == EKey::kPlayer && SameImage(key.m_image, image)) return true;
    key.m_kind = EKey::kPlayer;
    key.m_image = image;
    return false;
}

bool CRepeatedRequests::NextText(std::string_view text) {
    bool hadOne = false;
    CKey& key = Next(hadOne);
    if (hadOne && key.m_kind == EKey::kText && key.m_text == text) return true;
    key.m_kind = EKey::kText;
    key.m_text.assign(text.data(), text.size());
    return false;
}

void CRepeatedRequests::NextUnmatched() {
    bool hadOne = false;
    // The kind alone changes: it makes the next comparison at this place fail, whatever image or
    // text remains.
    Next(hadOne).m_kind = EKey::kUnmatched;
}

void CRepeatedRequests::EndMessage() { m_last[m_running].m_count = m_next; }
