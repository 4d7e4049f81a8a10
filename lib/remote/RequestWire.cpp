// The player's end of the request wire: the plug-in's records into a frame,
// the judge's answer into the plug-in's records.
#include "remote/RequestWire.h"

#include <cstring>
#include <string>

#include "remote/WireValues.h"

namespace {

// Packs one request of the plug-in into a frame, and writes the judge's answer back into the
// plug-in's records. While CPacker writes each value, it also lists in m_items the places the host
// may write, so the list has the frame's order. CAnswerWalk later goes down that same list and
// takes one piece of the answer for each item. PackRequest has to fill a CPackedRequest before
// WriteAnswer can use it, and the same one may serve an answer so far and then the whole answer.
class CPacker {
public:
    CPacker(CWireWriter& out, CPackedRequest& packed) : m_out(out), m_packed(packed) {}

    bool Pointer(const void* pointer) { return PutPointer(m_out, pointer); }

    // The order of these calls is the order in which the answer is read, so moving one breaks the
    // match with the judge's end. Single values leave room at 0.
    void Add(EAnswerItem kind, void* at, std::uint32_t room = 0) {
        CAnswerItem item;
        item.m_kind = kind;
        item.m_at = at;
        item.m_room = room;
        m_packed.m_items.push_back(item);
    }

    // An output integer: its pointer and its value now.
    void Int(std::int32_t* value) {
        // A null pointer is sent as its byte alone and gets no item, so the answer holds nothing
        // for it either.
        if (!Pointer(value)) return;
        m_out.I32(*value);
        Add(EAnswerItem::kInt, value);
    }

    // False for a text beyond the bound: its length alone is written.
    bool Text(const char* text) {
        if (!Pointer(text)) return true;
        const std::size_t size = std::strlen(text);
        if (size > kMaxWireText) {
            // No bytes follow this length. A text of 16777216 bytes still goes whole; a longer one
            // is announced as 16777217, whatever its real size.
            m_out.U32(static_cast<std::uint32_t>(kMaxWireText + 1));
            return false;
        }
        m_out.Bytes(text, size);
        return true;
    }

    // The room an array's count presents: its value, 0 when negative or
    // without count. False beyond the bound: the room alone is written.
    bool Room(const std::int32_t* count, std::uint32_t& room) {
        // A count of 5 gives room 5; a count of -3, or none, gives 0. The room is written before
        // the bound is checked, so the judge sees the excess too.
        room = count == nullptr || *count < 0 ? 0 : static_cast<std::uint32_t>(*count);
        m_out.U32(room);
        return room <= kMaxWireEntries;
    }

    // The item keeps the room read here, so a count the plug-in changes later does not alter how
    // many ids the answer writes.
    bool Ids(std::int32_t* ids, std::int32_t* count) {
        if (!Pointer(ids)) return true;
        std::uint32_t room = 0;
        if (!Room(count, room)) return false;
        for (std::uint32_t i = 0; i < room; ++i) m_out.I32(ids[i]);
        Add(EAnswerItem::kIds, ids, room);
        return true;
    }

    bool Vectors(IPCVector3D** vectors, std::int32_t* count, std::vector<IPCVector3D*>& kept) {
        if (!Pointer(vectors)) return true;
        std::uint32_t room = 0;
        if (!Room(count, room)) return false;
        // The pointers are copied so that the answer reaches the vectors that were sent, even if
        // the plug-in has changed its array by then.
        kept.assign(vectors, vectors + room);
        for (IPCVector3D* vector : kept) {
            if (Pointer(vector)) PutVector(m_out, *vector);
        }
        // The item points into kept's buffer, so kept must not be resized or refilled while the
        // item is in use.
        Add(EAnswerItem::kVectors, kept.data(), room);
        return true;
    }

    CWireWriter& Out() { return m_out; }
    CPackedRequest& Packed() { return m_packed; }

private:
    CWireWriter& m_out;
    CPackedRequest& m_packed;
};

void PackPlanText(CPacker& pack, const void* wparam, const void* lparam, const CPlayerTexts& texts) {
    if (wparam != nullptr) {
        const auto& flag = *static_cast<const PlanTextFlagArgs*>(wparam);
        if (pack.Pointer(flag.pAcquire)) {
            pack.Out().U8(*flag.pAcquire);
            // The flag is sent as it stands, but only 0 or 1 is remembered. With any other value
            // m_acquire stays -1, and Slot gives no copy back.
            if (*flag.pAcquire <= 1) pack.Packed().m_acquire = *flag.pAcquire;
        }
    }
    if (lparam == nullptr) return;
    const auto& args = *static_cast<const PlanTextArgs*>(lparam);
    if (!pack.Pointer(args.ppText)) return;
    const char* text = *args.ppText;
    const std::uint64_t token = texts.TokenOf(text);
    if (text == nullptr) {
        pack.Out().U8(kSlotNull);
    } else if (token != 0) {
        pack.Out().U8(kSlotToken);
        pack.Out().U64(token);
    } else {
        pack.Out().U8(kSlotForeign);
        // Only the address of a text the player did not hand over is sent; its characters are not
        // read.
        pack.Out().U64(KeyOf(text));
    }
    // The record's address is the key under which Slot gives back and hands over this exchange's
    // copy.
    pack.Packed().m_exchange = lparam;
    pack.Add(EAnswerItem::kSlot, static_cast<void*>(args.ppText));
}

// Both counts go before both arrays. If the first array is beyond the bound, the second is not
// written.
bool PackPlayerIds(CPacker& pack, const void* lparam) {
    if (lparam == nullptr) return true;
    const auto& args = *static_cast<const PlayerIdsArgs*>(lparam);
    pack.Int(args.pCount1);
    pack.Int(args.pCount2);
    return pack.Ids(args.pIds1, args.pCount1) && pack.Ids(args.pIds2, args.pCount2);
}

// The key's members are only sent. The scalar and the vectors also become items, as the host may
// write them.
void PackPlayer(CPacker& pack, const void* wparam, const void* lparam) {
    if (wparam != nullptr) {
        const auto& key = *static_cast<const PlayerKeyArgs*>(wparam);
        if (pack.Pointer(key.pFirstList)) pack.Out().U8(*key.pFirstList);
        if (pack.Pointer(key.pId)) pack.Out().I32(*key.pId);
    }
    if (lparam == nullptr) return;
    const auto& data = *static_cast<const PlayerDataArgs*>(lparam);
    if (pack.Pointer(data.pScalar)) {
        PutDouble(pack.Out(), *data.pScalar);
        pack.Add(EAnswerItem::kDouble, data.pScalar);
    }
    for (IPCVector3D* vector : {data.pVec1, data.pVec2}) {
        if (!pack.Pointer(vector)) continue;
        PutVector(pack.Out(), *vector);
        pack.Add(EAnswerItem::kVector, vector);
    }
}

// One count gives the room of all three arrays. Each vector array has its own kept list, since its
// item points into that list.
bool PackFlags(CPacker& pack, const void* lparam) {
    if (lparam == nullptr) return true;
    const auto& args = *static_cast<const FlagListArgs*>(lparam);
    pack.Int(args.pCount);
    std::vector<IPCVector3D*>* kept = pack.Packed().m_vectors;
    return pack.Ids(args.pIds, args.pCount) && pack.Vectors(args.ppVec1, args.pCount, kept[0]) &&
           pack.Vectors(args.ppVec2, args.pCount, kept[1]);
}

// No items are added, so the answer to a log request carries nothing.
bool PackLog(CPacker& pack, const void* wparam) {
    if (wparam == nullptr) return true;
    const auto& log = *static_cast<const LogArgs*>(wparam);
    if (pack.Pointer(log.pKind)) pack.Out().I32(*log.pKind);
    return pack.Text(log.pszText);
}

bool PackSubmit(CPacker& pack, const void* wparam) {
    if (wparam == nullptr) return true;
    return pack.Text(static_cast<const SubmitPlanArgs*>(wparam)->pszText);
}

// Reads the answer item by item; writes it only when write is set. The
// answer is read twice, first without writing, so that one that does not
// fit writes nothing.
class CAnswerWalk {
public:
    CAnswerWalk(CPackedRequest& packed, CWireReader& answer, CPlayerTexts& texts, bool write)
        : m_packed(packed), m_answer(answer), m_texts(texts), m_write(write) {}

    // Stops at the first item after the reader has failed. A request without items leaves the
    // result to Complete alone.
    bool Run() {
        for (const CAnswerItem& item : m_packed.m_items) {
            if (!m_answer.Ok()) break;
            Item(item);
        }
        return m_answer.Complete();
    }

private:
    void Item(const CAnswerItem& item) {
        switch (item.m_kind) {
            case EAnswerItem::kSlot:
                return Slot(static_cast<const char**>(item.m_at));
            case EAnswerItem::kInt: {
                // Values are read in both passes and stored only in the second, so both consume
                // the same bytes.
                const std::int32_t value = m_answer.I32();
                if (m_write) *static_cast<std::int32_t*>(item.m_at) = value;
                return;
            }
            case EAnswerItem::kDouble: {
                const double value = TakeDouble(m_answer);
                if (m_write) *static_cast<double*>(item.m_at) = value;
                return;
            }
            case EAnswerItem::kVector:
                return Vector(static_cast<IPCVector3D*>(item.m_at));
            case EAnswerItem::kIds: {
                auto* ids = static_cast<std::int32_t*>(item.m_at);
                for (std::uint32_t i = 0; i < item.m_room && m_answer.Ok(); ++i) {
                    const std::int32_t id = m_answer.I32();
                    if (m_write) ids[i] = id;
                }
                return;
            }
            case EAnswerItem::kVectors: {
                auto* const* vectors = static_cast<IPCVector3D* const*>(item.m_at);
                for (std::uint32_t i = 0; i < item.m_room && m_answer.Ok(); ++i) {
                    // A null entry was packed without a vector, so nothing is read for it.
                    if (vectors[i] != nullptr) Vector(vectors[i]);
                }
                return;
            }
        }
    }

    void Vector(IPCVector3D* at) {
        IPCVector3D vector;
        TakeVector(m_answer, vector);
        if (!m_write) return;
        at->x = vector.x;
        at->y = vector.y;
        at->z = vector.z;
        at->tag = vector.tag;
    }

    // A text is handed over anew; an unchanged slot keeps a text handed over
    // in an answer so far of the same request.
    void Slot(const char** slot) {
        const std::uint8_t what = m_answer.U8();
        std::uint64_t token = 0;
        std::string text;
        if (what == kSlotText) {
            token = m_answer.U64();
            text = m_answer.Text(kMaxWireText);
            // Token 0 means "not a lent text" in PackPlanText, so a text cannot carry it.
            if (token == 0) m_answer.Fail();
        } else if (what != kSlotUnchanged && what != kSlotCleared) {
            m_answer.Fail();
        }
        if (!m_write || !m_answer.Ok()) return;
        const void* exchange = m_packed.m_exchange;
        // If an answer so far handed a text over and the whole answer says unchanged, noText is
        // false and a flag 1 call keeps its copy. Had none been handed over, the same answer gives
        // the copy back.
        const bool noText = what == kSlotCleared || (what == kSlotUnchanged && !m_packed.m_handedOver);
        // Giving back comes before HandOver, so it ends the earlier copy and not the new one.
        if (m_packed.m_acquire == 0 || (m_packed.m_acquire == 1 && noText)) m_texts.GiveBack(exchange);
        if (what == kSlotCleared) *slot = nullptr;
        if (what == kSlotText) {
            *slot = m_texts.HandOver(exchange, token, text);
            m_packed.m_handedOver = true;
        }
    }

    CPackedRequest& m_packed;
    CWireReader& m_answer;
    CPlayerTexts& m_texts;
    bool m_write;
};

}  // namespace

bool PackRequest(std::int32_t code, const void* wparam, const void* lparam, const CPlayerTexts& texts,
                 CWireWriter& out, CPackedRequest& packed) {
    // Drops the items, kept pointers and flags of an earlier request.
    packed = CPackedRequest();
    CPacker pack(out, packed);
    out.I32(code);
    pack.Pointer(wparam);
    pack.Pointer(lparam);
    switch (code) {
        case IPC_GET_ACTION_PLAN:
            PackPlanText(pack, wparam, lparam, texts);
            return true;
        case IPC_GET_STATE:
            if (lparam != nullptr) pack.Int(static_cast<const StateArgs*>(lparam)->pState);
            return true;
        case IPC_GET_PLAYER_IDS:
            return PackPlayerIds(pack, lparam);
        case IPC_GET_PLAYER:
            PackPlayer(pack, wparam, lparam);
            return true;
        case IPC_GET_FLAGS:
            return PackFlags(pack, lparam);
        case IPC_LOG:
            return PackLog(pack, wparam);
        case IPC_SUBMIT_PLAN:
            return PackSubmit(pack, wparam);
        // An unknown code sends just the code and the two pointers, and succeeds.
        default:
            return true;
    }
}

bool WriteAnswer(CPackedRequest& packed, CWireReader& answer, CPlayerTexts& texts) {
    // The trial reads from a copy, so the real reader still stands at the start for the writing
    // pass.
    CWireReader trial = answer;
    if (!CAnswerWalk(packed, trial, texts, false).Run()) {
        // The trial's failure marked only the copy; the caller's reader has to be failed as well.
        answer.Fail();
        return false;
    }
    return CAnswerWalk(packed, answer, texts, true).Run();
}
