// One event of a host run: a message, a request or notification, a cycle's
// start, the plan after a cycle, a planning step without a submit, or a
// problem with the plug-in. An event is a name and a few members in a fixed
// order; its JSON line and its readable line are written from them on
// demand, once, through the kit's streaming writer, so that tracing builds no
// JSON objects.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_TRACEEVENT_H
#define SKILLPLANNER_TOOLS_PLANHOST_TRACEEVENT_H

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "hostkit/CJsonLineWriter.h"
#include "skillplanner/ipc.h"

// An event parsed back as JSON, for readers that walk its members (the
// report page).
using CTraceEvent = nlohmann::ordered_json;

// The event being traced. Texts, id arrays and flag records are referred to,
// not copied: they must stay valid until every sink has had the event, which
// holds for the records of the request being served.
class CTraceLine {
public:
    // Starts the next event, forgetting the last; the memory stays.
    void Begin(const char* name);
    void Int(std::string_view key, std::int64_t value);
    void Double(std::string_view key, double value);
    void Text(std::string_view key, std::string_view bytes);
    void Vector(std::string_view key, const IPCVector3D& vector);
    void Ids(std::string_view key, const std::int32_t* ids, std::int32_t count);
    void Flags(std::string_view key, const FlagListArgs& flags);

    bool Is(const char* name) const;
    // The integer member key, or 0 when there is none.
    std::int64_t IntOf(std::string_view key) const;

    // One JSON line, ASCII only and without its "\n", so that it is the same
    // byte for byte on every platform.
    std::string_view Json() const;
    // The same with its "\n", for a stream: one write per line.
    std::string_view JsonLine() const;
    // One readable line, without its "\n".
    const std::string& Readable() const;

private:
    enum class EKind { kInt, kDouble, kText, kVector, kIds, kFlags };
    struct CMember {
        std::string_view m_key;
        EKind m_kind = EKind::kInt;
        std::int64_t m_int = 0;
        double m_double = 0;
        std::string_view m_text;
        const IPCVector3D* m_vector = nullptr;
        const std::int32_t* m_ids = nullptr;
        const FlagListArgs* m_flags = nullptr;
    };
    // No event has more members than a player answer.
    static constexpr std::size_t kMaxMembers = 7;

    CMember& Add(std::string_view key, EKind kind);
    const CMember* Find(std::string_view key) const;
    void WriteReadableMembers(std::string& out, std::string_view skip) const;

    const char* m_name = "";
    std::array<CMember, kMaxMembers> m_members;
    std::size_t m_count = 0;
    mutable CJsonLineWriter m_json;
    mutable bool m_jsonWritten = false;
    mutable std::string m_readable;
    mutable bool m_readableWritten = false;
};

// Where the trace observer sends its events: a stream, a recording, the
// comparison with an expected trace, the report page.
class CTraceSink {
public:
    virtual ~CTraceSink() = default;
    virtual void Emit(const CTraceLine& event) = 0;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_TRACEEVENT_H
