#include "TraceEvent.h"

#include <cstdio>

namespace {

std::string Dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

// Control characters are escaped so that every event stays on one line.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string RenderValue(const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        std::string out = "{";
        for (const auto& item : value.items()) {
            if (out.size() > 1) out += ", ";
            out += item.key() + "=" + RenderValue(item.value());
        }
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i != 0) out += ", ";
            out += RenderValue(value[i]);
        }
        return out + "]";
    }
    return Dump(value);
}

// The members after "event" (and after those the caller already printed).
std::string RenderMembers(const CTraceEvent& event, std::initializer_list<const char*> skip) {
    std::string out;
    std::size_t left = event.size();
    for (const auto& item : event.items()) {
        --left;
        bool skipped = item.key() == "event";
        for (const char* name : skip) skipped = skipped || item.key() == name;
        if (skipped) continue;
        // A text at the end of the line needs no quotes to show where it ends.
        if (left == 0 && item.value().is_string() && !item.value().get_ref<const std::string&>().empty()) {
            out += " " + item.key() + ": " + Printable(item.value().get<std::string>());
        } else {
            out += " " + item.key() + "=" + RenderValue(item.value());
        }
    }
    return out;
}

std::string Hex(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(code));
    return text;
}

}  // namespace

CTraceEvent MakeEvent(const char* name) {
    CTraceEvent event = CTraceEvent::object();
    event["event"] = name;
    return event;
}

std::string EventToJson(const CTraceEvent& event) { return Dump(event); }

std::string EventToText(const CTraceEvent& event) {
    const std::string name = event.value("event", "");
    if (name == "cycle") return "cycle " + RenderValue(event["cycle"]) + RenderMembers(event, {"cycle"});
    if (name == "plan") {
        const int count = event.value("count", 0);
        return "  plan after cycle " + RenderValue(event["cycle"]) + " (" + std::to_string(count) +
               (count == 1 ? " skill): " : " skills): ") + Printable(event.value("text", ""));
    }
    if (name == "problem") return "  !! problem:" + RenderMembers(event, {});
    const int code = event.value("code", 0);
    const bool fromHost = code < 0x400;
    return std::string(fromHost ? "host -> " : "    plug-in -> ") + name + " (" + Hex(code) + ")" +
           RenderMembers(event, {"code"});
}
