/*
 * Turns message ends, foreign items and the session header into bytes and back, each decoder
 * reading in the order its encoder wrote. Foreign items recurse: a whole message holds whole
 * requests, which hold nested whole messages, and DecodeForeign passes one budget through the
 * entire tree. Counts are checked against the bytes left before a vector is resized. A false
 * result can leave the output partly filled, so it must not be used then.
 */
#include "recording/EventCodec.h"

#include <limits>

#include "recording/RecordingFormat.h"
#include "recording/RequestCodec.h"

namespace recording {
namespace {

// The decoded value has 64 bits, so one such as 2147483648 is refused here instead of being
// narrowed; member then keeps its old value.
bool ToInt32(std::int64_t value, std::int32_t& member) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    member = static_cast<std::int32_t>(value);
    return true;
}

bool ToInt(std::int64_t value, int& member) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    member = static_cast<int>(value);
    return true;
}

void EncodeWholeMessage(const CRecordedMessage& message, CByteSink& sink);
bool DecodeWholeMessage(CByteSource& source, std::size_t depth, CDecodeBudget& budget,
                        CRecordedMessage& message);

void EncodeWholeRequest(const CRecordedRequest& request, CByteSink& sink) {
    CFlatRequest flat;
    Flatten(request.m_in, request.m_out, request.m_answered, flat);
    EncodeRequest(flat, nullptr, 0, sink);
    sink.Varint(request.m_nested.size());
    for (const CRecordedMessage& nested : request.m_nested) EncodeWholeMessage(nested, sink);
}

bool DecodeWholeRequest(CByteSource& source, std::size_t depth, CDecodeBudget& budget,
                        CRecordedRequest& request) {
    CFlatRequest flat;
    const std::uint8_t first = source.Byte();
    // The low four bits hold an event's tag, and a request inside a foreign item has none: 0x50
    // passes, with the fixed integers and the doubles changed, while 0x52 is refused.
    if ((first & 0x0F) != 0 || !DecodeRequest(source, first, nullptr, budget, flat) ||
        !Unflatten(flat, request))
        return false;
    const std::uint64_t nested = source.Varint();
    // Each nested message takes a byte at least.
    if (!source.Ok() || nested > source.Left() || depth >= kMaxDepth) return false;
    // depth starts at 0 in DecodeForeign and grows by one per nested message, so the check above
    // ends the recursion however deep the input nests.
    request.m_nested.resize(static_cast<std::size_t>(nested));
    for (CRecordedMessage& message : request.m_nested)
        if (!DecodeWholeMessage(source, depth + 1, budget, message)) return false;
    return true;
}

void EncodeWholeMessage(const CRecordedMessage& message, CByteSink& sink) {
    sink.Varint(ZigZag(message.m_code));
    sink.Varint(ZigZag(message.m_args));
    sink.Byte(message.m_returned ? 1 : 0);
    sink.Varint(message.m_requests.size());
    for (const CRecordedRequest& request : message.m_requests) EncodeWholeRequest(request, sink);
    EncodeMessageEnd(message, sink);
}

bool DecodeWholeMessage(CByteSource& source, std::size_t depth, CDecodeBudget& budget,
                        CRecordedMessage& message) {
    // The left operand runs first, so the code is read before the args, as they were written.
    // Zigzag keeps small negatives small: an m_args of -1 travels as 1.
    if (!ToInt32(UnZigZag(source.Varint()), message.m_code) ||
        !ToInt(UnZigZag(source.Varint()), message.m_args))
        return false;
    const std::uint8_t returned = source.Byte();
    const std::uint64_t requests = source.Varint();
    // A request takes at least its first byte, so a count above the bytes left cannot be true;
    // refusing it here keeps the resize below bounded by the input.
    if (!source.Ok() || returned > 1 || requests > source.Left()) return false;
    message.m_returned = returned != 0;
    message.m_requests.resize(static_cast<std::size_t>(requests));
    for (CRecordedRequest& request : message.m_requests)
        if (!DecodeWholeRequest(source, depth, budget, request)) return false;
    // DecodeMessageEnd sets m_returned to true, which would lose the false of a message cut short,
    // so the flag read above is put back afterwards.
    const bool returnedFlag = message.m_returned;
    if (!DecodeMessageEnd(source, message)) return false;
    message.m_returned = returnedFlag;
    return true;
}

}  // namespace

void EncodeMessageEnd(const CRecordedMessage& message, CByteSink& sink) {
    sink.Byte(message.m_hasReply ? 1 : 0);
    sink.Varint(ZigZag(message.m_reply));
    sink.Varint(message.m_breaches.size());
    for (const std::string& breach : message.m_breaches) sink.Text(breach);
    sink.Varint(message.m_tally.size());
    for (const auto& [breach, count] : message.m_tally) {
        sink.Text(breach);
        sink.Varint(ZigZag(count));
    }
}

bool DecodeMessageEnd(CByteSource& source, CRecordedMessage& message) {
    const std::uint8_t hasReply = source.Byte();
    if (hasReply > 1 || !ToInt32(UnZigZag(source.Varint()), message.m_reply)) return false;
    message.m_hasReply = hasReply != 0;
    const std::uint64_t breaches = source.Varint();
    if (!source.Ok() || breaches > source.Left()) return false;
    message.m_breaches.resize(static_cast<std::size_t>(breaches));
    for (std::string& breach : message.m_breaches)
        if (!source.Text(breach, kMaxText)) return false;
    const std::uint64_t tally = source.Varint();
    if (!source.Ok() || tally > source.Left()) return false;
    message.m_tally.resize(static_cast<std::size_t>(tally));
    for (auto& [breach, count] : message.m_tally) {
        if (!source.Text(breach, kMaxText)) return false;
        count = UnZigZag(source.Varint());
    }
    // The end's bytes hold no such flag: that an end was read is what says the message returned.
    message.m_returned = true;
    return source.Ok();
}

void EncodeForeign(const CRecordedForeign& foreign, CByteSink& sink) {
    sink.Varint(foreign.m_thread);
    sink.Byte(foreign.m_isMessage ? 1 : 0);
    if (foreign.m_isMessage)
        EncodeWholeMessage(foreign.m_message, sink);
    else
        EncodeWholeRequest(foreign.m_request, sink);
}

bool DecodeForeign(CByteSource& source, CDecodeBudget& budget, CRecordedForeign& foreign) {
    // A reused object would otherwise keep an earlier item's message or request, since only one of
    // the two is decoded below.
    foreign = CRecordedForeign();
    foreign.m_thread = source.Varint();
    const std::uint8_t isMessage = source.Byte();
    if (!source.Ok() || isMessage > 1) return false;
    foreign.m_isMessage = isMessage != 0;
    return foreign.m_isMessage ? DecodeWholeMessage(source, 0, budget, foreign.m_message)
                               : DecodeWholeRequest(source, 0, budget, foreign.m_request);
}

void EncodeSession(const CRecordingHeader& header, CByteSink& sink) {
    sink.Text(header.m_plugin);
    sink.Varint(ZigZag(header.m_pid));
    sink.Text(header.m_time);
}

bool DecodeSession(CByteSource& source, CRecordingHeader& header) {
    if (!source.Text(header.m_plugin, kMaxText)) return false;
    header.m_pid = UnZigZag(source.Varint());
    // The session takes up the record's entire body, so bytes left over make it malformed.
    return source.Text(header.m_time, kMaxText) && source.AtEnd();
}

}  // namespace recording
