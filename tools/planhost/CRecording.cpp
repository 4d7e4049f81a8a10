#include "CRecording.h"

#include <fstream>
#include <map>

#include "LosslessText.h"

namespace {

using json = nlohmann::ordered_json;

// A top-level message's requests with each {"same":N} replaced by the N
// requests at the same places of the last top-level message of its code;
// last keeps each code's. False when a run reaches past what that message
// had.
bool ExpandRepeats(json& message, std::map<std::int64_t, json>& last) {
    const json& msg = message["msg"];
    if (!msg.is_number_integer()) return true;
    json& before = last[msg.get<std::int64_t>()];
    json expanded = json::array();
    if (message.contains("requests") && message["requests"].is_array()) {
        for (json& request : message["requests"]) {
            const bool run = request.is_object() && request.size() == 1 && request.contains("same");
            if (!run) {
                expanded.push_back(std::move(request));
                continue;
            }
            const json& count = request["same"];
            const std::size_t left =
                before.is_array() && before.size() > expanded.size() ? before.size() - expanded.size() : 0;
            if (!count.is_number_integer() || count.get<std::int64_t>() < 1 ||
                count.get<std::int64_t>() > static_cast<std::int64_t>(left)) {
                return false;
            }
            for (std::int64_t k = count.get<std::int64_t>(); k > 0; --k) expanded.push_back(before[expanded.size()]);
        }
        message["requests"] = expanded;
    }
    before = std::move(expanded);
    return true;
}

// What the replay reads of a message: an integer "msg"; "requests", where
// there are any, an array of requests, each with its plug-in side ("in") and
// the messages the host sent from inside its answer ("nested") an array of
// messages like this one.
bool IsRecordedMessage(const json& message) {
    if (!message.is_object() || !message.contains("msg") || !message["msg"].is_number_integer()) return false;
    if (!message.contains("requests")) return true;
    const json& requests = message["requests"];
    if (!requests.is_array()) return false;
    for (const json& request : requests) {
        if (!request.is_object() || !request.contains("in") || !request["in"].is_object()) return false;
        if (!request.contains("nested")) continue;
        const json& nested = request["nested"];
        if (!nested.is_array()) return false;
        for (const json& inner : nested) {
            if (!IsRecordedMessage(inner)) return false;
        }
    }
    return true;
}

}  // namespace

bool ReadRecording(const std::string& path, CRecording& recording, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the recording";
        return false;
    }
    std::string line;
    long long number = 0;
    bool header = false;
    std::map<std::int64_t, json> lastOfCode;
    while (std::getline(in, line)) {
        ++number;
        const bool last = in.eof();  // no "\n" after it: the write was cut
        // The room that a killed host's recording had not yet written.
        if (last && header && line.find_first_not_of('\0') == std::string::npos) break;
        nlohmann::ordered_json value = nlohmann::ordered_json::parse(line, nullptr, false);
        if (value.is_discarded() || !value.is_object()) {
            if (last && header) {
                recording.m_cut = true;
                break;
            }
            error = path + ": line " + std::to_string(number) + " is not a recording line";
            return false;
        }
        if (!header) {
            const int version = value.value("version", 0);
            if (value.value("recording", "") != "skillplanner-layer" || (version != 2 && version != 3) ||
                !value.contains("plugin") || !ReadLosslessText(value["plugin"], recording.m_plugin, error)) {
                error = path + ": not a recording of skillplanner-layer version 2 or 3";
                return false;
            }
            header = true;
            continue;
        }
        if (value.contains("capped")) {
            recording.m_capped = true;
            break;
        }
        if (!value.contains("msg")) continue;
        if (!ExpandRepeats(value, lastOfCode)) {
            error = path + ": line " + std::to_string(number) + " repeats requests its message did not have before";
            return false;
        }
        if (!IsRecordedMessage(value)) {
            error = path + ": line " + std::to_string(number) + " is not a recording line";
            return false;
        }
        recording.m_messages.push_back(std::move(value));
    }
    if (!header) {
        error = path + ": an empty recording";
        return false;
    }
    return true;
}
