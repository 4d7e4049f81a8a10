// recording_host: records a moving match against a plug-in
// (bench/CRecordingHost) for the replay's tests, and damages recordings as
// a disk or a stray write would.
//
//   recording_host PLUGIN OUT CYCLES [--foreign=CYCLE] [--cap=BYTES] [--no-destroy] [--die]
//     --foreign=CYCLE  record a request from a second thread before that cycle
//     --cap=BYTES      the writer's size cap
//     --no-destroy     end without IPC_DESTROY, the session closed at exit
//     --die            end without IPC_DESTROY and without closing the session
//   recording_host --flip FILE        damages the byte in the middle of FILE
//   recording_host --tear FILE BYTES  cuts BYTES from the end of FILE
//   recording_host --malform FILE     fills the body of the second events
//                                     record with bytes that do not decode,
//                                     its checksum made to match
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "bench/CRecordingHost.h"
#include "loader/CPluginLibrary.h"
#include "recording/RecordingFormat.h"

#if defined(_WIN32)
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace {

int Damage(const char* path, bool flip, long long bytes) {
    std::error_code error;
    const auto size = static_cast<long long>(std::filesystem::file_size(path, error));
    if (error) return 2;
    if (!flip) {
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size > bytes ? size - bytes : 0), error);
        return error ? 2 : 0;
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(size / 2);
    const int byte = file.get();
    file.seekp(size / 2);
    file.put(static_cast<char>(byte ^ 0x5a));
    return file ? 0 : 2;
}

// Records as RecordingFormat.h lays them out: an 8-byte header (crc,
// length, type, check) every 8 bytes after the file header.
int Malform(const char* path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::streamoff at = recording::kFileHeaderBytes;
    int events = 0;
    for (;;) {
        unsigned char header[recording::kRecordHeaderBytes];
        file.seekg(at);
        if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return 2;
        const std::uint16_t length = static_cast<std::uint16_t>(header[4] | header[5] << 8);
        const bool isEvents = (header[6] & ~recording::kRecordOpen) == recording::kRecordEvents;
        if (isEvents && ++events == 2) {
            const std::string body(length, '\xff');
            const std::uint32_t crc = recording::ExtendCrc32c(0, body.data(), body.size());
            for (int i = 0; i < 4; ++i) header[i] = static_cast<unsigned char>(crc >> (8 * i));
            file.seekp(at);
            file.write(reinterpret_cast<const char*>(header), sizeof header);
            file.write(body.data(), static_cast<std::streamsize>(body.size()));
            return file ? 0 : 2;
        }
        const std::streamoff next = at + static_cast<std::streamoff>(sizeof header) + length;
        at = (next + recording::kRecordAlignment - 1) / recording::kRecordAlignment * recording::kRecordAlignment;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--flip") return Damage(argv[2], true, 0);
    if (argc >= 3 && std::string(argv[1]) == "--malform") return Malform(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "--tear") return Damage(argv[2], false, std::atoll(argv[3]));
    if (argc < 4) {
        std::cerr << "usage: recording_host PLUGIN OUT CYCLES [--foreign=CYCLE] [--cap=BYTES] [--no-destroy] [--die]\n";
        return 2;
    }
    const long long cycles = std::atoll(argv[3]);
    long long foreignAt = -1;
    std::uint64_t cap = recording::kMaxRecordingBytes;
    bool destroy = true;
    bool die = false;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.rfind("--foreign=", 0) == 0) foreignAt = std::atoll(option.c_str() + 10);
        if (option.rfind("--cap=", 0) == 0) cap = std::strtoull(option.c_str() + 6, nullptr, 10);
        if (option == "--no-destroy") destroy = false;
        if (option == "--die") destroy = false, die = true;
    }
    std::string error;
    const std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(argv[1], error);
    if (!library) {
        std::cerr << "recording_host: " << error << '\n';
        return 2;
    }
    CRecordingHeader header;
    header.m_plugin = std::filesystem::absolute(argv[1]).string();
    header.m_pid = 4242;
    header.m_time = "2027-01-02T18:00:00Z";
    CRecordingWriter writer(cap);
    if (!writer.Open(argv[2], header, error)) {
        std::cerr << "recording_host: " << error << '\n';
        return 2;
    }
    CRecordingHost host(library->Entry(), &writer);
    host.Send(IPC_CREATE);
    host.Send(IPC_SET_CALLBACK);
    for (long long cycle = 1; cycle <= cycles; ++cycle) {
        if (cycle == foreignAt) host.RecordForeign();
        host.Send(IPC_UPDATE_WORLD);
        host.Send(IPC_PLAN_ACTION);
        host.Step();
    }
    if (die) _exit(0);  // as a host killed between messages: nothing closes the session
    if (destroy) host.Send(IPC_DESTROY);
    writer.Finish();
    return 0;
}
