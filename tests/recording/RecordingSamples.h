// Sessions for the recording's tests: random ones (seeded, so a failure is
// reproduced by its seed) with nested messages, NaN payloads, texts of any
// bytes, repeated and changing worlds and foreign traffic; and a text of
// every value of a message, so that two compare field by field and a
// difference shows where.
#ifndef SKILLPLANNER_TESTS_RECORDING_RECORDINGSAMPLES_H
#define SKILLPLANNER_TESTS_RECORDING_RECORDINGSAMPLES_H

#include <cstdint>
#include <string>
#include <vector>

#include "recording/RecordedSession.h"
#include "recording/RecordingReader.h"
#include "recording/RecordingWriter.h"

// A top-level message or a foreign item, in the order written.
struct CSessionItem {
    bool m_isForeign = false;
    CRecordedMessage m_message;
    CRecordedForeign m_foreign;
};

std::string Dump(const CRecordedMessage& message);
std::string Dump(const CSessionItem& item);

CRecordingHeader SampleHeader();
std::vector<CSessionItem> RandomSession(std::uint32_t seed, int items);

// Told to the writer as the layer tells it.
void WriteItem(CRecordingWriter& writer, const CSessionItem& item);
// A file name in the tests' temporary directory, removed if it exists.
std::string FreshPath(const std::string& name);
bool WriteSession(const std::string& path, const std::vector<CSessionItem>& items);

struct CReadBack {
    bool m_opened = false;
    std::string m_error;
    CRecordingHeader m_header;
    std::vector<CSessionItem> m_items;
    ERecordingEnd m_end = ERecordingEnd::kCut;
    std::int64_t m_endMessage = 0;
    std::int64_t m_endRequest = 0;
    std::uint64_t m_endOffset = 0;
};
CReadBack ReadSession(const std::string& path);

std::string FileBytes(const std::string& path);
void PutFileBytes(const std::string& path, const std::string& bytes);

#endif  // SKILLPLANNER_TESTS_RECORDING_RECORDINGSAMPLES_H
