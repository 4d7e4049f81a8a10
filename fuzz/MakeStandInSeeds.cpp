// Writes the stand-ins' fuzz target its seed corpus: the frames of each round
// trip case as the player packs them, so that the seeds are always of the
// wire as written.
//   make_stand_in_seeds DIRECTORY
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "remote/Wire.h"
#include "skillplanner/ipc.h"
#include "tests/remote/RoundTrip.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_stand_in_seeds DIRECTORY\n");
        return 2;
    }
    for (const CCase& test : RoundTripCases()) {
        const CRunResult run = PlayCase(test, EWay::kWire);
        CWireWriter seed;
        seed.U8(test.m_messages.front() == IPC_UPDATE_WORLD ? 1 : 0);
        for (const auto& exchange : run.m_frames) seed.Text(exchange.first);
        std::string name;
        for (const char* c = test.m_name; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
        }
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out << seed.Frame();
        if (!out) {
            std::fprintf(stderr, "make_stand_in_seeds: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
