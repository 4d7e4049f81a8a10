/*
 * Turns the JSON text of a scenario into a CScenario by walking the parsed document from the top
 * down. Each reader gets a value together with its JSON path and hands longer paths to the readers
 * below it, so an error can name the exact spot. The first value that does not fit throws
 * CScenarioError, which ParseScenario catches and turns into false and an error text. The caller's
 * scenario is assigned once the whole walk has succeeded, so a refused document leaves it as it
 * was. LoadScenario puts the file reading in front of this.
 */
#include "planhost/CScenario.h"

#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "hostkit/BytePosition.h"
#include "hostkit/ChangeText.h"
#include "hostkit/LosslessText.h"
#include "planhost/InputFile.h"
#include "planhost/StrictJson.h"
#include "planhost/Suggest.h"

namespace {

using nlohmann::json;

// Thrown while walking the document; carries the JSON path of the culprit.
struct CScenarioError {
    // Built up by the readers as they descend, such as "/cycles/0/state".
    std::string m_path;
    std::string m_what;
};

// Words the type for an error message. The integer test has to come first, because is_number() is
// true for integers too. Strings, booleans and null reach the last line and take the library's own
// type name.
std::string TypeName(const json& value) {
    if (value.is_number_integer()) return "an integer";
    if (value.is_number()) return "a number with a fraction";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return std::string("a ") + value.type_name();
}

[[noreturn]] void Fail(const std::string& path, const std::string& expected, const json& got) {
    throw CScenarioError{path, "expected " + expected + ", got " + TypeName(got)};
}

// Unknown members are refused so that a misspelt one is not silently a default.
void RequireObject(const json& value, const std::string& path, std::initializer_list<const char*> members) {
    // The document itself is walked with an empty path, which would leave the message without a
    // place, so it is shown as "/".
    if (!value.is_object()) Fail(path.empty() ? "/" : path, "an object", value);
    for (const auto& item : value.items()) {
        bool known = false;
        for (const char* member : members) known = known || item.key() == member;
        if (known) continue;
        // An empty result means there is no name to suggest, and the message then ends after
        // "unknown member".
        const std::string closest = ClosestName(item.key(), members);
        throw CScenarioError{path + "/" + item.key(),
                             "unknown member" + (closest.empty() ? "" : "; did you mean \"" + closest + "\"?")};
    }
}

// The pointer leads into object and is good only as long as object is. Null means the member is
// absent; a member written as null is found like any other and then fails its reader's type check.
const json* Member(const json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::int32_t ReadInt32(const json& value, const std::string& path) {
    if (!value.is_number_integer()) Fail(path, "an integer", value);
    // The parser keeps a non-negative literal as unsigned, so the two kinds are compared apart.
    // Read as signed, 18446744073709551615 would wrap to -1 and pass; compared as unsigned it is
    // refused, as is 3000000000.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                          : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) throw CScenarioError{path, "expected a 32-bit integer, got one out of range"};
    return value.get<std::int32_t>();
}

// Whole numbers are accepted here as well, so 3 and 3.0 both give 3.0.
double ReadDouble(const json& value, const std::string& path) {
    if (!value.is_number()) Fail(path, "a number", value);
    return value.get<double>();
}

const json& ReadArray(const json& value, const std::string& path) {
    if (!value.is_array()) Fail(path, "an array", value);
    return value;
}

// Each member is optional, and one left out keeps the default of CVectorData.
CVectorData ReadVector(const json& value, const std::string& path) {
    RequireObject(value, path, {"x", "y", "z", "tag"});
    CVectorData vector;
    if (const json* x = Member(value, "x")) vector.m_x = ReadDouble(*x, path + "/x");
    if (const json* y = Member(value, "y")) vector.m_y = ReadDouble(*y, path + "/y");
    if (const json* z = Member(value, "z")) vector.m_z = ReadDouble(*z, path + "/z");
    if (const json* tag = Member(value, "tag")) vector.m_tag = ReadInt32(*tag, path + "/tag");
    return vector;
}

// Unlike the other members of a player or flag, the id is required. A missing one is reported at
// the entry's own path, one of the wrong type at the path with "/id" added. Repeated ids are not
// looked for.
std::int32_t ReadId(const json& value, const std::string& path) {
    const json* id = Member(value, "id");
    if (id == nullptr) throw CScenarioError{path, "expected a member \"id\""};
    return ReadInt32(*id, path + "/id");
}

// A vector that is not given leaves its output argument untouched, so the caller's defaults stand.
void ReadVectors(const json& value, const std::string& path, CVectorData& vec1, CVectorData& vec2) {
    if (const json* v = Member(value, "vec1")) vec1 = ReadVector(*v, path + "/vec1");
    if (const json* v = Member(value, "vec2")) vec2 = ReadVector(*v, path + "/vec2");
}

// ReadCycle passes 0 as which for "players1" and 1 for "players2". Entries are added in the order
// of the file.
void ReadPlayers(const json& value, const std::string& path, int which, CHostWorld& world) {
    const json& list = ReadArray(value, path);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        RequireObject(list[i], at, {"id", "scalar", "vec1", "vec2"});
        CPlayerData player;
        player.m_id = ReadId(list[i], at);
        if (const json* s = Member(list[i], "scalar")) player.m_scalar = ReadDouble(*s, at + "/scalar");
        ReadVectors(list[i], at, player.m_vec1, player.m_vec2);
        world.AddPlayer(which, player);
    }
}

void ReadFlags(const json& value, const std::string& path, CHostWorld& world) {
    const json& list = ReadArray(value, path);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        RequireObject(list[i], at, {"id", "vec1", "vec2"});
        CFlagData flag;
        flag.m_id = ReadId(list[i], at);
        ReadVectors(list[i], at, flag.m_vec1, flag.m_vec2);
        world.AddFlag(flag);
    }
}

// Order and repeats are kept as written. An empty array gives an empty list, so the cycle sends
// neither message; that differs from leaving "send" out, where CCycle's default of both stays.
std::vector<EHostMessage> ReadSend(const json& value, const std::string& path) {
    std::vector<EHostMessage> send;
    const json& list = ReadArray(value, path);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        const std::string expected = "\"update_world\" or \"plan_action\"";
        if (!list[i].is_string()) Fail(at, expected, list[i]);
        // The string check above has to precede this: on another type get_ref throws the library's
        // own exception, which ParseScenario does not catch.
        const std::string& word = list[i].get_ref<const std::string&>();
        if (word == "update_world") {
            send.push_back(EHostMessage::kUpdateWorld);
        } else if (word == "plan_action") {
            send.push_back(EHostMessage::kPlanAction);
        } else {
            throw CScenarioError{at, "expected " + expected + ", got \"" + word + "\""};
        }
    }
    return send;
}

// World data in a cycle that never refreshes the world would be given and
// silently never asked for.
void RequireWorldIsSent(const json& value, const std::string& path, const CCycle& cycle) {
    for (const char* key : {"players1", "players2", "flags"}) {
        const json* v = Member(value, key);
        // An empty list holds nothing that could go unasked, so it is allowed in any cycle.
        if (v == nullptr || v->empty()) continue;
        for (const EHostMessage message : cycle.m_send) {
            // One update_world serves all three lists, so the remaining keys need no look.
            if (message == EHostMessage::kUpdateWorld) return;
        }
        throw CScenarioError{path + "/" + key, "world data in a cycle whose \"send\" has no \"update_world\""};
    }
}

CCycle ReadCycle(const json& value, const std::string& path) {
    RequireObject(value, path, {"state", "players1", "players2", "flags", "send"});
    CCycle cycle;
    if (const json* v = Member(value, "state")) cycle.m_state = ReadInt32(*v, path + "/state");
    if (const json* v = Member(value, "players1")) ReadPlayers(*v, path + "/players1", 0, cycle.m_world);
    if (const json* v = Member(value, "players2")) ReadPlayers(*v, path + "/players2", 1, cycle.m_world);
    if (const json* v = Member(value, "flags")) ReadFlags(*v, path + "/flags", cycle.m_world);
    if (const json* v = Member(value, "send")) cycle.m_send = ReadSend(*v, path + "/send");
    // Has to come after "send" is read, as it judges the final m_send; with "send" left out that
    // is the default, which includes kUpdateWorld.
    RequireWorldIsSent(value, path, cycle);
    return cycle;
}

CHostPlan ReadPlan(const json& value, const std::string& path) {
    CHostPlan plan;
    const json& list = ReadArray(value, path);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        std::string text;
        std::string why;
        if (!ReadLosslessText(list[i], text, why)) {
            // For an object the reader's own reason is more exact than the general type message
            // used for other values.
            if (list[i].is_object()) throw CScenarioError{at, why};
            Fail(at, "a skill text such as \"Kick(\\\"f\\\")\"", list[i]);
        }
        const CSkillParse parsed = ParseSkillText(text);
        if (!parsed.m_ok) {
            // The position counts within the skill text, not within the file, so the message
            // carries it beside the JSON path of the entry.
            throw CScenarioError{at, "at " + BytePosition(parsed.m_error.m_position) +
                                         " of the skill text: expected " + parsed.m_error.m_expected};
        }
        plan.Insert(-1, parsed.m_skill);
    }
    return plan;
}

// All three members are optional, so {} gives an empty plan and no cycles.
CScenario ReadScenario(const json& document) {
    RequireObject(document, "", {"description", "plan", "cycles"});
    CScenario scenario;
    if (const json* d = Member(document, "description")) {
        if (!d->is_string()) Fail("/description", "a string", *d);
        scenario.m_description = d->get<std::string>();
    }
    if (const json* plan = Member(document, "plan")) scenario.m_plan = ReadPlan(*plan, "/plan");
    if (const json* cycles = Member(document, "cycles")) {
        const json& list = ReadArray(*cycles, "/cycles");
        // The size was already bounded by the cap that ParseScenario gives the parser.
        scenario.m_cycles.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            scenario.m_cycles.push_back(ReadCycle(list[i], "/cycles/" + std::to_string(i)));
        }
    }
    return scenario;
}

}  // namespace

bool ParseScenario(const std::string& text, CScenario& scenario, std::string& error) {
    json document;
    const CArrayCap cycles{"cycles", kMaxCycles,
                           "more than " + std::to_string(kMaxCycles) +
                               " cycles, the most a scenario holds (--repeat plays its cycles again)"};
    if (!ParseStrictJson(text, document, error, &cycles)) return false;
    try {
        scenario = ReadScenario(document);
    } catch (const CScenarioError& e) {
        // Gives texts such as "/cycles/0/state: expected an integer, got a string".
        error = (e.m_path.empty() ? "/" : e.m_path) + ": " + e.m_what;
        return false;
    }
    return true;
}

bool LoadScenario(const std::string& path, CScenario& scenario, std::string& error) {
    std::string text;
    if (!ReadInputFile(path, kMaxScenarioBytes, "scenario file", text, error)) return false;
    // ParseScenario knows nothing of the file, so its errors get the path put in front here, while
    // those of ReadInputFile are passed on unchanged.
    if (!ParseScenario(text, scenario, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
