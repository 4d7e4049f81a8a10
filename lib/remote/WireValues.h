// The values of the request wire that take more than one of Wire.h's words:
// a double as its bits, a vector as the members a host writes (x, y, z,
// tag), a pointer as its byte and the address as a key. The player's packer
// and the judge's stand-ins read and write them alike through these.
#ifndef SKILLPLANNER_LIB_REMOTE_WIREVALUES_H
#define SKILLPLANNER_LIB_REMOTE_WIREVALUES_H

#include <cstdint>
#include <cstring>

#include "remote/Wire.h"
#include "skillplanner/ipc.h"

inline void PutDouble(CWireWriter& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.U64(bits);
}

inline double TakeDouble(CWireReader& in) {
    const std::uint64_t bits = in.U64();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutVector(CWireWriter& out, const IPCVector3D& vector) {
    PutDouble(out, vector.x);
    PutDouble(out, vector.y);
    PutDouble(out, vector.z);
    out.I32(vector.tag);
}

// Only the members a host writes: the reserved bytes and the padding stay.
inline void TakeVector(CWireReader& in, IPCVector3D& vector) {
    vector.x = TakeDouble(in);
    vector.y = TakeDouble(in);
    vector.z = TakeDouble(in);
    vector.tag = in.I32();
}

// The bytes of a vector on the wire.
constexpr std::size_t kWireVectorBytes = 3 * 8 + 4;

inline std::uint64_t KeyOf(const void* pointer) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// True when pointer is set.
inline bool PutPointer(CWireWriter& out, const void* pointer) {
    out.Bool(pointer != nullptr);
    if (pointer != nullptr) out.U64(KeyOf(pointer));
    return pointer != nullptr;
}

// The plan text slot's value: null, the judge's token of a text it lent, or
// the address of anything else.
enum ESlotValue : std::uint8_t { kSlotNull = 0, kSlotToken = 1, kSlotForeign = 2 };
// What the host did with the slot, in the answer.
enum ESlotAnswer : std::uint8_t { kSlotUnchanged = 0, kSlotCleared = 1, kSlotText = 2 };

#endif  // SKILLPLANNER_LIB_REMOTE_WIREVALUES_H
