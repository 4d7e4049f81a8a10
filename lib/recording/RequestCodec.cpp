#include "RequestCodec.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "RecordingFormat.h"

namespace recording {
namespace {

std::uint64_t IntValue(std::int64_t value) { return static_cast<std::uint64_t>(value); }

void PushVector(const CRecordedVector& vector, CFlatRequest& flat) {
    for (std::uint64_t bits : vector.m_bits) flat.m_doubles.push_back(bits);
}

std::string& NextText(CFlatRequest& flat) {
    if (flat.m_textCount == flat.m_texts.size()) flat.m_texts.emplace_back();
    return flat.m_texts[flat.m_textCount++];
}

std::uint64_t At(const CFlatRequest* flat, const std::vector<std::uint64_t> CFlatRequest::*values, std::size_t i) {
    if (flat == nullptr) return 0;
    const std::vector<std::uint64_t>& list = flat->*values;
    return i < list.size() ? list[i] : 0;
}

const std::string& TextAt(const CFlatRequest* flat, std::size_t i) {
    static const std::string s_empty;
    return flat != nullptr && i < flat->m_textCount ? flat->m_texts[i] : s_empty;
}

using CValues = const std::vector<std::uint64_t> CFlatRequest::*;

bool AnyChanged(const CFlatRequest& request, const CFlatRequest* reference, CValues values, std::size_t first,
                std::size_t count) {
    for (std::size_t i = first; i < first + count; ++i)
        if ((request.*values)[i] != At(reference, values, i)) return true;
    return false;
}

// Which of count values differ from the reference's, a bit each, low bit first.
std::size_t PutBitmap(const CFlatRequest& request, const CFlatRequest* reference, CValues values, std::size_t first,
                      std::size_t count, CByteSink& sink) {
    const std::size_t at = sink.Size();
    std::memset(sink.Extend((count + 7) / 8), 0, (count + 7) / 8);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if ((request.*values)[first + i] == At(reference, values, first + i)) continue;
        sink.Data()[at + i / 8] = static_cast<std::uint8_t>(sink.Data()[at + i / 8] | (1u << (i % 8)));
        ++changed;
    }
    return changed;
}

// Ints: the bitmap, then each changed one as the zigzag varint of its
// difference from the reference's.
void EncodeInts(const CFlatRequest& request, const CFlatRequest* reference, std::size_t first, std::size_t count,
                CByteSink& sink) {
    PutBitmap(request, reference, &CFlatRequest::m_ints, first, count, sink);
    for (std::size_t i = first; i < first + count; ++i) {
        const std::uint64_t base = At(reference, &CFlatRequest::m_ints, i);
        if (request.m_ints[i] != base)
            sink.Varint(ZigZag(static_cast<std::int64_t>(request.m_ints[i] - base)));
    }
}

// A double's bits XOR the reference's, nonzero, in as few bytes as hold its
// set bits: the low n bytes (a nearby value: the high bytes agree) or the
// high n bytes (a round value beside zero). Its nibble: n - 1, plus 8 for the
// high bytes.
unsigned XorNibble(std::uint64_t x) {
    int lowZeroBytes = 0;
    int highZeroBytes = 0;
    while (((x >> (8 * lowZeroBytes)) & 0xFF) == 0) ++lowZeroBytes;
    while (((x >> (56 - 8 * highZeroBytes)) & 0xFF) == 0) ++highZeroBytes;
    const int low = 8 - highZeroBytes;  // bytes kept from the bottom
    const int high = 8 - lowZeroBytes;  // bytes kept from the top
    return low <= high ? static_cast<unsigned>(low - 1) : static_cast<unsigned>(8 + high - 1);
}

void PutXor(std::uint64_t x, unsigned nibble, CByteSink& sink) {
    const int n = static_cast<int>(nibble & 7) + 1;
    if (nibble & 8) x >>= 8 * (8 - n);
    std::uint8_t* bytes = sink.Extend(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(x >> (8 * i));
}

std::uint64_t GetXor(unsigned nibble, CByteSource& source) {
    const int n = static_cast<int>(nibble & 7) + 1;
    const std::uint8_t* bytes = source.Bytes(static_cast<std::size_t>(n));
    if (bytes == nullptr) return 0;
    std::uint64_t x = 0;
    for (int i = 0; i < n; ++i) x |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    if (nibble & 8) x <<= 8 * (8 - n);
    return x;
}

// Doubles: the bitmap, the changed ones' nibbles two a byte, then their bytes.
void EncodeDoubles(const CFlatRequest& request, const CFlatRequest* reference, CByteSink& sink) {
    const std::size_t count = request.m_doubles.size();
    const std::size_t changed = PutBitmap(request, reference, &CFlatRequest::m_doubles, 0, count, sink);
    const std::size_t nibbles = sink.Size();
    std::memset(sink.Extend((changed + 1) / 2), 0, (changed + 1) / 2);
    std::size_t k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t x = request.m_doubles[i] ^ At(reference, &CFlatRequest::m_doubles, i);
        if (x == 0) continue;
        const unsigned nibble = XorNibble(x);
        sink.Data()[nibbles + k / 2] = static_cast<std::uint8_t>(sink.Data()[nibbles + k / 2] | nibble << (4 * (k % 2)));
        ++k;
        PutXor(x, nibble, sink);
    }
}

std::size_t CommonPrefix(const std::string& a, const std::string& b) {
    const std::size_t limit = std::min(a.size(), b.size());
    std::size_t n = 0;
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// A text: what it keeps of the reference's start and end, and the bytes
// between.
void EncodeText(const std::string& text, const std::string& reference, CByteSink& sink) {
    const std::size_t prefix = CommonPrefix(text, reference);
    const std::size_t limit = std::min(text.size(), reference.size()) - prefix;
    std::size_t suffix = 0;
    while (suffix < limit && text[text.size() - 1 - suffix] == reference[reference.size() - 1 - suffix]) ++suffix;
    sink.Varint(prefix);
    sink.Varint(suffix);
    sink.Varint(text.size() - prefix - suffix);
    sink.Bytes(text.data() + prefix, text.size() - prefix - suffix);
}

bool DecodeText(CByteSource& source, const std::string& reference, std::string& text) {
    const std::uint64_t prefix = source.Varint();
    const std::uint64_t suffix = source.Varint();
    const std::uint64_t middle = source.Varint();
    if (!source.Ok() || prefix > reference.size() || suffix > reference.size() - prefix || middle > kMaxText ||
        middle > source.Left()) {
        source.Fail();
        return false;
    }
    const std::uint8_t* bytes = source.Bytes(static_cast<std::size_t>(middle));
    text.assign(reference, 0, static_cast<std::size_t>(prefix));
    text.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(middle));
    text.append(reference, reference.size() - static_cast<std::size_t>(suffix), static_cast<std::size_t>(suffix));
    return true;
}

bool BitSet(const std::uint8_t* bitmap, std::size_t i) { return (bitmap[i / 8] >> (i % 8)) & 1; }

bool DecodeInts(CByteSource& source, const CFlatRequest* reference, std::size_t first, std::size_t count,
                bool changed, CFlatRequest& request) {
    const std::uint8_t* bitmap = changed ? source.Bytes((count + 7) / 8) : nullptr;
    if (changed && bitmap == nullptr) return false;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t value = At(reference, &CFlatRequest::m_ints, first + i);
        if (bitmap != nullptr && BitSet(bitmap, i)) value += static_cast<std::uint64_t>(UnZigZag(source.Varint()));
        request.m_ints.push_back(value);
    }
    return source.Ok();
}

// The arrays' lengths, from the fixed ints; false past the reader's limits.
bool ArrayLengths(const CFlatRequest& request, std::uint64_t (&lengths)[5]) {
    for (std::size_t i = 0; i < 5; ++i) {
        lengths[i] = request.m_ints[kIntIds0 + i];
        if (lengths[i] > kMaxArray) return false;
    }
    return true;
}

}  // namespace

void Flatten(const CRecordedPluginSide& in, const CRecordedHostSide& out, bool answered, CFlatRequest& flat) {
    flat.Clear();
    std::uint32_t bits = 0;
    if (in.m_readable) bits |= kBitReadable;
    if (in.m_countsOnly) bits |= kBitCountsOnly;
    if (out.m_present) bits |= kBitPresent;
    if (out.m_textNull) bits |= kBitTextNull;
    if (answered) bits |= kBitAnswered;
    if (out.m_vectors[0].m_null) bits |= kBitNull0;
    if (out.m_vectors[1].m_null) bits |= kBitNull1;
    const std::uint64_t fixed[kFixedInts] = {
        IntValue(in.m_code),
        bits,
        in.m_flag,
        IntValue(in.m_id),
        IntValue(in.m_kind),
        IntValue(in.m_presented[0]),
        IntValue(in.m_presented[1]),
        IntValue(out.m_state),
        IntValue(out.m_counts[0]),
        IntValue(out.m_counts[1]),
        IntValue(out.m_vectors[0].m_tag),
        IntValue(out.m_vectors[1].m_tag),
        out.m_ids[0].size(),
        out.m_ids[1].size(),
        out.m_flagVectors[0].size(),
        out.m_flagVectors[1].size(),
        in.m_breaches.size(),
    };
    flat.m_ints.insert(flat.m_ints.end(), fixed, fixed + kFixedInts);
    for (const auto& ids : out.m_ids)
        for (std::int32_t id : ids) flat.m_ints.push_back(IntValue(id));
    for (const auto& vectors : out.m_flagVectors)
        for (const CRecordedVector& vector : vectors) {
            flat.m_ints.push_back(IntValue(vector.m_tag));
            flat.m_ints.push_back(vector.m_null ? 1 : 0);
        }
    flat.m_doubles.push_back(out.m_scalar);
    PushVector(out.m_vectors[0], flat);
    PushVector(out.m_vectors[1], flat);
    for (const auto& vectors : out.m_flagVectors)
        for (const CRecordedVector& vector : vectors) PushVector(vector, flat);
    NextText(flat) = in.m_text;
    NextText(flat) = out.m_text;
    for (const std::string& breach : in.m_breaches) NextText(flat) = breach;
}

namespace {

bool ToInt32(std::uint64_t value, std::int32_t& member) {
    const auto signedValue = static_cast<std::int64_t>(value);
    if (signedValue < std::numeric_limits<std::int32_t>::min() || signedValue > std::numeric_limits<std::int32_t>::max())
        return false;
    member = static_cast<std::int32_t>(signedValue);
    return true;
}

void ToVector(const std::uint64_t* bits, CRecordedVector& vector) {
    for (int i = 0; i < 3; ++i) vector.m_bits[i] = bits[i];
}

}  // namespace

bool Unflatten(const CFlatRequest& flat, CRecordedRequest& request) {
    const std::vector<std::uint64_t>& ints = flat.m_ints;
    CRecordedPluginSide& in = request.m_in;
    CRecordedHostSide& out = request.m_out;
    const std::uint64_t bits = ints[kIntBits];
    if (bits > kKnownBits || ints[kIntFlag] > 0xFF) return false;
    in.m_readable = (bits & kBitReadable) != 0;
    in.m_countsOnly = (bits & kBitCountsOnly) != 0;
    out.m_present = (bits & kBitPresent) != 0;
    out.m_textNull = (bits & kBitTextNull) != 0;
    request.m_answered = (bits & kBitAnswered) != 0;
    out.m_vectors[0].m_null = (bits & kBitNull0) != 0;
    out.m_vectors[1].m_null = (bits & kBitNull1) != 0;
    in.m_flag = static_cast<std::uint8_t>(ints[kIntFlag]);
    if (!ToInt32(ints[kIntCode], in.m_code) || !ToInt32(ints[kIntId], in.m_id) || !ToInt32(ints[kIntKind], in.m_kind) ||
        !ToInt32(ints[kIntPresented0], in.m_presented[0]) || !ToInt32(ints[kIntPresented1], in.m_presented[1]) ||
        !ToInt32(ints[kIntState], out.m_state) || !ToInt32(ints[kIntCount0], out.m_counts[0]) ||
        !ToInt32(ints[kIntCount1], out.m_counts[1]) || !ToInt32(ints[kIntTag0], out.m_vectors[0].m_tag) ||
        !ToInt32(ints[kIntTag1], out.m_vectors[1].m_tag))
        return false;
    std::size_t next = kFixedInts;
    for (int list = 0; list < 2; ++list) {
        out.m_ids[list].resize(static_cast<std::size_t>(ints[kIntIds0 + list]));
        for (std::int32_t& id : out.m_ids[list])
            if (!ToInt32(ints[next++], id)) return false;
    }
    std::size_t nextDouble = kFixedDoubles;
    out.m_scalar = flat.m_doubles[0];
    ToVector(&flat.m_doubles[1], out.m_vectors[0]);
    ToVector(&flat.m_doubles[4], out.m_vectors[1]);
    for (int list = 0; list < 2; ++list) {
        out.m_flagVectors[list].resize(static_cast<std::size_t>(ints[kIntFlagVectors0 + list]));
        for (CRecordedVector& vector : out.m_flagVectors[list]) {
            if (!ToInt32(ints[next++], vector.m_tag) || ints[next] > 1) return false;
            vector.m_null = ints[next++] != 0;
            ToVector(&flat.m_doubles[nextDouble], vector);
            nextDouble += 3;
        }
    }
    in.m_text = flat.m_texts[0];
    out.m_text = flat.m_texts[1];
    in.m_breaches.assign(flat.m_texts.begin() + kFixedTexts,
                         flat.m_texts.begin() + static_cast<std::ptrdiff_t>(flat.m_textCount));
    return true;
}

void EncodeRequest(const CFlatRequest& request, const CFlatRequest* reference, CByteSink& sink) {
    const std::size_t arrayInts = request.m_ints.size() - kFixedInts;
    std::uint8_t sections = 0;
    if (AnyChanged(request, reference, &CFlatRequest::m_ints, 0, kFixedInts)) sections |= kChangedFixedInts;
    if (AnyChanged(request, reference, &CFlatRequest::m_ints, kFixedInts, arrayInts)) sections |= kChangedArrayInts;
    if (AnyChanged(request, reference, &CFlatRequest::m_doubles, 0, request.m_doubles.size()))
        sections |= kChangedDoubles;
    bool textsChanged = false;
    for (std::size_t i = 0; i < request.m_textCount && !textsChanged; ++i)
        textsChanged = request.m_texts[i] != TextAt(reference, i);
    if (textsChanged) sections |= kChangedTexts;
    sink.Byte(sections);
    if (sections & kChangedFixedInts) EncodeInts(request, reference, 0, kFixedInts, sink);
    if (sections & kChangedArrayInts) EncodeInts(request, reference, kFixedInts, arrayInts, sink);
    if (sections & kChangedDoubles) EncodeDoubles(request, reference, sink);
    if (textsChanged) {
        const std::size_t at = sink.Size();
        const std::size_t count = request.m_textCount;
        std::memset(sink.Extend((count + 7) / 8), 0, (count + 7) / 8);
        for (std::size_t i = 0; i < count; ++i) {
            if (request.m_texts[i] == TextAt(reference, i)) continue;
            sink.Data()[at + i / 8] = static_cast<std::uint8_t>(sink.Data()[at + i / 8] | (1u << (i % 8)));
            EncodeText(request.m_texts[i], TextAt(reference, i), sink);
        }
    }
}

bool DecodeRequest(CByteSource& source, const CFlatRequest* reference, CFlatRequest& request) {
    request.Clear();
    const std::uint8_t sections = source.Byte();
    if (!source.Ok() || sections > 15) {
        source.Fail();
        return false;
    }
    if (!DecodeInts(source, reference, 0, kFixedInts, (sections & kChangedFixedInts) != 0, request)) return false;
    std::uint64_t lengths[5];
    if (!ArrayLengths(request, lengths)) {
        source.Fail();
        return false;
    }
    const std::size_t arrayInts = static_cast<std::size_t>(lengths[0] + lengths[1] + 2 * (lengths[2] + lengths[3]));
    if (!DecodeInts(source, reference, kFixedInts, arrayInts, (sections & kChangedArrayInts) != 0, request))
        return false;
    const std::size_t doubles = kFixedDoubles + static_cast<std::size_t>(3 * (lengths[2] + lengths[3]));
    const std::uint8_t* bitmap = nullptr;
    const std::uint8_t* nibbles = nullptr;
    if (sections & kChangedDoubles) {
        bitmap = source.Bytes((doubles + 7) / 8);
        if (bitmap == nullptr) return false;
        std::size_t changed = 0;
        for (std::size_t i = 0; i < doubles; ++i) changed += BitSet(bitmap, i);
        nibbles = source.Bytes((changed + 1) / 2);
        if (nibbles == nullptr) return false;
    }
    std::size_t k = 0;
    for (std::size_t i = 0; i < doubles; ++i) {
        std::uint64_t value = At(reference, &CFlatRequest::m_doubles, i);
        if (bitmap != nullptr && BitSet(bitmap, i)) {
            const unsigned nibble = (nibbles[k / 2] >> (4 * (k % 2))) & 0xF;
            ++k;
            const std::uint64_t x = GetXor(nibble, source);
            if (x == 0) {  // a changed value changes
                source.Fail();
                return false;
            }
            value ^= x;
        }
        request.m_doubles.push_back(value);
    }
    const std::size_t texts = kFixedTexts + static_cast<std::size_t>(lengths[4]);
    const std::uint8_t* textBitmap = nullptr;
    if (sections & kChangedTexts) {
        textBitmap = source.Bytes((texts + 7) / 8);
        if (textBitmap == nullptr) return false;
    }
    for (std::size_t i = 0; i < texts; ++i) {
        std::string& text = NextText(request);
        if (textBitmap != nullptr && BitSet(textBitmap, i)) {
            if (!DecodeText(source, TextAt(reference, i), text)) return false;
        } else {
            text = TextAt(reference, i);
        }
    }
    return source.Ok();
}

}  // namespace recording
