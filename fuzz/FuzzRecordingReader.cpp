// Arbitrary bytes as a recording, as they come and with every record's
// checks made to hold (else nearly every input stops at its first record's
// checksum, and the decoding behind it is never reached). The reader must
// end every file with an answer (finished, cut, capped, damaged or
// malformed) after at most one item per byte, never crash, hang or allocate
// without bound; where it ends lies in the file; and reading the same file
// again gives the same items and the same end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/Require.h"
#include "recording/RecordingFormat.h"
#include "recording/RecordingReader.h"

namespace {

struct CReadOutcome {
    bool m_opened = false;
    std::vector<int> m_items;  // kinds, with each message's request count
    ERecordingEnd m_end = ERecordingEnd::kCut;
    std::uint64_t m_offset = 0;
    std::int64_t m_message = 0;
    std::int64_t m_request = 0;
};

CReadOutcome Read(const std::string& path, std::size_t size) {
    CReadOutcome outcome;
    CRecordingReader reader;
    std::string error;
    outcome.m_opened = reader.Open(path, error);
    if (!outcome.m_opened) {
        Require(!error.empty());
        return outcome;
    }
    CRecordedMessage message;
    CRecordedForeign foreign;
    for (;;) {
        const auto next = reader.Next(message, foreign);
        if (next == CRecordingReader::ENext::kEnd) break;
        outcome.m_items.push_back(
            next == CRecordingReader::ENext::kMessage ? static_cast<int>(message.m_requests.size()) : -1);
        Require(outcome.m_items.size() <= size);
    }
    // Asked again, the end stays.
    Require(reader.Next(message, foreign) == CRecordingReader::ENext::kEnd);
    outcome.m_end = reader.End();
    outcome.m_offset = reader.EndOffset();
    outcome.m_message = reader.EndMessageNumber();
    outcome.m_request = reader.EndRequestNumber();
    Require(outcome.m_offset <= size);
    Require(outcome.m_message >= 1 && outcome.m_request >= 0);
    Require(!reader.EndText().empty());
    return outcome;
}

// Each record's header check and checksum set to what its bytes give.
void MakeChecksHold(std::vector<std::uint8_t>& bytes) {
    using namespace recording;
    std::size_t at = kFileHeaderBytes;
    while (at + kRecordHeaderBytes <= bytes.size()) {
        std::uint8_t* header = bytes.data() + at;
        const auto length = static_cast<std::uint16_t>(header[4] | header[5] << 8);
        if (bytes.size() - at - kRecordHeaderBytes < length) break;
        header[7] = HeaderCheck(length, header[6]);
        const std::uint32_t crc = ExtendCrc32c(0, header + kRecordHeaderBytes, length);
        for (int i = 0; i < 4; ++i) header[i] = static_cast<std::uint8_t>(crc >> (8 * i));
        at = (at + kRecordHeaderBytes + length + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
    }
}

// The reader reads files: each input goes to this one, removed at the end.
struct CInputFile {
    const std::string m_path = "/tmp/skillplanner-fuzz-recording-" + std::to_string(getpid());
    ~CInputFile() { std::remove(m_path.c_str()); }
};

void ReadTwice(const std::vector<std::uint8_t>& bytes) {
    static const CInputFile s_input;
    std::FILE* file = std::fopen(s_input.m_path.c_str(), "wb");
    Require(file != nullptr);
    Require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    std::fclose(file);
    const CReadOutcome first = Read(s_input.m_path, bytes.size());
    const CReadOutcome second = Read(s_input.m_path, bytes.size());
    Require(first.m_opened == second.m_opened && first.m_items == second.m_items &&
            first.m_end == second.m_end && first.m_offset == second.m_offset &&
            first.m_message == second.m_message && first.m_request == second.m_request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    ReadTwice(bytes);
    MakeChecksHold(bytes);
    ReadTwice(bytes);
    return 0;
}
