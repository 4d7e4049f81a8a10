#include "RequestRecord.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "ChangeText.h"
#include "ProtocolNames.h"

namespace {

// [x,y,z,tag], or {} for a vector the plug-in handed over as null.
constexpr std::size_t kMaxVectorLength = 3 * (kMaxDoubleBitsLength + 1) + kMaxJsonIntLength + 2;

// Read by their bits: on 32-bit x86 a double loaded as a double may pass
// through the x87 registers, which quiet a signalling NaN.
std::uint64_t BitsOf(const double& value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Fills three elements, in the order in which WriteVectorBits writes them.
void ReadVectorBits(const IPCVector3D& vector, std::uint64_t* bits) {
    bits[0] = BitsOf(vector.x);
    bits[1] = BitsOf(vector.y);
    bits[2] = BitsOf(vector.z);
}

// [x,y,z,tag] from the bits of x, y and z.
char* WriteVectorBits(char* out, const std::uint64_t* bits, std::int32_t tag) {
    *out++ = '[';
    for (int i = 0; i < 3; ++i) {
        out = WriteBitsOfDouble(out, bits[i]);
        *out++ = ',';
    }
    out = WriteJsonInt(out, tag);
    *out++ = ']';
    return out;
}

// Like the other writers here it checks no room: the caller must have reserved kMaxVectorLength
// characters.
char* WriteVector(char* out, const IPCVector3D* vector) {
    if (vector == nullptr) {
        *out++ = '{';
        *out++ = '}';
        return out;
    }
    std::uint64_t bits[3];
    ReadVectorBits(*vector, bits);
    return WriteVectorBits(out, bits, vector->tag);
}

// Each piece written in one place, so that the most frequent records cost
// no call per value.
void AppendVector(CJsonLineWriter& out, const IPCVector3D* vector) {
    out.EndValue(WriteVector(out.BeginValue(kMaxVectorLength), vector));
}

// Copies the characters without a terminator and returns the place after them, so that calls can
// be chained.
char* WriteText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The fixed text takes 8, 8 and 6 characters and the closing brace, 23 in all, beside three
// integers. A longer member name needs a larger bound.
constexpr std::size_t kMaxPlayerKeyLength = 3 * kMaxJsonIntLength + 24;

// {"code":C,"list":L,"id":I}, the most frequent request.
char* WritePlayerKey(char* at, std::int32_t list, std::int32_t id) {
    at = WriteText(at, "{\"code\":");
    at = WriteJsonInt(at, IPC_GET_PLAYER);
    at = WriteText(at, ",\"list\":");
    at = WriteJsonInt(at, list);
    at = WriteText(at, ",\"id\":");
    at = WriteJsonInt(at, id);
    *at++ = '}';
    return at;
}

// The 4 are the two brackets and the two commas between the parts.
constexpr std::size_t kMaxPlayerAnswerLength = kMaxDoubleBitsLength + 2 * kMaxVectorLength + 4;

// [scalar,vec1,vec2]: the most frequent answer, so without member names.
char* WritePlayerAnswer(char* at, const CPlayerImage& image) {
    *at++ = '[';
    // The layout that ReadPlayerAnswer fills: element 0 is the scalar, 1 to 3 the first vector, 4
    // to 6 the second.
    at = WriteBitsOfDouble(at, image.m_bits[0]);
    *at++ = ',';
    at = WriteVectorBits(at, &image.m_bits[1], image.m_tags[0]);
    *at++ = ',';
    at = WriteVectorBits(at, &image.m_bits[4], image.m_tags[1]);
    *at++ = ']';
    return at;
}

void AppendInts(CJsonLineWriter& out, const std::int32_t* values, std::int32_t count) {
    out.BeginArray();
    for (std::int32_t i = 0; i < count; ++i) out.Int(values[i]);
    out.EndArray();
}

// How many elements of an array the plug-in made room for and the host may
// have filled: the room presented, lowered by the count the host left.
std::int32_t Filled(std::int32_t presented, std::int32_t now) {
    // With room for 10, a host's count of 4 gives 4 and a count of 12 gives 10, so nothing past
    // the plug-in's array is read. A negative count gives 0.
    return std::max(std::min(presented, now), std::int32_t{0});
}

}  // namespace

CPresentedCounts PresentedCounts(const CDecodedRequest& request, bool usable) {
    CPresentedCounts counts;
    // The pointers of an unusable request must not be followed, and a request for counts alone
    // presents no room. Both keep the counts as constructed.
    if (!usable || request.m_countsOnly) return counts;
    if (request.m_kind == ERequest::kGetPlayerIds) {
        counts.m_first = *request.m_playerIds->pCount1;
        counts.m_second = *request.m_playerIds->pCount2;
    } else if (request.m_kind == ERequest::kGetFlags) {
        counts.m_first = *request.m_flagList->pCount;
    }
    return counts;
}

void AppendPluginSide(CJsonLineWriter& out, const CDecodedRequest& request, bool usable,
                      const CPresentedCounts& presented, const std::vector<std::string>& breaches) {
    // A player request without breaches takes the same compact writer as the deferred ones. One
    // with breaches needs the longer form below, which has a member for them.
    if (usable && request.m_kind == ERequest::kGetPlayer && breaches.empty()) {
        AppendPlayerKey(out, request.m_flag, *request.m_playerKey->pId);
        return;
    }
    out.BeginObject();
    out.Key("code");
    out.Int(request.m_code);
    // For an unusable request only the code and the breaches are written, since the members below
    // are read through the record's pointers.
    if (usable) {
        switch (request.m_kind) {
            case ERequest::kGetActionPlan:
                out.Key("acquire");
                out.Int(request.m_flag);
                break;
            case ERequest::kGetPlayerIds:
                // Without arrays the counts say nothing about room, so none are written.
                if (request.m_countsOnly) break;
                out.Key("count1");
                out.Int(presented.m_first);
                out.Key("count2");
                out.Int(presented.m_second);
                break;
            case ERequest::kGetPlayer:
                out.Key("list");
                out.Int(request.m_flag);
                out.Key("id");
                out.Int(*request.m_playerKey->pId);
                break;
            case ERequest::kGetFlags:
                if (request.m_countsOnly) break;
                out.Key("count");
                out.Int(presented.m_first);
                break;
            case ERequest::kLog:
                out.Key("kind");
                out.Int(*request.m_log->pKind);
                out.Key("text");
                out.Text(request.m_log->pszText);
                break;
            case ERequest::kSubmitPlan:
                out.Key("text");
                out.Text(request.m_submit->pszText);
                break;
            case ERequest::kGetState:
                break;
        }
    }
    if (!breaches.empty()) {
        out.Key("breaches");
        out.BeginArray();
        for (const std::string& what : breaches) out.Text(what);
        out.EndArray();
    }
    out.EndObject();
}

void AppendHostSide(CJsonLineWriter& out, const CDecodedRequest& request, const CPresentedCounts& presented) {
    // The form of WritePlayerAnswer, but read from the records, where a vector may be null and is
    // then written as {}. The scalar's pointer is followed without a test.
    if (request.m_kind == ERequest::kGetPlayer) {
        const PlayerDataArgs& data = *request.m_playerData;
        char* at = out.BeginValue(kMaxPlayerAnswerLength);
        *at++ = '[';
        at = WriteBitsOfDouble(at, BitsOf(*data.pScalar));
        *at++ = ',';
        at = WriteVector(at, data.pVec1);
        *at++ = ',';
        at = WriteVector(at, data.pVec2);
        *at++ = ']';
        out.EndValue(at);
        return;
    }
    out.BeginObject();
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            // The text slot is read only for flag 1; with another flag the answer is an empty
            // object.
            if (request.m_flag != 1) break;
            out.Key("text");
            if (*request.m_planText->ppText == nullptr) {
                out.BeginObject();  // {} for a slot the host left null
                out.EndObject();
            } else {
                out.Text(*request.m_planText->ppText);
            }
            break;
        case ERequest::kGetState:
            out.Key("state");
            out.Int(*request.m_state->pState);
            break;
        case ERequest::kGetPlayerIds: {
            const PlayerIdsArgs& args = *request.m_playerIds;
            out.Key("count1");
            out.Int(*args.pCount1);
            out.Key("count2");
            out.Int(*args.pCount2);
            // The two counts are the whole answer here, and the array pointers are left untouched.
            if (request.m_countsOnly) break;
            out.Key("ids1");
            AppendInts(out, args.pIds1, Filled(presented.m_first, *args.pCount1));
            out.Key("ids2");
            AppendInts(out, args.pIds2, Filled(presented.m_second, *args.pCount2));
            break;
        }
        case ERequest::kGetFlags: {
            const FlagListArgs& args = *request.m_flagList;
            out.Key("count");
            out.Int(*args.pCount);
            if (request.m_countsOnly) break;
            // One bound serves the ids and both vector arrays, which run in parallel.
            const std::int32_t filled = Filled(presented.m_first, *args.pCount);
            out.Key("ids");
            AppendInts(out, args.pIds, filled);
            IPCVector3D* const* vectors[2] = {args.ppVec1, args.ppVec2};
            for (int side = 0; side < 2; ++side) {
                out.Key(side == 0 ? "vec1" : "vec2");
                out.BeginArray();
                for (std::int32_t k = 0; k < filled; ++k) AppendVector(out, vectors[side][k]);
                out.EndArray();
            }
            break;
        }
        // Nothing to read back: a log or a submitted plan leaves {}, and a player request has
        // returned above.
        case ERequest::kGetPlayer:
        case ERequest::kLog:
        case ERequest::kSubmitPlan:
            break;
    }
    out.EndObject();
}

namespace {

template <typename T>
void PutBytes(std::string& key, const T& value) {
    // Copies the value as it lies in memory, so the type must have no padding, whose bytes could
    // differ between equal values. Such a key is fit for comparing within one process, not for
    // storing.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutVector(std::string& key, const IPCVector3D* vector) {
    // Marks whether a vector follows, so that a null one differs from one whose values are zero.
    key.push_back(vector == nullptr ? '\0' : '\1');
    if (vector == nullptr) return;
    std::uint64_t bits[3];
    ReadVectorBits(*vector, bits);
    PutBytes(key, bits);
    PutBytes(key, vector->tag);
}

void PutInts(std::string& key, const std::int32_t* values, std::int32_t count) {
    // The count keeps neighbouring lists apart: 1,2 followed by 3 must not equal 1 followed by
    // 2,3. It must not be negative, as the cast below would make it huge; Filled sees to that.
    PutBytes(key, count);
    key.append(reinterpret_cast<const char*>(values), static_cast<std::size_t>(count) * sizeof *values);
}

}  // namespace

// Has to change together with AppendHostSide: a value written there but left out here would let a
// changed answer count as repeated, and the recording would lose the change. As there, the request
// must be readable.
void AppendHostSideKey(std::string& key, const CDecodedRequest& request, const CPresentedCounts& presented) {
    // The same reads as AppendHostSide's, in its order.
    PutBytes(key, request.m_kind);
    key.push_back(request.m_countsOnly ? '\1' : '\0');
    switch (request.m_kind) {
        case ERequest::kGetPlayer: {
            const PlayerDataArgs& data = *request.m_playerData;
            PutBytes(key, BitsOf(*data.pScalar));
            PutVector(key, data.pVec1);
            PutVector(key, data.pVec2);
            break;
        }
        case ERequest::kGetActionPlan: {
            if (request.m_flag != 1) break;
            const char* text = *request.m_planText->ppText;
            // Tells a null slot from an empty text, which has the mark 1 and the length 0.
            key.push_back(text == nullptr ? '\0' : '\1');
            if (text == nullptr) break;
            const std::size_t length = std::strlen(text);
            PutBytes(key, length);
            key.append(text, length);
            break;
        }
        case ERequest::kGetState:
            PutBytes(key, *request.m_state->pState);
            break;
        case ERequest::kGetPlayerIds: {
            const PlayerIdsArgs& args = *request.m_playerIds;
            PutBytes(key, *args.pCount1);
            PutBytes(key, *args.pCount2);
            if (request.m_countsOnly) break;
            PutInts(key, args.pIds1, Filled(presented.m_first, *args.pCount1));
            PutInts(key, args.pIds2, Filled(presented.m_second, *args.pCount2));
            break;
        }
        case ERequest::kGetFlags: {
            const FlagListArgs& args = *request.m_flagList;
            PutBytes(key, *args.pCount);
            // The arrays are not read for a request of counts alone; the m_countsOnly byte put in
            // above keeps its key apart from a full request's.
            if (request.m_countsOnly) break;
            const std::int32_t filled = Filled(presented.m_first, *args.pCount);
            PutInts(key, args.pIds, filled);
            for (IPCVector3D* const* vectors : {args.ppVec1, args.ppVec2}) {
                for (std::int32_t k = 0; k < filled; ++k) PutVector(key, vectors[k]);
            }
            break;
        }
        case ERequest::kLog:
        case ERequest::kSubmitPlan:
            break;
    }
}

// Both vectors must be non-null, unlike in AppendHostSide. The list and the id in the image are
// left as they are, since BeginPlayer has set them before the answer.
void ReadPlayerAnswer(const PlayerDataArgs& data, CPlayerImage& image) {
    image.m_bits[0] = BitsOf(*data.pScalar);
    ReadVectorBits(*data.pVec1, &image.m_bits[1]);
    ReadVectorBits(*data.pVec2, &image.m_bits[4]);
    image.m_tags[0] = data.pVec1->tag;
    image.m_tags[1] = data.pVec2->tag;
}

void AppendPlayerRequest(CJsonLineWriter& out, const CPlayerImage& image) {
    // The 16 cover the 6 and 7 characters of the two member names with their punctuation, and the
    // closing brace. One reservation holds the whole request, so the writers below need no further
    // calls to the line.
    char* at = out.BeginValue(kMaxPlayerKeyLength + kMaxPlayerAnswerLength + 16);
    at = WriteText(at, "{\"in\":");
    at = WritePlayerKey(at, image.m_list, image.m_id);
    at = WriteText(at, ",\"out\":");
    at = WritePlayerAnswer(at, image);
    *at++ = '}';
    out.EndValue(at);
}

void AppendPlayerKey(CJsonLineWriter& out, std::int32_t list, std::int32_t id) {
    out.EndValue(WritePlayerKey(out.BeginValue(kMaxPlayerKeyLength), list, id));
}

void AppendPlayerAnswer(CJsonLineWriter& out, const CPlayerImage& image) {
    out.EndValue(WritePlayerAnswer(out.BeginValue(kMaxPlayerAnswerLength), image));
}

void CheckChangeText(const CDecodedRequest& request, std::vector<std::string>& defects) {
    CChangeParse parsed;
    parsed.m_ok = ScanChangeText(request.m_submit->pszText, parsed.m_error);
    if (parsed.m_ok) return;
    defects.push_back("the change text does not parse at character " + std::to_string(parsed.m_error.m_position) +
                      ": expected " + parsed.m_error.m_expected);
}

CJudgedRequest JudgePluginSide(CConversation& rules, std::int32_t code, void* wparam, void* lparam,
                               CDecodedRequest& request) {
    CJudgedRequest judged;
    // Comes first because it fills request, on which every later step relies.
    CDecodeResult decoded = DecodeRequest(code, wparam, lparam, request);
    judged.m_defects = std::move(decoded.m_defects);
    judged.m_name = RequestName(code);
    // A code without a name is never put to the rules and so is not admitted. An unusable request
    // with a known code still is, with its state passed along, and the rules get the same list to
    // add their defects to.
    judged.m_admitted = judged.m_name != nullptr && rules.Admit(request, decoded.m_usable, judged.m_defects);
    judged.m_readable = judged.m_name != nullptr && decoded.m_usable;
    // The text is parsed only when its pointer may be followed and the rules let the request
    // through. A defect found here does not take the admission back.
    if (judged.m_admitted && judged.m_readable && request.m_kind == ERequest::kSubmitPlan) {
        CheckChangeText(request, judged.m_defects);
    }
    // Noted now, while the integers still hold what the plug-in put there.
    judged.m_presented = PresentedCounts(request, judged.m_readable);
    return judged;
}
