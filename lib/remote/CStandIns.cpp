// The judge's end of the request wire: the player's frame into stand-ins,
// what the host wrote into them into the answer.
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "remote/CStandInArena.h"
#include "remote/RequestWire.h"
#include "remote/WireValues.h"

namespace {

// What a stand-in stands in for; with the plug-in's address, its key.
enum EKind : int {
    kPlanFlagRecord,
    kPlanTextRecord,
    kIdsRecord,
    kFlagsRecord,
    kStateRecord,
    kKeyRecord,
    kDataRecord,
    kLogRecord,
    kSubmitRecord,
    kOpaque,
    kByte,
    kInt,
    kDouble,
    kVector,
    kSlot,
    kIntArray,
    kVectorArray,
    kForeign,       // a byte for an address the player does not know as a text of ours
    kForeignToken,  // a byte for a token we never issued
};

using CKey = std::pair<int, std::uint64_t>;

struct CStandIn {
    void* m_at = nullptr;
    std::uint32_t m_room = 0;  // arrays: the entries it holds
};

// What one key costs beside its stand-in (its map entry), counted against
// the bound as if it were taken with it.
constexpr std::size_t kKeyBytes = 64;

// A record a code does not take: nulls only, so that a host reading it
// anyway finds no member set.
struct COpaque {
    void* m_members[8];
};

// Tokens of texts lent before the running top-level message that are still
// known: as many as the player keeps guarded copies of.
constexpr std::size_t kKeptTokens = 64;

struct CRequest {
    std::vector<CAnswerItem> m_items;
    CStandInArena m_arena;
    std::map<CKey, CStandIn> m_keys;
};

struct CStandInState {
    CStandInArena m_arena;  // the message's
    std::map<CKey, CStandIn> m_keys;
    std::deque<CRequest> m_requests;  // rebuilt, not packed yet: the innermost last
    // The texts lent, by their tokens: numbered in the order they were lent,
    // so that a player that answers a scripted message itself numbers them
    // as the judge does.
    std::map<std::uint64_t, const char*> m_issued;
    std::deque<std::uint64_t> m_issuedOrder;  // oldest first
    std::uint64_t m_lastToken = 0;

    std::size_t Bytes() const {
        std::size_t bytes = m_arena.Bytes();
        for (const CRequest& request : m_requests) bytes += request.m_arena.Bytes();
        return bytes;
    }
};

class CRebuild {
public:
    CRebuild(CStandInState& state, CRequest& request, CWireReader& frame)
        : m_state(state), m_request(request), m_frame(frame) {}

    bool Run(std::int32_t& code, void*& wparam, void*& lparam) {
        code = m_frame.I32();
        const std::pair<bool, std::uint64_t> w = Pointer();
        const std::pair<bool, std::uint64_t> l = Pointer();
        EKind wKind = kOpaque;
        EKind lKind = kOpaque;
        switch (code) {
            case IPC_GET_ACTION_PLAN:
                wKind = kPlanFlagRecord;
                lKind = kPlanTextRecord;
                break;
            case IPC_GET_STATE:
                lKind = kStateRecord;
                break;
            case IPC_GET_PLAYER_IDS:
                lKind = kIdsRecord;
                break;
            case IPC_GET_PLAYER:
                wKind = kKeyRecord;
                lKind = kDataRecord;
                break;
            case IPC_GET_FLAGS:
                lKind = kFlagsRecord;
                break;
            case IPC_LOG:
                wKind = kLogRecord;
                break;
            case IPC_SUBMIT_PLAN:
                wKind = kSubmitRecord;
                break;
            default:
                break;
        }
        wparam = w.first ? Record(wKind, w.second) : nullptr;
        lparam = l.first ? Record(lKind, l.second) : nullptr;
        return m_frame.Complete();
    }

private:
    std::pair<bool, std::uint64_t> Pointer() {
        const bool set = m_frame.Bool();
        return {set, set ? m_frame.U64() : 0};
    }

    // The records an exchange repeats, and what they point to, live for the
    // message; the others for their request.
    static bool OfTheMessage(EKind kind) {
        return kind == kPlanFlagRecord || kind == kPlanTextRecord || kind == kIdsRecord ||
               kind == kFlagsRecord;
    }

    // Zeroed bytes of the message's or the request's; null once the frame
    // failed or the bound is reached.
    void* Take(bool message, std::size_t bytes) {
        if (!m_frame.Ok()) return nullptr;
        if (m_state.Bytes() + bytes > kMaxStandInBytes) {
            m_frame.Fail();
            return nullptr;
        }
        return (message ? m_state.m_arena : m_request.m_arena).Take(bytes);
    }

    // The stand-in under key, made zeroed when there is none; an array's
    // anew when it holds fewer than entries (the old one stays: a host may
    // still hold it). Null once the frame failed or the bound is reached.
    void* StandIn(bool message, EKind kind, std::uint64_t key, std::size_t bytes, std::uint32_t entries = 0) {
        if (!m_frame.Ok()) return nullptr;
        std::map<CKey, CStandIn>& keys = message ? m_state.m_keys : m_request.m_keys;
        const auto found = keys.find({kind, key});
        if (found != keys.end() && found->second.m_room >= entries) return found->second.m_at;
        CStandIn standIn;
        standIn.m_at = Take(message, bytes + kKeyBytes);
        if (standIn.m_at == nullptr) return nullptr;
        standIn.m_room = entries;
        keys[{kind, key}] = standIn;
        return standIn.m_at;
    }

    template <typename T>
    T* Value(bool message, EKind kind) {
        const std::pair<bool, std::uint64_t> pointer = Pointer();
        if (!pointer.first) return nullptr;
        return static_cast<T*>(StandIn(message, kind, pointer.second, sizeof(T)));
    }

    void* Record(EKind kind, std::uint64_t key) {
        const bool message = OfTheMessage(kind);
        switch (kind) {
            case kPlanFlagRecord:
                return PlanFlag(
                    static_cast<PlanTextFlagArgs*>(StandIn(message, kind, key, sizeof(PlanTextFlagArgs))));
            case kPlanTextRecord:
                return PlanText(
                    static_cast<PlanTextArgs*>(StandIn(message, kind, key, sizeof(PlanTextArgs))));
            case kStateRecord:
                return State(static_cast<StateArgs*>(StandIn(message, kind, key, sizeof(StateArgs))));
            case kIdsRecord:
                return PlayerIds(
                    static_cast<PlayerIdsArgs*>(StandIn(message, kind, key, sizeof(PlayerIdsArgs))));
            case kKeyRecord:
                return PlayerKey(
                    static_cast<PlayerKeyArgs*>(StandIn(message, kind, key, sizeof(PlayerKeyArgs))));
            case kDataRecord:
                return PlayerData(
                    static_cast<PlayerDataArgs*>(StandIn(message, kind, key, sizeof(PlayerDataArgs))));
            case kFlagsRecord:
                return Flags(static_cast<FlagListArgs*>(StandIn(message, kind, key, sizeof(FlagListArgs))));
            case kLogRecord:
                return Log(static_cast<LogArgs*>(StandIn(message, kind, key, sizeof(LogArgs))));
            case kSubmitRecord:
                return Submit(
                    static_cast<SubmitPlanArgs*>(StandIn(message, kind, key, sizeof(SubmitPlanArgs))));
            default:
                return StandIn(message, kOpaque, key, sizeof(COpaque));
        }
    }

    void Add(EAnswerItem kind, void* at, std::uint32_t room = 0) {
        CAnswerItem item;
        item.m_kind = kind;
        item.m_at = at;
        item.m_room = room;
        if (kind == EAnswerItem::kSlot) item.m_before = *static_cast<const char**>(at);
        m_request.m_items.push_back(item);
    }

    // An output integer with its value now.
    void Int(bool message, std::int32_t*& member) {
        member = Value<std::int32_t>(message, kInt);
        if (member == nullptr) return;
        *member = m_frame.I32();
        Add(EAnswerItem::kInt, member);
    }

    // An array's room, checked against what its count presents (0 without
    // one) and the bound before anything is taken for it.
    bool Room(const std::int32_t* count, std::size_t entryBytes, std::uint32_t& room) {
        room = m_frame.Count(entryBytes);
        const std::uint32_t presented =
            count == nullptr || *count < 0 ? 0 : static_cast<std::uint32_t>(*count);
        if (room != presented || room > kMaxWireEntries) m_frame.Fail();
        return m_frame.Ok();
    }

    std::int32_t* Ids(bool message, const std::int32_t* count) {
        const std::pair<bool, std::uint64_t> pointer = Pointer();
        std::uint32_t room = 0;
        if (!pointer.first || !Room(count, 4, room)) return nullptr;
        auto* ids = static_cast<std::int32_t*>(
            StandIn(message, kIntArray, pointer.second, std::size_t{room} * sizeof(std::int32_t), room));
        if (ids == nullptr) return nullptr;
        for (std::uint32_t i = 0; i < room; ++i) ids[i] = m_frame.I32();
        Add(EAnswerItem::kIds, ids, room);
        return ids;
    }

    // The flags' vectors: one stand-in for each address the arrays name, so
    // that a vector named twice is written as the host's last write left it.
    IPCVector3D** Vectors(const std::int32_t* count, std::unordered_map<std::uint64_t, IPCVector3D*>& named) {
        const std::pair<bool, std::uint64_t> pointer = Pointer();
        std::uint32_t room = 0;
        // An entry is at least its byte.
        if (!pointer.first || !Room(count, 1, room)) return nullptr;
        auto* vectors = static_cast<IPCVector3D**>(
            StandIn(true, kVectorArray, pointer.second, std::size_t{room} * sizeof(IPCVector3D*), room));
        if (vectors == nullptr) return nullptr;
        for (std::uint32_t i = 0; i < room && m_frame.Ok(); ++i) {
            vectors[i] = nullptr;
            const std::pair<bool, std::uint64_t> entry = Pointer();
            if (!entry.first) continue;
            IPCVector3D*& vector = named[entry.second];
            if (vector == nullptr) vector = static_cast<IPCVector3D*>(Take(true, sizeof(IPCVector3D)));
            if (vector == nullptr) break;
            TakeVector(m_frame, *vector);
            vectors[i] = vector;
        }
        Add(EAnswerItem::kVectors, vectors, room);
        return vectors;
    }

    const char* Text() {
        const std::pair<bool, std::uint64_t> pointer = Pointer();
        if (!pointer.first) return nullptr;
        const std::string text = m_frame.Text(kMaxWireText);
        auto* copy = static_cast<char*>(Take(false, text.size() + 1));
        if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    }

    // The slot's value: our own pointer for a token we issued, for anything
    // else a byte of ours that was never lent, one per value.
    const char* SlotValue() {
        const std::uint8_t what = m_frame.U8();
        if (what == kSlotNull) return nullptr;
        const std::uint64_t value = m_frame.U64();
        const auto issued = m_state.m_issued.find(value);
        if (what == kSlotToken && issued != m_state.m_issued.end()) return issued->second;
        if (what != kSlotToken && what != kSlotForeign) m_frame.Fail();
        return static_cast<const char*>(
            StandIn(true, what == kSlotToken ? kForeignToken : kForeign, value, 1));
    }

    void* PlanFlag(PlanTextFlagArgs* record) {
        if (record == nullptr) return nullptr;
        auto* acquire = Value<std::uint8_t>(true, kByte);
        if (acquire != nullptr) *acquire = m_frame.U8();
        record->pAcquire = acquire;
        return record;
    }

    void* PlanText(PlanTextArgs* record) {
        if (record == nullptr) return nullptr;
        const char** slot = Value<const char*>(true, kSlot);
        record->ppText = slot;
        if (slot == nullptr) return record;
        *slot = SlotValue();
        Add(EAnswerItem::kSlot, static_cast<void*>(slot));
        return record;
    }

    void* State(StateArgs* record) {
        if (record == nullptr) return nullptr;
        Int(false, record->pState);
        return record;
    }

    void* PlayerIds(PlayerIdsArgs* record) {
        if (record == nullptr) return nullptr;
        Int(true, record->pCount1);
        Int(true, record->pCount2);
        record->pIds1 = Ids(true, record->pCount1);
        record->pIds2 = Ids(true, record->pCount2);
        return record;
    }

    void* PlayerKey(PlayerKeyArgs* record) {
        if (record == nullptr) return nullptr;
        auto* first = Value<std::uint8_t>(false, kByte);
        if (first != nullptr) *first = m_frame.U8();
        record->pFirstList = first;
        auto* id = Value<std::int32_t>(false, kInt);
        if (id != nullptr) *id = m_frame.I32();
        record->pId = id;
        return record;
    }

    void* PlayerData(PlayerDataArgs* record) {
        if (record == nullptr) return nullptr;
        record->pScalar = Value<double>(false, kDouble);
        if (record->pScalar != nullptr) {
            *record->pScalar = TakeDouble(m_frame);
            Add(EAnswerItem::kDouble, record->pScalar);
        }
        for (IPCVector3D** member : {&record->pVec1, &record->pVec2}) {
            *member = Value<IPCVector3D>(false, kVector);
            if (*member == nullptr) continue;
            TakeVector(m_frame, **member);
            Add(EAnswerItem::kVector, *member);
        }
        return record;
    }

    void* Flags(FlagListArgs* record) {
        if (record == nullptr) return nullptr;
        Int(true, record->pCount);
        record->pIds = Ids(true, record->pCount);
        std::unordered_map<std::uint64_t, IPCVector3D*> named;
        record->ppVec1 = Vectors(record->pCount, named);
        record->ppVec2 = Vectors(record->pCount, named);
        return record;
    }

    void* Log(LogArgs* record) {
        if (record == nullptr) return nullptr;
        auto* kind = Value<std::int32_t>(false, kInt);
        if (kind != nullptr) *kind = m_frame.I32();
        record->pKind = kind;
        record->pszText = Text();
        return record;
    }

    void* Submit(SubmitPlanArgs* record) {
        if (record == nullptr) return nullptr;
        record->pszText = Text();
        return record;
    }

    CStandInState& m_state;
    CRequest& m_request;
    CWireReader& m_frame;
};

}  // namespace

struct CStandIns::CState : CStandInState {};

CStandIns::CStandIns() : m_state(new CState) {}

CStandIns::~CStandIns() = default;

bool CStandIns::Rebuild(CWireReader& frame, std::int32_t& code, void*& wparam, void*& lparam) {
    CState& state = *m_state;
    state.m_requests.emplace_back();
    if (!CRebuild(state, state.m_requests.back(), frame).Run(code, wparam, lparam)) {
        state.m_requests.pop_back();
        wparam = lparam = nullptr;
        return false;
    }
    return true;
}

namespace {

// The request's answer as its stand-ins hold it now; the slot told against
// its value before. False, writing nothing, for a text beyond the bound.
bool PackItems(std::vector<CAnswerItem>& items, CWireWriter& out, CStandInState& state) {
    for (const CAnswerItem& item : items) {
        if (item.m_kind != EAnswerItem::kSlot) continue;
        const char* text = *static_cast<const char* const*>(item.m_at);
        if (text != item.m_before && text != nullptr && std::strlen(text) > kMaxWireText) return false;
    }
    for (CAnswerItem& item : items) {
        switch (item.m_kind) {
            case EAnswerItem::kSlot: {
                const char* text = *static_cast<const char* const*>(item.m_at);
                if (text == item.m_before) {
                    out.U8(kSlotUnchanged);
                } else if (text == nullptr) {
                    out.U8(kSlotCleared);
                } else {
                    const std::uint64_t token = ++state.m_lastToken;
                    out.U8(kSlotText);
                    out.U64(token);
                    out.Bytes(text, std::strlen(text));
                    state.m_issued[token] = text;
                    state.m_issuedOrder.push_back(token);
                }
                // Told to the player: every request the slot belongs to
                // tells its later changes against this (a nested request's
                // text, which its host may have freed since, is no change
                // of the request it interrupted).
                for (CRequest& request : state.m_requests) {
                    for (CAnswerItem& other : request.m_items) {
                        if (other.m_kind == EAnswerItem::kSlot && other.m_at == item.m_at) other.m_before = text;
                    }
                }
                item.m_before = text;
                break;
            }
            case EAnswerItem::kInt:
                out.I32(*static_cast<const std::int32_t*>(item.m_at));
                break;
            case EAnswerItem::kDouble:
                PutDouble(out, *static_cast<const double*>(item.m_at));
                break;
            case EAnswerItem::kVector:
                PutVector(out, *static_cast<const IPCVector3D*>(item.m_at));
                break;
            case EAnswerItem::kIds: {
                const auto* ids = static_cast<const std::int32_t*>(item.m_at);
                for (std::uint32_t k = 0; k < item.m_room; ++k) out.I32(ids[k]);
                break;
            }
            case EAnswerItem::kVectors: {
                const auto* const* vectors = static_cast<const IPCVector3D* const*>(item.m_at);
                for (std::uint32_t k = 0; k < item.m_room; ++k) {
                    if (vectors[k] != nullptr) PutVector(out, *vectors[k]);
                }
                break;
            }
        }
    }
    return true;
}

}  // namespace

bool CStandIns::PackAnswer(CWireWriter& out) {
    CState& state = *m_state;
    if (state.m_requests.empty() || !PackItems(state.m_requests.back().m_items, out, state)) return false;
    state.m_requests.pop_back();
    return true;
}

bool CStandIns::PackAnswerSoFar(CWireWriter& out) {
    CState& state = *m_state;
    return !state.m_requests.empty() && PackItems(state.m_requests.back().m_items, out, state);
}

void CStandIns::Clear() {
    CState& state = *m_state;
    state.m_requests.clear();
    state.m_keys.clear();
    state.m_arena.Clear();
    while (state.m_issuedOrder.size() > kKeptTokens) {
        state.m_issued.erase(state.m_issuedOrder.front());
        state.m_issuedOrder.pop_front();
    }
}
