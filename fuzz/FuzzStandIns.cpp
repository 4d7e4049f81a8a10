// Arbitrary frames, as a damaged channel or a player written to deceive
// delivers them, into the judge's stand-ins and, those they take, through a
// real host's session and answers: each is refused or served without a fault
// (the sanitizers watch the memory, libFuzzer's limits the allocations), and
// every frame taken gets its answer.
//
// The input: a byte (its lowest bit: the host's message, IPC_PLAN_ACTION or
// IPC_UPDATE_WORLD), then frames, each a 32-bit little-endian length and its
// bytes (make_stand_in_seeds writes the round trip's in that form).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/Require.h"
#include "remote/Wire.h"
#include "skillplanner/ipc.h"
#include "tests/remote/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CWireReader input(reinterpret_cast<const char*>(data), size);
    const std::int32_t message = (input.U8() & 1) != 0 ? IPC_UPDATE_WORLD : IPC_PLAN_ACTION;
    std::vector<std::string> frames;
    while (input.Ok() && !input.Complete()) {
        std::string frame = input.Text(size);
        if (input.Ok()) frames.push_back(std::move(frame));
    }
    Require(ServeFrames(frames, message).m_unanswered == 0);
    return 0;
}
