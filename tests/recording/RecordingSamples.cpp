/*
 * Builds random sessions from a seed, tells them to a CRecordingWriter, reads a file back through
 * CRecordingReader and turns messages into text, so that a test can compare what went in with what
 * came out. Generation runs from the session down: items hold messages, messages hold requests,
 * and a request may hold messages again. The dump and the write walk that same tree. One random
 * engine feeds every choice, and the last top-level message of each code is kept so that later
 * ones can repeat it slightly changed. A path comes from FreshPath before writing, since the
 * writer refuses a file that exists.
 */
#include "tests/recording/RecordingSamples.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

// Printable ASCII stays as it is, while quotes, backslashes and other bytes become hex, so byte
// 0x0A prints as \xa. The loop takes unsigned char because a negative char would print as a long
// run of f digits. The switch back to decimal matters: hex stays set on a stream and would change
// the numbers printed next.
void DumpText(std::ostream& out, const std::string& text) {
    out << '"';
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out << c;
        else
            out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
    out << '"';
}

// Prints the raw bits in hex instead of floating-point values, so two NaNs with different
// payloads, or 0 and -0, give different text.
void DumpVector(std::ostream& out, const CRecordedVector& vector) {
    out << "(" << vector.m_null << std::hex;
    for (std::uint64_t bits : vector.m_bits) out << " " << bits;
    out << std::dec << " tag " << vector.m_tag << ")";
}

// Declared ahead because requests and messages nest in each other, and so do their dumps.
void DumpMessage(std::ostringstream& out, const CRecordedMessage& message, int depth);

void DumpRequest(std::ostringstream& out, const CRecordedRequest& request, int depth) {
    const CRecordedPluginSide& in = request.m_in;
    const CRecordedHostSide& o = request.m_out;
    // The flag is a uint8_t, which a stream would print as a character; int{} makes it a number.
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "request code " << in.m_code
        << " readable " << in.m_readable << " flag " << int{in.m_flag} << " id " << in.m_id << " kind "
        << in.m_kind << " text ";
    DumpText(out, in.m_text);
    out << " countsOnly " << in.m_countsOnly << " presented " << in.m_presented[0] << "," << in.m_presented[1]
        << " breaches";
    for (const auto& breach : in.m_breaches) DumpText(out << ' ', breach);
    out << " | answered " << request.m_answered << " present " << o.m_present << " textNull " << o.m_textNull
        << " text ";
    DumpText(out, o.m_text);
    out << " state " << o.m_state << " counts " << o.m_counts[0] << "," << o.m_counts[1] << " ids";
    // The lists are printed at their own length, apart from the counts, because the two are drawn
    // independently and may disagree.
    for (const auto& ids : o.m_ids) {
        out << " [";
        for (auto id : ids) out << id << ' ';
        out << "]";
    }
    out << " scalar " << std::hex << o.m_scalar << std::dec;
    DumpVector(out, o.m_vectors[0]);
    DumpVector(out, o.m_vectors[1]);
    for (const auto& vectors : o.m_flagVectors) {
        out << " [";
        for (const auto& vector : vectors) DumpVector(out, vector);
        out << "]";
    }
    out << "\n";
    for (const auto& nested : request.m_nested) DumpMessage(out, nested, depth + 1);
}

void DumpMessage(std::ostringstream& out, const CRecordedMessage& message, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "message " << message.m_code << " args "
        << message.m_args << " returned " << message.m_returned << " reply " << message.m_hasReply << " "
        << message.m_reply << " breaches";
    for (const auto& breach : message.m_breaches) DumpText(out << ' ', breach);
    out << " tally";
    for (const auto& [breach, count] : message.m_tally) {
        DumpText(out << ' ', breach);
        out << "=" << count;
    }
    out << "\n";
    for (const auto& request : message.m_requests) DumpRequest(out, request, depth + 1);
}

// Each draw advances the one engine, so adding, removing or reordering a draw changes everything
// after it for the same seed. A seed noted from a failure reproduces it only while the draws stay
// as they were.
class CRandomSession {
public:
    explicit CRandomSession(std::uint32_t seed) : m_random(seed) {}
    std::vector<CSessionItem> Make(int items);

private:
    // Gives 0 to n - 1. n must be at least 1, since 0 would wrap the upper bound to the largest
    // 32-bit value.
    std::uint32_t Below(std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(m_random);
    }
    bool Chance(int percent) { return Below(100) < static_cast<std::uint32_t>(percent); }
    std::int32_t Int() { return static_cast<std::int32_t>(m_random()); }
    // The high half is widened before the shift, as a 32-bit value can't be shifted by 32.
    std::uint64_t Bits() { return std::uint64_t{m_random()} << 32 | m_random(); }
    std::uint64_t Double(std::uint64_t previous);
    std::string Text(const std::string& previous);
    void Request(CRecordedRequest& request, int depth);
    void Mutate(CRecordedRequest& request);
    CRecordedMessage Message(int depth);

    std::mt19937 m_random;
    std::map<std::int32_t, CRecordedMessage> m_last;  // the world repeated, per code
};

// Works on bit patterns throughout, so no value passes through a floating-point register that
// might quiet a signalling NaN. One draw in four takes a special value, one takes random bits, and
// the other two move the previous pattern by -524288 to 524287 as an integer, which touches mainly
// the low bits. The unsigned sum may wrap: 0 moved by -1 becomes all ones.
std::uint64_t CRandomSession::Double(std::uint64_t previous) {
    static const std::uint64_t kSpecial[] = {
        0x7FF8000000000000u,  // quiet NaN
        0x7FF0000000000001u,  // signalling NaNs, with payloads
        0x7FF4000000000000u, 0xFFF0000000DEAD00u,
        0x7FFFFFFFFFFFFFFFu,                       // quiet NaN, every payload bit
        0x8000000000000000u,                       // -0
        0x7FF0000000000000u, 0xFFF0000000000000u,  // infinities
        0x0000000000000001u,                       // the least subnormal
        0x3FF0000000000000u, 0,
    };
    switch (Below(4)) {
        case 0:
            return kSpecial[Below(sizeof kSpecial / sizeof kSpecial[0])];
        case 1:
            return Bits();
        default:
            return previous +
                   static_cast<std::uint64_t>(static_cast<std::int64_t>(Below(1 << 20)) - (1 << 19));
    }
}

// An empty previous text gives a new one. The bytes drawn are 1 to 255, so no text holds a NUL.
std::string CRandomSession::Text(const std::string& previous) {
    std::string text;
    if (!previous.empty() && Chance(60)) {  // a change of the last one
        text = previous;
        const std::size_t at = Below(static_cast<std::uint32_t>(text.size() + 1));
        // The position may equal the size, which erase accepts. With 10 bytes, position 8 and 5 to
        // erase, only the last 2 go, and the insertion then lands at the new end.
        text.erase(at, Below(8));
        text.insert(std::min(at, text.size()), Below(6), static_cast<char>(1 + Below(255)));
        return text;
    }
    static const std::size_t kLengths[] = {0, 1, 7, 40, 300};
    std::size_t length = kLengths[Below(5)];
    if (Below(400) == 0) length = 70000 + Below(100000);  // longer than a record
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(1 + Below(255)));
    return text;
}

// Overwrites every field it draws. Most values fall in a small range and the rest are any 32-bit
// number, so both the common case and the extremes are written.
void CRandomSession::Request(CRecordedRequest& request, int depth) {
    CRecordedPluginSide& in = request.m_in;
    CRecordedHostSide& out = request.m_out;
    static const std::int32_t kCodes[] = {0x401, 0x402, 0x406, 0x407, 0x408, 0x801, 0x803};
    in.m_code = Chance(95) ? kCodes[Below(7)] : Int();
    in.m_readable = Chance(90);
    in.m_flag = static_cast<std::uint8_t>(Chance(80) ? Below(2) : Below(256));
    in.m_id = Chance(80) ? static_cast<std::int32_t>(Below(30)) : Int();
    in.m_kind = Chance(90) ? 2 : Int();
    in.m_text = Text("");
    in.m_countsOnly = Chance(30);
    in.m_presented[0] = static_cast<std::int32_t>(Below(20));
    in.m_presented[1] = Chance(90) ? static_cast<std::int32_t>(Below(20)) : Int();
    in.m_breaches.clear();
    for (std::uint32_t i = Chance(80) ? 0 : Below(3); i > 0; --i) in.m_breaches.push_back(Text(""));
    out.m_present = Chance(90);
    out.m_textNull = Chance(10);
    out.m_text = Text("");
    out.m_state = static_cast<std::int32_t>(Below(4));
    for (int list = 0; list < 2; ++list) {
        out.m_counts[list] = Chance(90) ? static_cast<std::int32_t>(Below(12)) : Int();
        out.m_ids[list].resize(Below(13));
        for (auto& id : out.m_ids[list]) id = Chance(90) ? static_cast<std::int32_t>(Below(200)) : Int();
        out.m_vectors[list].m_null = Chance(10);
        for (auto& bits : out.m_vectors[list].m_bits) bits = Double(0x4049000000000000u);
        out.m_vectors[list].m_tag = Chance(90) ? 1 : Int();
        out.m_flagVectors[list].resize(Below(6));
        for (auto& vector : out.m_flagVectors[list]) {
            vector.m_null = Chance(5);
            for (auto& bits : vector.m_bits) bits = Double(0x4040000000000000u);
            vector.m_tag = Chance(90) ? 1 : Int();
        }
    }
    out.m_scalar = Double(0x3FF0000000000000u);
    // WriteMessage ends every request it tells, so an unanswered one would not come back equal.
    // Make clears this only in foreign messages, which are handed over whole.
    request.m_answered = true;
    request.m_nested.clear();
    // Ends the recursion: a request at depth 3 holds no messages, and one above it holds at most
    // two.
    if (depth < 3 && Chance(8))
        for (std::uint32_t i = 1 + Below(2); i > 0; --i) request.m_nested.push_back(Message(depth + 1));
}

// A repeated world: most values stay, some move a little, a few jump.
void CRandomSession::Mutate(CRecordedRequest& request) {
    CRecordedHostSide& out = request.m_out;
    out.m_scalar = Double(out.m_scalar);
    for (auto& vector : out.m_vectors)
        for (auto& bits : vector.m_bits)
            if (Chance(70)) bits = Double(bits);
    for (auto& vectors : out.m_flagVectors)
        for (auto& vector : vectors)
            if (Chance(20)) vector.m_bits[0] = Double(vector.m_bits[0]);
    if (Chance(30)) out.m_text = Text(out.m_text);
    if (Chance(10)) request.m_in.m_text = Text(request.m_in.m_text);
    if (Chance(5)) out.m_ids[0].push_back(static_cast<std::int32_t>(Below(100)));
    if (Chance(5)) out.m_state = static_cast<std::int32_t>(Below(4));
    if (Chance(3)) request.m_in.m_breaches.push_back(Text(""));
    // Nested messages are dropped from a repeated request, and only a newly filled one gets them.
    request.m_nested.clear();
}

// Only depth 0 reads or replaces m_last. Nested and foreign messages are made from scratch and
// leave the repeated world alone.
CRecordedMessage CRandomSession::Message(int depth) {
    static const std::int32_t kCodes[] = {0x101, 0x102, 0x103, 0x201, 0x202};
    const std::int32_t code = Chance(95) ? kCodes[Below(5)] : Int();
    CRecordedMessage message;
    auto last = m_last.find(code);
    if (depth == 0 && last != m_last.end() && Chance(80)) {
        message = last->second;
        for (auto& request : message.m_requests) Mutate(request);
        // Grows by 0 to 2 empty requests, then perhaps drops the last. From 4 requests, adding 2
        // and dropping 1 leaves 5, the fifth still to be filled by the loop below, which knows it
        // by its code 0.
        if (Chance(10)) message.m_requests.resize(message.m_requests.size() + Below(3));
        if (Chance(10) && !message.m_requests.empty()) message.m_requests.pop_back();
        for (auto& request : message.m_requests)
            if (request.m_in.m_code == 0) Request(request, depth);
    } else {
        message.m_code = code;
        message.m_args = static_cast<int>(Below(4)) - 1;
        message.m_requests.resize(Chance(20) ? 30 : Below(6));
        for (auto& request : message.m_requests) Request(request, depth);
    }
    message.m_hasReply = Chance(10);
    // The dump prints the reply even when there is none, so it stays at 0 then.
    message.m_reply = message.m_hasReply ? 3 : 0;
    message.m_breaches.clear();
    message.m_tally.clear();
    if (Chance(10)) {
        message.m_breaches.push_back(Text(""));
        message.m_tally.emplace_back(Text(""), static_cast<long long>(Bits()));
    }
    message.m_returned = true;
    // Stored after the changes, so they add up: the next repeat starts from this message, not from
    // the first of its code.
    if (depth == 0) m_last[code] = message;
    return message;
}

std::vector<CSessionItem> CRandomSession::Make(int items) {
    std::vector<CSessionItem> session;
    for (int i = 0; i < items; ++i) {
        CSessionItem item;
        if (Chance(5)) {
            item.m_isForeign = true;
            item.m_foreign.m_thread = 2 + Below(3);
            item.m_foreign.m_isMessage = Chance(50);
            if (item.m_foreign.m_isMessage) {
                // Depth 1 keeps foreign traffic out of m_last.
                item.m_foreign.m_message = Message(1);
                item.m_foreign.m_message.m_returned = Chance(80);
                if (!item.m_foreign.m_message.m_requests.empty())
                    item.m_foreign.m_message.m_requests.back().m_answered = Chance(50);
            } else {
                Request(item.m_foreign.m_request, 1);
            }
        } else {
            item.m_message = Message(0);
        }
        session.push_back(std::move(item));
    }
    return session;
}

// Makes the writer's calls in the order a live session would. A request with nothing nested needs
// only EndRequest; BeginRequest is called first when messages must be placed inside it.
void WriteMessage(CRecordingWriter& writer, const CRecordedMessage& message) {
    writer.BeginMessage(message.m_code, message.m_args);
    for (const CRecordedRequest& request : message.m_requests) {
        if (!request.m_nested.empty()) {
            writer.BeginRequest(request.m_in);
            for (const CRecordedMessage& nested : request.m_nested) WriteMessage(writer, nested);
        }
        writer.EndRequest(request.m_in, request.m_out);
    }
    writer.EndMessage(message);
}

}  // namespace

std::string Dump(const CRecordedMessage& message) {
    std::ostringstream out;
    DumpMessage(out, message, 0);
    return out.str();
}

std::string Dump(const CSessionItem& item) {
    if (!item.m_isForeign) return Dump(item.m_message);
    std::ostringstream out;
    out << "foreign thread " << item.m_foreign.m_thread << "\n";
    if (item.m_foreign.m_isMessage)
        DumpMessage(out, item.m_foreign.m_message, 1);
    else
        DumpRequest(out, item.m_foreign.m_request, 1);
    return out.str();
}

CRecordingHeader SampleHeader() {
    CRecordingHeader header;
    header.m_plugin = "/opt/game/plug-ins/skillplanner-real.so";
    header.m_pid = 4242;
    header.m_time = "2027-01-02T18:00:00Z";
    return header;
}

// Items are drawn one after another, so a shorter session is the start of a longer one with the
// same seed.
std::vector<CSessionItem> RandomSession(std::uint32_t seed, int items) {
    return CRandomSession(seed).Make(items);
}

void WriteItem(CRecordingWriter& writer, const CSessionItem& item) {
    if (item.m_isForeign)
        writer.Foreign(item.m_foreign);
    else
        WriteMessage(writer, item.m_message);
}

namespace {

long CurrentProcessId() {
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

}  // namespace

std::string FreshPath(const std::string& name) {
    // The process's id in the name: the same tests may run at once from
    // several build trees (the legs, or two checkouts), all in one temp dir.
    const std::string path =
        ::testing::TempDir() + "recording-test-" + std::to_string(CurrentProcessId()) + "-" + name;
    // The result is ignored, since usually there is nothing to remove. A second call with the same
    // name deletes the file the first one led to.
    std::remove(path.c_str());
    return path;
}

// Reports a failed open with ADD_FAILURE, because the ASSERT macros return without a value and
// don't compile in a function that returns bool.
bool WriteSession(const std::string& path, const std::vector<CSessionItem>& items) {
    CRecordingWriter writer;
    std::string error;
    if (!writer.Open(path, SampleHeader(), error)) {
        ADD_FAILURE() << error;
        return false;
    }
    for (const CSessionItem& item : items) WriteItem(writer, item);
    writer.Finish();
    return true;
}

// If the open fails, only the error is filled and the rest keeps its defaults, so callers check
// m_opened first. The end and its position are asked for after Next has returned kEnd.
CReadBack ReadSession(const std::string& path) {
    CReadBack back;
    CRecordingReader reader;
    back.m_opened = reader.Open(path, back.m_error);
    if (!back.m_opened) return back;
    back.m_header = reader.Header();
    for (;;) {
        // A new item each turn, as the last one was moved from. Next is given both targets, and
        // its result tells which one to use.
        CSessionItem item;
        const auto next = reader.Next(item.m_message, item.m_foreign);
        if (next == CRecordingReader::ENext::kEnd) break;
        item.m_isForeign = next == CRecordingReader::ENext::kForeign;
        back.m_items.push_back(std::move(item));
    }
    back.m_end = reader.End();
    back.m_endMessage = reader.EndMessageNumber();
    back.m_endRequest = reader.EndRequestNumber();
    back.m_endOffset = reader.EndOffset();
    return back;
}

// Binary mode keeps Windows from translating line ends. A file that can't be opened gives an empty
// string, the same as an empty file.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void PutFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
