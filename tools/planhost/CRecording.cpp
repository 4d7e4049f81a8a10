#include "CRecording.h"

#include <fstream>

#include "LosslessText.h"

bool ReadRecording(const std::string& path, CRecording& recording, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the recording";
        return false;
    }
    std::string line;
    long long number = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++number;
        const bool last = in.eof();  // no "\n" after it: the write was cut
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
            if (value.value("recording", "") != "skillplanner-layer" || value.value("version", 0) != 2 ||
                !value.contains("plugin") || !ReadLosslessText(value["plugin"], recording.m_plugin, error)) {
                error = path + ": not a recording of skillplanner-layer version 2";
                return false;
            }
            header = true;
            continue;
        }
        if (value.contains("capped")) {
            recording.m_capped = true;
            break;
        }
        if (value.contains("msg")) recording.m_messages.push_back(std::move(value));
    }
    if (!header) {
        error = path + ": an empty recording";
        return false;
    }
    return true;
}
