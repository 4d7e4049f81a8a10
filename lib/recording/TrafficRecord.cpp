/*
 * Copies requests and answers between the plug-in's live argument records and a recorded model, in
 * both directions, and renders the model as JSON text. JudgePluginSide runs before the answer and
 * fills the plug-in's side; afterwards ReadHostSide takes the host's answer, or in a replay
 * ServeHostSide writes a recorded one. That order matters for lists: their count fields carry the
 * room in and the count out, so the room is saved in m_presented before an answer overwrites it.
 * Comparing and printing go by the request's code, since one record holds fields for several
 * kinds.
 */
#include "recording/TrafficRecord.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "hostkit/BytePosition.h"
#include "hostkit/CJsonLineWriter.h"
#include "hostkit/ChangeText.h"
#include "hostkit/LosslessText.h"
#include "hostkit/ProtocolNames.h"

namespace {

// Read and written by their bits: on 32-bit x86 a double loaded as a double
// may pass through the x87 registers, which quiet a signalling NaN.
std::uint64_t BitsOf(const double& value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void SetBits(double& target, std::uint64_t bits) { std::memcpy(&target, &bits, sizeof bits); }

// A null vector gets zeroed bits and tag, so a reused record keeps no values of an earlier
// request.
void ReadVector(const IPCVector3D* vector, CRecordedVector& out) {
    out.m_null = vector == nullptr;
    if (out.m_null) {
        out.m_bits[0] = out.m_bits[1] = out.m_bits[2] = 0;
        out.m_tag = 0;
        return;
    }
    out.m_bits[0] = BitsOf(vector->x);
    out.m_bits[1] = BitsOf(vector->y);
    out.m_bits[2] = BitsOf(vector->z);
    out.m_tag = vector->tag;
}

// A vector the host wrote as null in the recording is left as the plug-in
// handed it over: there is nothing to write.
void WriteVector(const CRecordedVector& recorded, IPCVector3D* vector) {
    // A null live pointer offers no memory to write to, even when the recording holds a vector.
    if (vector == nullptr || recorded.m_null) return;
    SetBits(vector->x, recorded.m_bits[0]);
    SetBits(vector->y, recorded.m_bits[1]);
    SetBits(vector->z, recorded.m_bits[2]);
    vector->tag = recorded.m_tag;
}

// How many elements of an array the plug-in made room for and the host may
// have filled: the room presented, lowered by the count the host left.
std::int32_t Filled(std::int32_t presented, std::int32_t now) {
    // Room 4 and count 6 give 4, room 4 and count 2 give 2, and a count of -1 gives 0, so the
    // result can serve as an array length.
    return std::max(std::min(presented, now), std::int32_t{0});
}

// count must not be negative; the callers pass what Filled returned.
void ReadInts(const std::int32_t* values, std::int32_t count, std::vector<std::int32_t>& out) {
    out.assign(values, values + count);
}

// At most room values, whatever the recording holds.
void WriteInts(const std::vector<std::int32_t>& values, std::int32_t room, std::int32_t* out) {
    // A negative room is raised to 0 before the cast, which would otherwise turn -1 into a huge
    // unsigned number. Five recorded values and a room of 3 write three; a room of -1 writes none.
    const std::size_t count = std::min(values.size(), static_cast<std::size_t>(std::max(room, std::int32_t{0})));
    std::copy_n(values.begin(), count, out);
}

// Scanned, not parsed into commands: a deciding step's change text is
// checked every cycle, and the scan allocates nothing.
void CheckChangeText(const char* text, std::vector<std::string>& breaches) {
    CParseError error;
    // True means the whole text scanned; error is read only after a failure.
    if (ScanChangeText(text, error)) return;
    breaches.push_back("the change text does not parse at " + BytePosition(error.m_position) + ": expected " +
                       error.m_expected);
}

// Resets the members but neither m_code nor m_breaches, which the callers set themselves.
void ClearMembers(CRecordedPluginSide& side) {
    side.m_readable = false;
    side.m_flag = 0;
    side.m_id = 0;
    side.m_kind = 0;
    side.m_text.clear();
    side.m_countsOnly = false;
    side.m_presented[0] = side.m_presented[1] = 0;
}

// Follows the request's pointers unchecked, so it may run only on a request the decoder found
// usable. It must also run before the host answers, while the list counts still hold the plug-in's
// room.
void ReadPluginMembers(const CDecodedRequest& request, CRecordedPluginSide& side) {
    side.m_countsOnly = request.m_countsOnly;
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            side.m_flag = request.m_flag;
            break;
        case ERequest::kGetPlayerIds:
            // The first call of a list exchange asks for counts alone and presents no room;
            // m_presented stays at the zeros ClearMembers set.
            if (request.m_countsOnly) break;
            side.m_presented[0] = *request.m_playerIds->pCount1;
            side.m_presented[1] = *request.m_playerIds->pCount2;
            break;
        case ERequest::kGetPlayer:
            side.m_flag = request.m_flag;
            side.m_id = *request.m_playerKey->pId;
            break;
        case ERequest::kGetFlags:
            if (request.m_countsOnly) break;
            side.m_presented[0] = *request.m_flagList->pCount;
            break;
        case ERequest::kLog:
            side.m_kind = *request.m_log->pKind;
            // Copied, so that the record does not depend on how long the plug-in keeps its buffer.
            side.m_text.assign(request.m_log->pszText);
            break;
        case ERequest::kSubmitPlan:
            side.m_text.assign(request.m_submit->pszText);
            break;
        case ERequest::kGetState:
            break;
    }
}

}  // namespace

// Decodes, lets the rules decide, then reads the members. The return value is the rules' decision
// alone: a request can be readable and still be refused, or carry breaches and still be admitted.
bool JudgePluginSide(CConversation& rules, std::int32_t code, void* wparam, void* lparam, CDecodedRequest& request,
                     CRecordedPluginSide& side) {
    side.m_code = code;
    ClearMembers(side);
    side.m_breaches.clear();
    CDecodeResult decoded = DecodeRequest(code, wparam, lparam, request);
    // The decoder's defects go in first and a change text's breach last. SamePluginSide compares
    // the list in order, so changing these steps would make equal requests differ.
    for (std::string& what : decoded.m_defects) side.m_breaches.push_back(std::move(what));
    // A code without a name never reaches the rules and is neither admitted nor readable.
    const bool known = RequestName(code) != nullptr;
    const bool admitted = known && rules.Admit(request, decoded.m_usable, side.m_breaches);
    // Independent of admitted: the members of a refused request are still recorded as long as its
    // records can be read.
    side.m_readable = known && decoded.m_usable;
    if (!side.m_readable) return admitted;
    ReadPluginMembers(request, side);
    // A refused submission is not scanned, so its breaches say nothing about its text. Admitted
    // alone would not do as a guard: the early return above ensures that pszText can be read.
    if (admitted && request.m_kind == ERequest::kSubmitPlan) CheckChangeText(request.m_submit->pszText, side.m_breaches);
    return admitted;
}

// Clears the breaches too, because side is reused and may still hold those of an earlier request.
void PlayerPluginSide(std::uint8_t flag, std::int32_t id, CRecordedPluginSide& side) {
    side.m_code = IPC_GET_PLAYER;
    ClearMembers(side);
    side.m_breaches.clear();
    side.m_readable = true;
    side.m_flag = flag;
    side.m_id = id;
}

void ReadPlayerAnswer(const PlayerDataArgs& data, CRecordedHostSide& out) {
    out.m_present = true;
    // Taken as bits, so that a NaN's payload survives into the recording.
    out.m_scalar = BitsOf(*data.pScalar);
    ReadVector(data.pVec1, out.m_vectors[0]);
    ReadVector(data.pVec2, out.m_vectors[1]);
}

// Sets only the fields of the request's own kind; the others keep what out held before. A reader
// of the record must therefore go by the request's code, as AppendHostSideText does.
void ReadHostSide(const CDecodedRequest& request, const CRecordedPluginSide& side, CRecordedHostSide& out) {
    out.m_present = true;
    switch (request.m_kind) {
        case ERequest::kGetActionPlan: {
            // Only a flag of 1 acquires a plan text; with another value ppText is not looked at.
            if (request.m_flag != 1) break;
            const char* text = *request.m_planText->ppText;
            // Kept apart from the text, since a null answer and an empty text would otherwise both
            // be recorded as empty.
            out.m_textNull = text == nullptr;
            if (text != nullptr) {
                out.m_text.assign(text);
            } else {
                out.m_text.clear();
            }
            break;
        }
        case ERequest::kGetState:
            out.m_state = *request.m_state->pState;
            break;
        case ERequest::kGetPlayerIds: {
            const PlayerIdsArgs& args = *request.m_playerIds;
            // The counts are stored as the host left them, not lowered to the room. With room 2
            // and a count of 5 the record says 5 but holds two ids.
            out.m_counts[0] = *args.pCount1;
            out.m_counts[1] = *args.pCount2;
            if (request.m_countsOnly) break;
            ReadInts(args.pIds1, Filled(side.m_presented[0], out.m_counts[0]), out.m_ids[0]);
            ReadInts(args.pIds2, Filled(side.m_presented[1], out.m_counts[1]), out.m_ids[1]);
            break;
        }
        case ERequest::kGetPlayer:
            ReadPlayerAnswer(*request.m_playerData, out);
            break;
        case ERequest::kGetFlags: {
            const FlagListArgs& args = *request.m_flagList;
            out.m_counts[0] = *args.pCount;
            if (request.m_countsOnly) break;
            // One length serves the ids and both vector arrays, so index k means the same entry in
            // all three.
            const std::int32_t filled = Filled(side.m_presented[0], out.m_counts[0]);
            ReadInts(args.pIds, filled, out.m_ids[0]);
            IPCVector3D* const* vectors[2] = {args.ppVec1, args.ppVec2};
            for (int which = 0; which < 2; ++which) {
                std::vector<CRecordedVector>& read = out.m_flagVectors[which];
                // Elements left from an earlier request need no clearing, as ReadVector sets all
                // fields of each one below.
                read.resize(static_cast<std::size_t>(filled));
                for (std::int32_t k = 0; k < filled; ++k) ReadVector(vectors[which][k], read[static_cast<std::size_t>(k)]);
            }
            break;
        }
        // These two carry nothing back; m_present alone records that the host answered.
        case ERequest::kLog:
        case ERequest::kSubmitPlan:
            break;
    }
}

// Slots below m_used are handed out and the rest are free for reuse. After Release the next call
// overwrites slot 0, so a pointer returned earlier is good only until then.
const char* CServedTexts::Keep(const std::string& text) {
    if (m_used == m_texts.size()) m_texts.emplace_back();
    std::string& kept = m_texts[m_used++];
    kept = text;
    return kept.c_str();
}

// The mirror image of ReadHostSide, kind by kind; a field read there has to be written here too,
// or a replayed plug-in sees a different answer.
void ServeHostSide(const CDecodedRequest& request, const CRecordedPluginSide& live, const CRecordedHostSide& recorded,
                   CServedTexts& texts) {
    switch (request.m_kind) {
        case ERequest::kGetActionPlan:
            // A request that acquires nothing gets nothing written and uses no slot in texts.
            if (request.m_flag != 1) return;
            *request.m_planText->ppText = recorded.m_textNull ? nullptr : texts.Keep(recorded.m_text);
            return;
        case ERequest::kGetState:
            *request.m_state->pState = recorded.m_state;
            return;
        case ERequest::kGetPlayerIds: {
            PlayerIdsArgs& args = *request.m_playerIds;
            *args.pCount1 = recorded.m_counts[0];
            *args.pCount2 = recorded.m_counts[1];
            // In the counting call the id arrays are not part of the request, so the counts are
            // the whole answer.
            if (request.m_countsOnly) return;
            WriteInts(recorded.m_ids[0], live.m_presented[0], args.pIds1);
            WriteInts(recorded.m_ids[1], live.m_presented[1], args.pIds2);
            return;
        }
        case ERequest::kGetPlayer: {
            PlayerDataArgs& data = *request.m_playerData;
            // Set by its bits, like the vectors, so a recorded NaN arrives unchanged.
            SetBits(*data.pScalar, recorded.m_scalar);
            WriteVector(recorded.m_vectors[0], data.pVec1);
            WriteVector(recorded.m_vectors[1], data.pVec2);
            return;
        }
        case ERequest::kGetFlags: {
            FlagListArgs& args = *request.m_flagList;
            *args.pCount = recorded.m_counts[0];
            if (request.m_countsOnly) return;
            // Taken from live because pCount was overwritten just above and now holds the recorded
            // count, which may exceed the plug-in's arrays.
            const std::int32_t room = live.m_presented[0];
            WriteInts(recorded.m_ids[0], room, args.pIds);
            IPCVector3D* const* vectors[2] = {args.ppVec1, args.ppVec2};
            for (int which = 0; which < 2; ++which) {
                const std::vector<CRecordedVector>& given = recorded.m_flagVectors[which];
                // The same bound as in WriteInts: with three recorded vectors and room for two,
                // the third is dropped.
                const std::size_t count = std::min(given.size(), static_cast<std::size_t>(std::max(room, 0)));
                for (std::size_t k = 0; k < count; ++k) WriteVector(given[k], vectors[which][k]);
            }
            return;
        }
        case ERequest::kLog:
        case ERequest::kSubmitPlan:
            return;
    }
}

bool SamePluginSide(const CRecordedPluginSide& a, const CRecordedPluginSide& b) {
    if (a.m_code != b.m_code || a.m_readable != b.m_readable || a.m_breaches != b.m_breaches) return false;
    // Without readable records there are no members to compare; code and breaches have already
    // matched.
    if (!a.m_readable) return true;
    switch (a.m_code) {
        case IPC_GET_ACTION_PLAN:
            return a.m_flag == b.m_flag;
        case IPC_GET_PLAYER:
            return a.m_flag == b.m_flag && a.m_id == b.m_id;
        case IPC_GET_PLAYER_IDS:
        case IPC_GET_FLAGS:
            // A flag list uses only the first room; the second stays 0 on both sides, so comparing
            // it changes nothing.
            return a.m_countsOnly == b.m_countsOnly && a.m_presented[0] == b.m_presented[0] &&
                   a.m_presented[1] == b.m_presented[1];
        case IPC_LOG:
            return a.m_kind == b.m_kind && a.m_text == b.m_text;
        case IPC_SUBMIT_PLAN:
            return a.m_text == b.m_text;
        default:
            // IPC_GET_STATE ends here: it has no members of its own, so an equal code is enough.
            return true;
    }
}

namespace {

// Starts with a comma, so it fits only after a first member; AppendPluginSideText writes "code"
// before using it. The name goes out unescaped and must need no escaping.
void AppendKey(std::string& out, const char* name) {
    out += ",\"";
    out += name;
    out += "\":";
}

void AppendInt(std::string& out, std::int64_t value) { AppendJsonInt(out, value); }

void AppendInts(std::string& out, const std::vector<std::int32_t>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out += ',';
        AppendInt(out, values[i]);
    }
    out += ']';
}

// [x,y,z,tag], or null for a vector the plug-in handed over as null.
void AppendVectorText(std::string& out, const CRecordedVector& vector) {
    if (vector.m_null) {
        out += "null";
        return;
    }
    // Each of the three doubles is followed by a comma, which leaves the tag to close the list.
    out += '[';
    for (const std::uint64_t bits : vector.m_bits) {
        AppendDoubleText(out, bits);
        out += ',';
    }
    AppendInt(out, vector.m_tag);
    out += ']';
}

}  // namespace

void AppendDoubleText(std::string& out, std::uint64_t bits) {
    constexpr std::uint64_t kExponent = 0x7ff0000000000000ULL;
    // An exponent of all ones marks infinities and NaNs. 0x7ff0000000000000, positive infinity,
    // takes this branch; 0x3ff0000000000000, which is 1.0, does not.
    if ((bits & kExponent) == kExponent) {
        // A NaN or an infinity, which JSON has no number for; its bits.
        char text[kMaxDoubleBitsLength];
        char* end = WriteBitsOfDouble(text, bits);
        out += "{\"bits\":";
        // Appended as a range up to the returned end, so the buffer needs no terminating zero.
        out.append(text, end);
        out += '}';
        return;
    }
    double value = 0.0;
    SetBits(value, bits);
    AppendJsonDouble(out, value);
}

void AppendPluginSideText(std::string& out, const CRecordedPluginSide& side) {
    out += "{\"code\":";
    AppendInt(out, side.m_code);
    const char* name = RequestName(side.m_code);
    // An unknown code has no name; the line then shows the number alone.
    if (name != nullptr) {
        AppendKey(out, "request");
        AppendLosslessText(out, name);
    }
    if (side.m_readable) {
        switch (side.m_code) {
            case IPC_GET_ACTION_PLAN:
                AppendKey(out, "acquire");
                AppendInt(out, side.m_flag);
                break;
            case IPC_GET_PLAYER:
                AppendKey(out, "list");
                AppendInt(out, side.m_flag);
                AppendKey(out, "id");
                AppendInt(out, side.m_id);
                break;
            case IPC_GET_PLAYER_IDS:
                // A counting call prints no counts, which tells it from a second call that
                // presented room for 0.
                if (side.m_countsOnly) break;
                AppendKey(out, "count1");
                AppendInt(out, side.m_presented[0]);
                AppendKey(out, "count2");
                AppendInt(out, side.m_presented[1]);
                break;
            case IPC_GET_FLAGS:
                if (side.m_countsOnly) break;
                AppendKey(out, "count");
                AppendInt(out, side.m_presented[0]);
                break;
            case IPC_LOG:
                AppendKey(out, "kind");
                AppendInt(out, side.m_kind);
                AppendKey(out, "text");
                AppendLosslessText(out, side.m_text);
                break;
            case IPC_SUBMIT_PLAN:
                AppendKey(out, "text");
                AppendLosslessText(out, side.m_text);
                break;
            default:
                break;
        }
    } else {
        // Written only when false; a line without this key describes a readable request.
        AppendKey(out, "readable");
        out += "false";
    }
    if (!side.m_breaches.empty()) {
        AppendKey(out, "breaches");
        out += '[';
        for (std::size_t i = 0; i < side.m_breaches.size(); ++i) {
            if (i != 0) out += ',';
            AppendLosslessText(out, side.m_breaches[i]);
        }
        out += ']';
    }
    out += '}';
}

std::string PluginSideText(const CRecordedPluginSide& side) {
    std::string text;
    AppendPluginSideText(text, side);
    return text;
}

// side must be the request that host answers: its code, flag and m_countsOnly decide which fields
// of host mean anything.
void AppendHostSideText(std::string& out, const CRecordedPluginSide& side, const CRecordedHostSide& host) {
    if (!host.m_present) {
        out += "null";
        return;
    }
    out += '{';
    bool first = true;
    // Unlike AppendKey it tracks the first member itself, because which key comes first depends on
    // the request.
    auto key = [&](const char* name) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += name;
        out += "\":";
    };
    switch (side.m_code) {
        case IPC_GET_ACTION_PLAN:
            // The object stays empty, "{}", which differs from the "null" of a request the host
            // never answered.
            if (side.m_flag != 1) break;
            key("text");
            if (host.m_textNull) {
                out += "null";
            } else {
                AppendLosslessText(out, host.m_text);
            }
            break;
        case IPC_GET_STATE:
            key("state");
            AppendInt(out, host.m_state);
            break;
        case IPC_GET_PLAYER_IDS:
            key("count1");
            AppendInt(out, host.m_counts[0]);
            key("count2");
            AppendInt(out, host.m_counts[1]);
            if (side.m_countsOnly) break;
            key("ids1");
            AppendInts(out, host.m_ids[0]);
            key("ids2");
            AppendInts(out, host.m_ids[1]);
            break;
        case IPC_GET_PLAYER:
            key("scalar");
            AppendDoubleText(out, host.m_scalar);
            key("vec1");
            AppendVectorText(out, host.m_vectors[0]);
            key("vec2");
            AppendVectorText(out, host.m_vectors[1]);
            break;
        case IPC_GET_FLAGS:
            key("count");
            AppendInt(out, host.m_counts[0]);
            if (side.m_countsOnly) break;
            key("ids");
            AppendInts(out, host.m_ids[0]);
            // Entry k of either array belongs to entry k of "ids".
            for (int which = 0; which < 2; ++which) {
                key(which == 0 ? "vec1" : "vec2");
                out += '[';
                const std::vector<CRecordedVector>& vectors = host.m_flagVectors[which];
                for (std::size_t k = 0; k < vectors.size(); ++k) {
                    if (k != 0) out += ',';
                    AppendVectorText(out, vectors[k]);
                }
                out += ']';
            }
            break;
        default:
            break;
    }
    out += '}';
}
