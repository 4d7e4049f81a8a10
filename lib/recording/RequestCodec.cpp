/*
 * Turns a recorded request into flat arrays of 64-bit integers, bit patterns of doubles and texts,
 * codes them as differences from a reference request, and reverses both steps. Writing runs
 * Flatten, then EncodeRequest; reading runs DecodeRequest, then Unflatten. Both directions must
 * use equal requests as references, since the bytes mean nothing without them. Coding a request
 * also stores in it each double's previous value and the choice of predictor for the next one, so
 * a request can serve as reference once it was encoded or decoded, not when merely flattened. The
 * decoder checks lengths, ranges and a memory budget as it goes and returns false on the first
 * breach.
 */
#include "recording/RequestCodec.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "recording/RecordingFormat.h"

namespace recording {
namespace {

// Sign-extends, so -1 becomes 64 set bits; ToInt32 undoes it. Differences are then taken in
// unsigned arithmetic, which wraps without undefined behaviour.
std::uint64_t IntValue(std::int64_t value) { return static_cast<std::uint64_t>(value); }

// Hands out the next string slot, reusing the one an earlier request left there with its capacity.
// The old contents are still in it, so the caller must overwrite them. A later call may grow the
// vector and invalidate the returned reference.
std::string& NextText(CFlatRequest& flat) {
    if (flat.m_textCount == flat.m_texts.size()) flat.m_texts.emplace_back();
    return flat.m_texts[flat.m_textCount++];
}

// Bounded by m_textCount, not by the vector's size: strings beyond the count are leftovers of an
// earlier, longer request. Encoder and decoder must both see an empty text there.
const std::string& TextAt(const CFlatRequest* flat, std::size_t i) {
    static const std::string s_empty;
    return flat != nullptr && i < flat->m_textCount ? flat->m_texts[i] : s_empty;
}

// A reference's values at [first, first + count), zeros past its end.
class CReferenceValues {
public:
    // Keeps a pointer into the vector, which must therefore not be resized while this object is in
    // use.
    CReferenceValues(const std::vector<std::uint64_t>* values, std::size_t first)
        : m_values(values != nullptr && first < values->size() ? values->data() + first : nullptr),
          m_size(m_values != nullptr ? values->size() - first : 0) {}
    std::uint64_t operator[](std::size_t i) const { return i < m_size ? m_values[i] : 0; }

private:
    // Declared before m_size, whose initializer reads it.
    const std::uint64_t* m_values;
    std::size_t m_size;
};

// Passes a missing reference on as null, which CReferenceValues reads as zeros.
const std::vector<std::uint64_t>* Member(const CFlatRequest* flat,
                                         std::vector<std::uint64_t> CFlatRequest::*member) {
    return flat != nullptr ? &(flat->*member) : nullptr;
}

// Rounds up: 8 values take one byte, 9 take two.
std::size_t BitmapBytes(std::size_t count) { return (count + 7) / 8; }
bool BitSet(const std::uint8_t* bitmap, std::size_t i) { return (bitmap[i / 8] >> (i % 8)) & 1; }

// Bytes of a varint, at most 10.
std::size_t PutVarint(std::uint8_t* at, std::uint64_t value) {
    // Seven bits a byte, lowest first, the top bit set on each byte but the last: 300 becomes 0xAC
    // 0x02. Nothing checks the room at the target; EncodeInts reserves 10 bytes a value for this.
    std::size_t n = 0;
    while (value >= 0x80) {
        at[n++] = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    at[n++] = static_cast<std::uint8_t>(value);
    return n;
}

// Ints: a bitmap of those that differ from the reference's, then each of
// them as the zigzag varint of the difference.
void EncodeInts(const std::uint64_t* values, CReferenceValues reference, std::size_t count, CByteSink& sink) {
    const std::size_t bitmapBytes = BitmapBytes(count);
    // Asks for the worst case, each value changed and each varint at its longest, since the length
    // is known only after the loop; Close gets the bytes really used.
    std::uint8_t* at = sink.Open(bitmapBytes + 10 * count);
    std::memset(at, 0, bitmapBytes);
    std::size_t used = bitmapBytes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t base = reference[i];
        if (values[i] == base) continue;
        at[i / 8] = static_cast<std::uint8_t>(at[i / 8] | (1u << (i % 8)));
        // The subtraction wraps modulo 2^64 and the decoder's addition wraps back, so each pair of
        // values survives. 5 against a reference of 7 gives -2, zigzag 3, one byte.
        used += PutVarint(at + used, ZigZag(static_cast<std::int64_t>(values[i] - base)));
    }
    sink.Close(used);
}

// Appends to values rather than replacing them, so that DecodeRequest can call it for the fixed
// ints and again for the arrays. With changed false it reads no bytes and copies the reference's
// values.
bool DecodeInts(CByteSource& source, CReferenceValues reference, std::size_t count, bool changed,
                std::vector<std::uint64_t>& values) {
    const std::uint8_t* bitmap = changed ? source.Bytes(BitmapBytes(count)) : nullptr;
    if (changed && bitmap == nullptr) return false;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t value = reference[i];
        if (bitmap != nullptr && BitSet(bitmap, i)) {
            value += static_cast<std::uint64_t>(UnZigZag(source.Varint()));
            any = true;
        }
        values.push_back(value);
    }
    // The encoder writes this section only when some value differs, so a bitmap without a set bit
    // is refused.
    if (changed && !any) source.Fail();
    return source.Ok();
}

// The builtins are undefined for 0, hence the separate case. Dividing by 8 counts whole zero bytes
// only.
int LeadingZeroBytes(std::uint64_t x) { return x == 0 ? 8 : __builtin_clzll(x) / 8; }
int TrailingZeroBytes(std::uint64_t x) { return x == 0 ? 8 : __builtin_ctzll(x) / 8; }

// A double's residual, nonzero, in as few bytes as hold its set bits: the
// low n bytes, or (for an XOR, when fewer) the high n bytes (a round value
// beside zero). Its nibble: n - 1, plus 8 for the high bytes.
unsigned ResidualNibble(std::uint64_t residual, bool highAllowed) {
    // Zero would make this 0 and the nibble negative, so callers sort zero out first. For 1.0
    // against 0 the XOR is 0x3FF0000000000000: low is 8, high is 2, and the nibble is 8 + 2 - 1 =
    // 9. On a tie the low form wins.
    const int low = 8 - LeadingZeroBytes(residual);
    const int high = 8 - TrailingZeroBytes(residual);
    return highAllowed && high < low ? static_cast<unsigned>(8 + high - 1) : static_cast<unsigned>(low - 1);
}

// A residual of zero costs no bytes, so an exact prediction beats any other in ExtrapolateNext.
int ResidualBytes(std::uint64_t residual, bool highAllowed) {
    return residual == 0 ? 0 : static_cast<int>(ResidualNibble(residual, highAllowed) & 7) + 1;
}

// The next value at a place, predicted from the last two there: the last
// (its residual the XOR), or extrapolated in the integers of the bits (its
// residual the zigzag difference), whichever would have done better for the
// last one. Integers, so that every target predicts the same bits.
struct CPrediction {
    // The reference's value at this place, and below it the value before that. With 10 here and 7
    // in m_before, extrapolating predicts 13.
    std::uint64_t m_last;
    std::uint64_t m_before;
    bool m_extrapolate;

    // Zero exactly when the prediction was right, in both modes. With 7 then 10, a value of 14 is
    // one past the predicted 13, so the residual is zigzag 2.
    std::uint64_t Residual(std::uint64_t value) const {
        if (!m_extrapolate) return value ^ m_last;
        return ZigZag(static_cast<std::int64_t>(value - (2 * m_last - m_before)));
    }
    // The exact inverse of Residual; a residual of 0 yields the prediction itself.
    std::uint64_t Value(std::uint64_t residual) const {
        if (!m_extrapolate) return residual ^ m_last;
        return 2 * m_last - m_before + static_cast<std::uint64_t>(UnZigZag(residual));
    }
    // For the value that follows this one.
    static bool ExtrapolateNext(std::uint64_t value, std::uint64_t last, std::uint64_t before) {
        // Judges by the size both predictors would have needed for this value: after 7 and 10, a
        // 13 costs extrapolation no bytes and XOR one, so extrapolation is chosen. A tie stays
        // with XOR. The decoder repeats this from the decoded value, so any change here changes
        // the format.
        const std::uint64_t extrapolated = ZigZag(static_cast<std::int64_t>(value - (2 * last - before)));
        return ResidualBytes(extrapolated, false) < ResidualBytes(value ^ last, true);
    }
};

CPrediction PredictionAt(const CFlatRequest* reference, std::size_t i) {
    // Without a reference value the prediction is 0 by XOR, and the residual is the value's own
    // bits. Otherwise m_before and m_extrapolate must be as long as m_doubles, which holds after
    // coding but not after Flatten alone.
    if (reference == nullptr || i >= reference->m_doubles.size()) return {0, 0, false};
    return {reference->m_doubles[i], reference->m_before[i], reference->m_extrapolate[i] != 0};
}

// Doubles: a bitmap of those that differ from their prediction, the
// residuals' nibbles two a byte, then the residuals' bytes.
void EncodeDoubles(CFlatRequest& request, const CFlatRequest* reference, CByteSink& sink, bool& changed) {
    const std::size_t count = request.m_doubles.size();
    request.m_before.resize(count);
    request.m_extrapolate.resize(count);
    const std::size_t bitmapBytes = BitmapBytes(count);
    const std::size_t nibbleBytes = (count + 1) / 2;
    std::uint8_t* at = sink.Open(bitmapBytes + nibbleBytes + 8 * count);
    // The bitmap and the nibbles are built by OR and must start at zero; the residual bytes after
    // them are written whole.
    std::memset(at, 0, bitmapBytes + nibbleBytes);
    std::uint8_t* bytes = at + bitmapBytes + nibbleBytes;
    // Counts the changed values. Nibbles are placed by k and not by i, so unchanged values take
    // none.
    std::size_t k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t value = request.m_doubles[i];
        const CPrediction prediction = PredictionAt(reference, i);
        // Set ahead of the skip below, for unchanged values too: the next request coded against
        // this one needs both fields at each place.
        request.m_before[i] = prediction.m_last;
        request.m_extrapolate[i] =
            CPrediction::ExtrapolateNext(value, prediction.m_last, prediction.m_before);
        std::uint64_t residual = prediction.Residual(value);
        if (residual == 0) continue;
        at[i / 8] = static_cast<std::uint8_t>(at[i / 8] | (1u << (i % 8)));
        const unsigned nibble = ResidualNibble(residual, !prediction.m_extrapolate);
        // An even k fills the low half of the byte, an odd k the high half.
        at[bitmapBytes + k / 2] =
            static_cast<std::uint8_t>(at[bitmapBytes + k / 2] | nibble << (4 * (k % 2)));
        ++k;
        const int n = static_cast<int>(nibble & 7) + 1;
        // Brings the high bytes down, so that one loop writes both forms: 0x3FF0000000000000 with
        // n = 2 shifts by 48 and is written as F0 3F.
        if (nibble & 8) residual >>= 8 * (8 - n);
        for (int b = 0; b < n; ++b) *bytes++ = static_cast<std::uint8_t>(residual >> (8 * b));
    }
    changed = k != 0;
    // Nothing differs, so not even the bitmap is kept; the section's bit in the first byte stays
    // clear and the decoder skips it.
    if (!changed) {
        sink.Close(0);
        return;
    }
    // The nibbles of the k changed values only: close the gap after them.
    const std::size_t usedNibbles = (k + 1) / 2;
    // The ranges may overlap, hence memmove. With 6 values, 3 nibble bytes were reserved; if 2
    // values changed, 1 is used and the residuals move down by 2.
    std::memmove(at + bitmapBytes + usedNibbles, at + bitmapBytes + nibbleBytes,
                 static_cast<std::size_t>(bytes - (at + bitmapBytes + nibbleBytes)));
    sink.Close(static_cast<std::size_t>(bytes - at) - (nibbleBytes - usedNibbles));
}

// May return false without failing the source; DecodeRequest does that for it.
bool DecodeDoubles(CByteSource& source, const CFlatRequest* reference, std::size_t count, bool changed,
                   CFlatRequest& request) {
    const std::uint8_t* bitmap = nullptr;
    const std::uint8_t* nibbles = nullptr;
    if (changed) {
        bitmap = source.Bytes(BitmapBytes(count));
        if (bitmap == nullptr) return false;
        // The count of set bits gives the number of nibbles, as the encoder stored them without a
        // gap. An empty bitmap is refused as in DecodeInts.
        std::size_t set = 0;
        for (std::size_t i = 0; i < count; ++i) set += BitSet(bitmap, i);
        nibbles = source.Bytes((set + 1) / 2);
        if (nibbles == nullptr || set == 0) return false;
    }
    request.m_doubles.resize(count);
    request.m_before.resize(count);
    request.m_extrapolate.resize(count);
    std::size_t k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CPrediction prediction = PredictionAt(reference, i);
        // Right for an unmarked value under XOR; an extrapolated one is replaced further down.
        std::uint64_t value = prediction.m_last;
        if (bitmap != nullptr && BitSet(bitmap, i)) {
            const unsigned nibble = (nibbles[k / 2] >> (4 * (k % 2))) & 0xF;
            ++k;
            // The high-byte form exists for XOR residuals only; the encoder does not produce it
            // here.
            if (prediction.m_extrapolate && (nibble & 8)) return false;
            const int n = static_cast<int>(nibble & 7) + 1;
            const std::uint8_t* bytes = source.Bytes(static_cast<std::size_t>(n));
            if (bytes == nullptr) return false;
            std::uint64_t residual = 0;
            for (int b = 0; b < n; ++b) residual |= static_cast<std::uint64_t>(bytes[b]) << (8 * b);
            if (nibble & 8) residual <<= 8 * (8 - n);
            // A value that differs has a residual, in its fewest bytes.
            if (residual == 0 || ResidualNibble(residual, !prediction.m_extrapolate) != nibble) return false;
            value = prediction.Value(residual);
        } else if (prediction.m_extrapolate) {
            // Unmarked means the prediction was exact, which here is the extrapolated value and
            // not the last one.
            value = prediction.Value(0);
        }
        request.m_doubles[i] = value;
        // Must mirror EncodeDoubles step for step, or the next request would be decoded with other
        // predictions than it was encoded with.
        request.m_before[i] = prediction.m_last;
        request.m_extrapolate[i] =
            CPrediction::ExtrapolateNext(value, prediction.m_last, prediction.m_before);
    }
    return source.Ok();
}

// Texts: the bytes of the new text as copies of the reference's and
// literal bytes. The ops: the length, then (literal length, literal bytes,
// copy length, copy start) until the length is reached; a copy's start is
// coded as the zigzag of its distance from where the reference would go on
// after the last copy and the literal bytes.
constexpr std::size_t kMinCopy = 4;
// One slot for each value MatchHash can return; the two must change together.
constexpr std::size_t kMatchTable = 256;

std::uint32_t MatchHash(const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    // The top 8 bits of the product, 0 to 255. The hash merely proposes places to compare, so the
    // decoder does not need it.
    return (word * 2654435761u) >> 24;
}

// Example: "abXcdef" against "abcdef" is coded as length 7, literal length 3, "abX", copy length
// 4, then zigzag 1. The reference would go on at 3, but "cdef" starts at 2, a distance of -1.
void EncodeText(const std::string& text, const std::string& reference, CByteSink& sink) {
    sink.Varint(text.size());
    std::int32_t table[kMatchTable];
    // With fewer than four bytes on either side MatchHash would read past the end, and the start
    // of the loop below would wrap.
    const bool matching = reference.size() >= kMinCopy && text.size() >= kMinCopy;
    if (matching) {
        // -1 marks an empty slot. Cast to size_t it becomes the largest value, which the bounds
        // test on start rejects.
        std::fill(table, table + kMatchTable, -1);
        // Runs from the last start to the first, so that the lowest start wins where several share
        // a slot.
        for (std::size_t i = reference.size() - kMinCopy + 1; i-- > 0;)
            table[MatchHash(reference.data() + i)] = static_cast<std::int32_t>(i);
    }
    std::size_t literal = 0;   // where the literal bytes not yet written start
    std::size_t expected = 0;  // where the reference goes on
    std::size_t i = 0;
    while (matching && i + kMinCopy <= text.size()) {
        // First where the reference goes on, then what the table holds.
        std::size_t best = 0;
        std::size_t bestStart = 0;
        const std::size_t candidates[2] = {expected + (i - literal),
                                           static_cast<std::size_t>(table[MatchHash(text.data() + i)])};
        for (std::size_t start : candidates) {
            if (start >= reference.size()) continue;
            std::size_t n = 0;
            // Compares the bytes themselves, so two different words with the same hash do no harm.
            while (i + n < text.size() && start + n < reference.size() && text[i + n] == reference[start + n])
                ++n;
            // A tie keeps the first candidate, whose distance is 0 and codes as a single byte.
            if (n > best) {
                best = n;
                bestStart = start;
            }
        }
        // Too short to copy: i moves on while literal stays, which adds this byte to the pending
        // literal.
        if (best < kMinCopy) {
            ++i;
            continue;
        }
        sink.Varint(i - literal);
        sink.Bytes(text.data() + literal, i - literal);
        sink.Varint(best);
        sink.Varint(ZigZag(static_cast<std::int64_t>(bestStart) -
                           static_cast<std::int64_t>(expected + (i - literal))));
        i += best;
        literal = i;
        expected = bestStart + best;
    }
    // The rest goes out without a copy after it; the decoder knows from the length that the text
    // is complete.
    if (literal < text.size()) {
        sink.Varint(text.size() - literal);
        sink.Bytes(text.data() + literal, text.size() - literal);
    }
}

bool DecodeText(CByteSource& source, const std::string& reference, std::string& text) {
    const std::uint64_t size = source.Varint();
    // Checked before any byte is appended, so a made-up length cannot make the text grow.
    if (!source.Ok() || size > kMaxText) return false;
    text.clear();
    std::size_t expected = 0;
    while (text.size() < size) {
        const std::uint64_t literal = source.Varint();
        // The literal must fit both what the text still lacks and what the source still holds.
        if (!source.Ok() || literal > size - text.size() || literal > source.Left()) return false;
        const std::uint8_t* bytes = source.Bytes(static_cast<std::size_t>(literal));
        text.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(literal));
        // A text that ends in literal bytes has no copy after them, so reading on would eat the
        // next text's bytes.
        if (text.size() == size) break;
        const std::uint64_t copy = source.Varint();
        const std::int64_t distance = UnZigZag(source.Varint());
        const std::int64_t start = static_cast<std::int64_t>(expected + literal) + distance;
        // A copy of 0 is refused, so each round adds at least one byte. start is compared with the
        // reference's size before the subtraction, which therefore cannot wrap.
        if (!source.Ok() || copy == 0 || copy > size - text.size() || start < 0 ||
            static_cast<std::uint64_t>(start) > reference.size() ||
            copy > reference.size() - static_cast<std::uint64_t>(start))
            return false;
        text.append(reference, static_cast<std::size_t>(start), static_cast<std::size_t>(copy));
        expected = static_cast<std::size_t>(start + static_cast<std::int64_t>(copy));
    }
    return true;
}

// The arrays' lengths, from the fixed ints; false past the reader's limits.
bool ArrayLengths(const std::vector<std::uint64_t>& ints, std::uint64_t (&lengths)[5]) {
    for (std::size_t i = 0; i < 5; ++i) {
        // Relies on the five lengths being consecutive ints: two id lists, two lists of flag
        // vectors, the breaches. Each is bounded before DecodeRequest multiplies and adds them.
        lengths[i] = ints[kIntIds0 + i];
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
    // Copied as a block, so an entry's position is its index: the order must agree with the kInt
    // constants by which Unflatten and ArrayLengths read.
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
    // Sized once and written in place: a moving world's ~30 requests a cycle.
    const std::size_t flags = out.m_flagVectors[0].size() + out.m_flagVectors[1].size();
    // Each flag vector adds two ints, its tag and its null mark, and three doubles further down.
    // Three ids and one flag vector thus add 5 ints and 3 doubles to the fixed ones.
    flat.m_ints.resize(kFixedInts + out.m_ids[0].size() + out.m_ids[1].size() + 2 * flags);
    std::uint64_t* ints = flat.m_ints.data();
    std::memcpy(ints, fixed, sizeof fixed);
    ints += kFixedInts;
    for (const auto& ids : out.m_ids)
        for (std::int32_t id : ids) *ints++ = IntValue(id);
    for (const auto& vectors : out.m_flagVectors)
        for (const CRecordedVector& vector : vectors) {
            *ints++ = IntValue(vector.m_tag);
            *ints++ = vector.m_null ? 1 : 0;
        }
    flat.m_doubles.resize(kFixedDoubles + 3 * flags);
    std::uint64_t* doubles = flat.m_doubles.data();
    *doubles++ = out.m_scalar;
    // Captures the pointer by reference, so each call moves it on by three.
    const auto putVector = [&doubles](const CRecordedVector& vector) {
        std::memcpy(doubles, vector.m_bits, sizeof vector.m_bits);
        doubles += 3;
    };
    putVector(out.m_vectors[0]);
    putVector(out.m_vectors[1]);
    for (const auto& vectors : out.m_flagVectors)
        for (const CRecordedVector& vector : vectors) putVector(vector);
    // The two fixed texts are stored even when empty, so that the breaches start at the same index
    // in each request.
    NextText(flat) = in.m_text;
    NextText(flat) = out.m_text;
    for (const std::string& breach : in.m_breaches) NextText(flat) = breach;
}

namespace {

// Refuses what a cast would silently cut: 64 set bits are -1 and pass, while 4294967295 does not.
bool ToInt32(std::uint64_t value, std::int32_t& member) {
    const auto signedValue = static_cast<std::int64_t>(value);
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max())
        return false;
    member = static_cast<std::int32_t>(signedValue);
    return true;
}

void ToVector(const std::uint64_t* bits, CRecordedVector& vector) {
    for (int i = 0; i < 3; ++i) vector.m_bits[i] = bits[i];
}

}  // namespace

// Indexes the arrays without checking their sizes, so flat must come from Flatten or from a
// DecodeRequest that returned true. When this returns false, request may be partly filled.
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
    if (!ToInt32(ints[kIntCode], in.m_code) || !ToInt32(ints[kIntId], in.m_id) ||
        !ToInt32(ints[kIntKind], in.m_kind) || !ToInt32(ints[kIntPresented0], in.m_presented[0]) ||
        !ToInt32(ints[kIntPresented1], in.m_presented[1]) || !ToInt32(ints[kIntState], out.m_state) ||
        !ToInt32(ints[kIntCount0], out.m_counts[0]) || !ToInt32(ints[kIntCount1], out.m_counts[1]) ||
        !ToInt32(ints[kIntTag0], out.m_vectors[0].m_tag) || !ToInt32(ints[kIntTag1], out.m_vectors[1].m_tag))
        return false;
    std::size_t next = kFixedInts;
    for (int list = 0; list < 2; ++list) {
        out.m_ids[list].resize(static_cast<std::size_t>(ints[kIntIds0 + list]));
        for (std::int32_t& id : out.m_ids[list])
            if (!ToInt32(ints[next++], id)) return false;
    }
    std::size_t nextDouble = kFixedDoubles;
    out.m_scalar = flat.m_doubles[0];
    // The scalar is at 0 and the two vectors at 1 and 4, in the order Flatten wrote them.
    ToVector(&flat.m_doubles[1], out.m_vectors[0]);
    ToVector(&flat.m_doubles[4], out.m_vectors[1]);
    for (int list = 0; list < 2; ++list) {
        out.m_flagVectors[list].resize(static_cast<std::size_t>(ints[kIntFlagVectors0 + list]));
        for (CRecordedVector& vector : out.m_flagVectors[list]) {
            // The second test reads the int after the tag, since || finishes the increment first.
            // Flatten writes 0 or 1 there; anything else is refused.
            if (!ToInt32(ints[next++], vector.m_tag) || ints[next] > 1) return false;
            vector.m_null = ints[next++] != 0;
            ToVector(&flat.m_doubles[nextDouble], vector);
            nextDouble += 3;
        }
    }
    in.m_text = flat.m_texts[0];
    out.m_text = flat.m_texts[1];
    // Stops at m_textCount, leaving out strings of an earlier request.
    in.m_breaches.assign(flat.m_texts.begin() + kFixedTexts,
                         flat.m_texts.begin() + static_cast<std::ptrdiff_t>(flat.m_textCount));
    return true;
}

void EncodeRequest(CFlatRequest& request, const CFlatRequest* reference, std::uint8_t tag, CByteSink& sink) {
    // An offset, not a pointer, as the sink is appended to before this byte is set again.
    const std::size_t first = sink.Size();
    sink.Byte(tag);
    std::uint8_t sections = 0;
    const std::vector<std::uint64_t>* referenceInts = Member(reference, &CFlatRequest::m_ints);
    const CReferenceValues fixed(referenceInts, 0);
    // Arrays are compared by position. If an id is inserted near the front, the values after it
    // meet another item's reference and mostly count as changed, which costs bytes but stays
    // correct.
    const CReferenceValues arrays(referenceInts, kFixedInts);
    const std::size_t arrayInts = request.m_ints.size() - kFixedInts;
    bool changed = false;
    for (std::size_t i = 0; i < kFixedInts && !changed; ++i) changed = request.m_ints[i] != fixed[i];
    if (changed) {
        sections |= kChangedFixedInts;
        EncodeInts(request.m_ints.data(), fixed, kFixedInts, sink);
    }
    changed = false;
    for (std::size_t i = 0; i < arrayInts && !changed; ++i)
        changed = request.m_ints[kFixedInts + i] != arrays[i];
    if (changed) {
        sections |= kChangedArrayInts;
        EncodeInts(request.m_ints.data() + kFixedInts, arrays, arrayInts, sink);
    }
    // Called without a check for changes first, because it also fills the fields this request
    // needs as a later reference.
    EncodeDoubles(request, reference, sink, changed);
    if (changed) sections |= kChangedDoubles;
    changed = false;
    for (std::size_t i = 0; i < request.m_textCount && !changed; ++i)
        changed = request.m_texts[i] != TextAt(reference, i);
    if (changed) {
        sections |= kChangedTexts;
        const std::size_t count = request.m_textCount;
        const std::size_t at = sink.Size();
        std::memset(sink.Extend(BitmapBytes(count)), 0, BitmapBytes(count));
        for (std::size_t i = 0; i < count; ++i) {
            if (request.m_texts[i] == TextAt(reference, i)) continue;
            // Asks for Data() afresh each time, since EncodeText appends to the same sink between
            // two bits.
            sink.Data()[at + i / 8] = static_cast<std::uint8_t>(sink.Data()[at + i / 8] | (1u << (i % 8)));
            EncodeText(request.m_texts[i], TextAt(reference, i), sink);
        }
    }
    // Known only now that the sections are written. The tag must fit in the low four bits: tag 1
    // with sections 5 gives 0x51.
    sink.Data()[first] = static_cast<std::uint8_t>(tag | sections << 4);
}

bool DecodeRequest(CByteSource& source, std::uint8_t first, const CFlatRequest* reference,
                   CDecodeBudget& budget, CFlatRequest& request) {
    // Empties request before the reference is read, so the two must be different objects.
    request.Clear();
    const std::uint8_t sections = first >> 4;
    const std::vector<std::uint64_t>* referenceInts = Member(reference, &CFlatRequest::m_ints);
    // The fixed ints come first because they hold the array lengths on which everything after them
    // depends.
    if (!DecodeInts(source, CReferenceValues(referenceInts, 0), kFixedInts,
                    (sections & kChangedFixedInts) != 0, request.m_ints))
        return false;
    std::uint64_t lengths[5];
    if (!ArrayLengths(request.m_ints, lengths)) {
        source.Fail();
        return false;
    }
    const std::size_t arrayInts =
        static_cast<std::size_t>(lengths[0] + lengths[1] + 2 * (lengths[2] + lengths[3]));
    const std::size_t doubles = kFixedDoubles + static_cast<std::size_t>(3 * (lengths[2] + lengths[3]));
    const std::size_t texts = kFixedTexts + static_cast<std::size_t>(lengths[4]);
    // Charged before the arrays are filled: unchanged values cost no input bytes, so a tiny record
    // could otherwise claim very large arrays.
    if (!budget.Take(kValueBytes * (kFixedInts + arrayInts + doubles + texts))) {
        source.Fail();
        return false;
    }
    if (!DecodeInts(source, CReferenceValues(referenceInts, kFixedInts), arrayInts,
                    (sections & kChangedArrayInts) != 0, request.m_ints))
        return false;
    if (!DecodeDoubles(source, reference, doubles, (sections & kChangedDoubles) != 0, request)) {
        source.Fail();
        return false;
    }
    const std::uint8_t* textBitmap = nullptr;
    if (sections & kChangedTexts) {
        textBitmap = source.Bytes(BitmapBytes(texts));
        if (textBitmap == nullptr) return false;
    }
    bool anyText = false;
    for (std::size_t i = 0; i < texts; ++i) {
        std::string& text = NextText(request);
        if (textBitmap != nullptr && BitSet(textBitmap, i)) {
            anyText = true;
            if (!DecodeText(source, TextAt(reference, i), text) || !budget.Take(kTextByteBytes * text.size())) {
                source.Fail();
                return false;
            }
        } else {
            // A text taken over from the reference costs no input either, so it is charged too,
            // and before the copy is made.
            if (!budget.Take(kTextByteBytes * TextAt(reference, i).size())) {
                source.Fail();
                return false;
            }
            text = TextAt(reference, i);
        }
    }
    // As with the ints, a texts section in which no text is marked is refused.
    if (textBitmap != nullptr && !anyText) source.Fail();
    return source.Ok();
}

}  // namespace recording
