// CReferences: what a top-level message's requests are coded against, kept
// by the writer and the reader by these same steps, so that both code a
// request against the same values: for each of the first kReferenceCodes
// message codes, the requests of the last top-level message of that code, up
// to kReferenceRequests of them. A nested message's requests have none.
#ifndef SKILLPLANNER_LIB_RECORDING_CREFERENCES_H
#define SKILLPLANNER_LIB_RECORDING_CREFERENCES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "recording/RequestCodec.h"

namespace recording {

class CReferences {
public:
    void Clear();

    // A top-level message of that code begins: its requests are counted from 0.
    void BeginTopLevel(std::int32_t code);
    // The reference of the top-level message's next request, or null.
    const CFlatRequest* Reference() const;
    // Where that request is flattened: its place among the message's
    // requests, which held an earlier message's request there and so, in a
    // steady session, has room for this one's values; scratch past the
    // requests that are kept.
    CFlatRequest& Slot(CFlatRequest& scratch);
    // The next request is answered.
    void Advance() { ++m_count; }
    // The top-level message's direct requests answered so far.
    std::size_t Count() const { return m_count; }
    // The top-level message returned: its requests become its code's reference.
    void EndTopLevel();

private:
    struct CReference {
        std::int32_t m_code = 0;
        std::vector<CFlatRequest> m_requests;
        std::size_t m_count = 0;
    };

    std::int32_t m_code = 0;
    int m_reference = -1;  // in m_references, for m_code
    std::vector<CFlatRequest> m_current;
    std::size_t m_count = 0;
    std::vector<CReference> m_references;
};

}  // namespace recording

#endif  // SKILLPLANNER_LIB_RECORDING_CREFERENCES_H
