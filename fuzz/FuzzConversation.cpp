// A whole host conversation driven through the real IPCProcessMsg: messages
// in any order, and every answer the host gives taken from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/CFuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    CFuzzHost host(input);
    host.RunSession();
    return 0;
}
