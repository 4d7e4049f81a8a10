// A request's values as the format codes them: flattened into integers,
// doubles (by their bits) and texts in a fixed order (RecordingFormat.h),
// and coded against a reference request: only the values that changed, ints
// as zigzag differences, doubles as the XOR of their bits, texts as what is
// kept of the reference's text and the new bytes.
#ifndef SKILLPLANNER_LIB_RECORDING_REQUESTCODEC_H
#define SKILLPLANNER_LIB_RECORDING_REQUESTCODEC_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recording/CByteCursor.h"
#include "recording/RecordedSession.h"

namespace recording {

// The vectors only grow, so that flattening the requests of a steady
// session allocates nothing.
struct CFlatRequest {
    std::vector<std::uint64_t> m_ints;
    std::vector<std::uint64_t> m_doubles;
    // Set as the request is coded: each double's reference value (the one
    // before it at its place), and whether the next value at its place is
    // predicted by extrapolating from the two (see RecordingFormat.h).
    std::vector<std::uint64_t> m_before;
    std::vector<std::uint8_t> m_extrapolate;
    std::vector<std::string> m_texts;  // the first m_textCount are the request's
    std::size_t m_textCount = 0;

    void Clear() {
        m_ints.clear();
        m_doubles.clear();
        m_textCount = 0;
    }
};

void Flatten(const CRecordedPluginSide& in, const CRecordedHostSide& out, bool answered, CFlatRequest& flat);
// False when a value does not fit its member (a made-up file).
bool Unflatten(const CFlatRequest& flat, CRecordedRequest& request);

// reference null: coded against a request of zeros and empty texts. The
// first byte is tag | the sections that changed << 4.
void EncodeRequest(CFlatRequest& request, const CFlatRequest* reference, std::uint8_t tag, CByteSink& sink);
// What a reader lets one message's values take to hold (kMaxMessageBytes).
struct CDecodeBudget {
    std::uint64_t m_left;
    bool Take(std::uint64_t bytes) {
        if (bytes > m_left) return false;
        m_left -= bytes;
        return true;
    }
};

// first: the byte EncodeRequest began with, read by the caller. False when
// the bytes do not decode or pass the budget (source then fails too).
bool DecodeRequest(CByteSource& source, std::uint8_t first, const CFlatRequest* reference,
                   CDecodeBudget& budget, CFlatRequest& request);

}  // namespace recording

#endif  // SKILLPLANNER_LIB_RECORDING_REQUESTCODEC_H
