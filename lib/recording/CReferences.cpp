/*
 * Pairs each top-level request with the one at the same position in the last message of its code.
 * BeginTopLevel picks the code's entry; each request then takes Reference and Slot before Advance
 * moves both on, and EndTopLevel swaps the finished list in, so the old list's storage serves the
 * next message.
 */
#include "recording/CReferences.h"

#include <algorithm>
#include <utility>

#include "recording/RecordingFormat.h"

namespace recording {

void CReferences::Clear() {
    m_code = 0;
    m_reference = -1;
    m_count = 0;
    m_references.clear();
}

void CReferences::BeginTopLevel(std::int32_t code) {
    m_code = code;
    m_reference = -1;
    for (std::size_t i = 0; i < m_references.size(); ++i) {
        if (m_references[i].m_code == code) m_reference = static_cast<int>(i);
    }
    m_count = 0;
}

const CFlatRequest* CReferences::Reference() const {
    if (m_reference < 0) return nullptr;
    const CReference& reference = m_references[static_cast<std::size_t>(m_reference)];
    return m_count < reference.m_count ? &reference.m_requests[m_count] : nullptr;
}

CFlatRequest& CReferences::Slot(CFlatRequest& scratch) {
    if (m_count >= kReferenceRequests) return scratch;
    if (m_count == m_current.size()) m_current.emplace_back();
    return m_current[m_count];
}

void CReferences::EndTopLevel() {
    if (m_reference < 0) {
        if (m_references.size() == kReferenceCodes) return;
        m_references.emplace_back();
        m_references.back().m_code = m_code;
        m_reference = static_cast<int>(m_references.size() - 1);
    }
    CReference& reference = m_references[static_cast<std::size_t>(m_reference)];
    // Stale requests can remain past the count in either list, so Reference tests m_count, not the
    // vector's size.
    std::swap(reference.m_requests, m_current);
    reference.m_count = std::min(m_count, kReferenceRequests);
}

}  // namespace recording
