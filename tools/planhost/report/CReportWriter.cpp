/*
 * Renders the collected model as one HTML page: Write goes through the header, the start, the
 * drawn cycles and the end, and the helpers turn events, plans, change texts and differences into
 * markup. Html, Code, Member, Point, IdList and Describe return finished HTML, which must not be
 * escaped again, while Json and CommandText return plain text, which must be. Lists are cut to a
 * cap and WriteHidden states what was left out. Rendering changes nothing in the model, so the
 * model has to be complete before Write is called.
 */
#include "planhost/report/CReportWriter.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "hostkit/BytePosition.h"
#include "hostkit/ChangeText.h"
#include "planhost/EscapeForTerminal.h"
#include "planhost/report/FieldView.h"
#include "planhost/report/HtmlText.h"
#include "planhost/report/PlanChange.h"
#include "planhost/report/ReportStyle.h"

namespace {

std::string Json(const CTraceEvent& value) {
    return value.dump(-1, ' ', true, CTraceEvent::error_handler_t::replace);
}

// A string is shown without JSON quotes, other values as their JSON text: "a" becomes a, 5 stays 5
// and null is shown as null.
std::string Html(const CTraceEvent& value) {
    return EscapeHtml(value.is_string() ? value.get<std::string>() : Json(value));
}

std::string Code(const std::string& text) { return "<code>" + EscapeHtml(text) + "</code>"; }

// contains has to come first: operator[] on a const object must not be asked for a key that is
// missing. A value that is no object contains no key, so it gives ? too.
std::string Member(const CTraceEvent& event, const char* key) {
    return event.contains(key) ? Html(event[key]) : std::string("?");
}

// A vector as "(x, y)", the part that the field view draws.
std::string Point(const CTraceEvent& vector) {
    // Callers pass null for a vector the event lacks; it is then shown as null instead of as a
    // point with two question marks.
    if (!vector.is_object()) return Html(vector);
    return "(" + Member(vector, "x") + ", " + Member(vector, "y") + ")";
}

// [3, 5] gives "3, 5" and an empty array "none". A value that is not an array, such as the null
// passed for a missing member, is shown as it is.
std::string IdList(const CTraceEvent& ids) {
    if (!ids.is_array()) return Html(ids);
    if (ids.empty()) return "none";
    std::string out;
    for (const CTraceEvent& id : ids) out += (out.empty() ? "" : ", ") + Html(id);
    return out;
}

// The members that the summaries below do not name.
std::string OtherMembers(const CTraceEvent& event, std::initializer_list<const char*> named) {
    std::string out;
    for (const auto& item : event.items()) {
        // The event's name and code are left out of the listing in every case; a summary that
        // wants the code must name it itself.
        bool skip = item.key() == "event" || item.key() == "code";
        for (const char* key : named) skip = skip || item.key() == key;
        if (skip) continue;
        out += " <span class=\"kv\">" + EscapeHtml(item.key()) + "</span> " +
               (item.value().is_string() ? Code(item.value().get<std::string>()) : Html(item.value()));
    }
    return out;
}

// Chooses a summary by the event's name and returns it as HTML; names without a branch get all
// their members listed. WriteHeader also uses the result as the key that merges recurring
// problems, so a change to the problem branch changes which problems count as the same.
std::string Describe(const CTraceEvent& event) {
    const std::string name = TextOf(event, "event");
    if (name == "IPC_CREATE") return "reply " + Member(event, "reply") + OtherMembers(event, {"reply"});
    if (name == "IPC_GET_ACTION_PLAN") {
        // Only an acquire equal to 0 is the giving back. A missing one is read as null, which does
        // not equal 0.
        if (event.value("acquire", CTraceEvent()) == 0) return "flag 0: the plan text is given back";
        return "flag 1: handed the plan text " + Code(TextOf(event, "text")) +
               OtherMembers(event, {"acquire", "text"});
    }
    if (name == "IPC_GET_STATE") return "answered state " + Member(event, "state");
    if (name == "IPC_GET_PLAYER_IDS") {
        // The event comes in two shapes, one with counts and one with ids; the presence of count1
        // tells them apart.
        if (event.contains("count1")) {
            return "counts: list 1 has " + Member(event, "count1") + ", list 2 has " + Member(event, "count2");
        }
        return "ids: list 1: " + IdList(event.value("ids1", CTraceEvent())) +
               "; list 2: " + IdList(event.value("ids2", CTraceEvent()));
    }
    if (name == "IPC_GET_PLAYER") {
        return "list " + Member(event, "list") + ", id " + Member(event, "id") + ": scalar " +
               Member(event, "scalar") + ", vec1 " + Point(event.value("vec1", CTraceEvent())) + ", vec2 " +
               Point(event.value("vec2", CTraceEvent()));
    }
    if (name == "IPC_GET_FLAGS") {
        if (event.contains("count")) return "count " + Member(event, "count");
        CTraceEvent ids = CTraceEvent::array();
        const CTraceEvent flags = event.value("flags", CTraceEvent::array());
        // Only the ids of the flag records are listed: records with ids 7 and 9 give "flags: 7,
        // 9". An entry that is not an object is shown as it stands, and an object without an id as
        // null.
        for (const CTraceEvent& flag : flags) ids.push_back(flag.is_object() ? flag.value("id", CTraceEvent()) : flag);
        return "flags: " + IdList(ids);
    }
    if (name == "IPC_LOG") return "kind " + Member(event, "kind") + ": " + Code(TextOf(event, "text"));
    if (name == "IPC_SUBMIT_PLAN") {
        const std::string text = TextOf(event, "text");
        return text.empty() ? std::string("the empty change text: no change") : "change text " + Code(text);
    }
    if (name == "problem") {
        // A problem is headed by its request when it has one, otherwise by its code, which shows
        // as ? if that is missing too.
        const std::string where = event.contains("request") ? Member(event, "request") : "code " + Member(event, "code");
        return "<b>" + where + "</b>: " + Member(event, "what") + OtherMembers(event, {"request", "what"});
    }
    return OtherMembers(event, {});
}

// Messages go from the host to the plug-in; the plug-in's requests and
// notifications carry codes from 0x400 on.
const char* RowClass(const CTraceEvent& event) {
    const std::string name = TextOf(event, "event");
    // Tested before the code, because a problem may carry the code of the message it is about and
    // would otherwise get that message's class.
    if (name == "problem") return "problem";
    const CTraceEvent code = event.value("code", CTraceEvent());
    if (!code.is_number()) return "other";
    const double value = code.get<double>();
    // The higher limit is tested first: 0x800 gives notify, 0x400 gives request and 0x3 gives
    // message.
    if (value >= 0x800) return "notify";
    return value >= 0x400 ? "request" : "message";
}

const char* Direction(const char* rowClass) {
    // Copied into a std::string so that == compares characters; on two char pointers it would
    // compare addresses.
    const std::string kind = rowClass;
    if (kind == "message") return "host → plug-in";
    if (kind == "request") return "plug-in asks";
    if (kind == "notify") return "plug-in tells";
    if (kind == "problem") return "problem";
    return "event";
}

// What a cap left out, counted: "… and 99,000 more players not drawn."
void WriteHidden(std::ostream& out, long long hidden, const char* one, const char* many, const char* how) {
    // Callers pass their count without testing it: 0 writes nothing.
    if (hidden <= 0) return;
    std::string count = std::to_string(hidden);
    // Commas go in from the right, so the places still to come do not shift: 1234567 becomes
    // 1234,567 and then 1,234,567. The loop stops once at most three digits are left, so no comma
    // leads.
    for (std::size_t at = count.size(); at > 3; at -= 3) count.insert(at - 3, ",");
    out << "<p class=\"hidden\">… and " << count << " more " << (hidden == 1 ? one : many) << " " << how
        << ".</p>";
}

void WriteTimeline(std::ostream& out, const CEventList& list) {
    const std::vector<CTraceEvent>& events = list.m_shown;
    if (events.empty()) {
        out << "<p class=\"none\">No messages.</p>";
        return;
    }
    out << "<ol class=\"timeline\">";
    for (const CTraceEvent& event : events) {
        const char* rowClass = RowClass(event);
        out << "<li class=\"" << rowClass << "\"><span class=\"dir\">" << Direction(rowClass)
            << "</span> ";
        // A problem's row already says so in its direction column.
        if (std::string(rowClass) != "problem") {
            out << "<span class=\"name\">" << EscapeHtml(TextOf(event, "event")) << "</span> ";
        }
        out << "<span class=\"detail\">" << Describe(event) << "</span></li>";
    }
    out << "</ol>";
    WriteHidden(out, list.m_hidden, "event", "events", "not listed");
}

// The word serves twice in WritePlanList, as the CSS class and as the badge's visible text, so
// renaming one here changes the page and its link to the style sheet.
const char* MarkClass(ESkillMark mark) {
    switch (mark) {
        case ESkillMark::kInserted:
            return "inserted";
        case ESkillMark::kSet:
            return "set";
        case ESkillMark::kDeleted:
            return "deleted";
        case ESkillMark::kKept:
            break;
    }
    return "kept";
}

void WritePlanList(std::ostream& out, const std::vector<CMarkedSkill>& skills, const char* which) {
    if (skills.empty()) {
        out << "<p class=\"plan-empty " << which << "\">(empty plan)</p>";
        return;
    }
    // The list is numbered from 0; HTML would start at 1 otherwise.
    out << "<ol class=\"plan " << which << "\" start=\"0\">";
    // shown is never more than the size, so the unsigned subtraction for the hidden count below
    // cannot wrap.
    const std::size_t shown = std::min(skills.size(), kShownSkills);
    for (std::size_t i = 0; i < shown; ++i) {
        const CMarkedSkill& skill = skills[i];
        const char* mark = MarkClass(skill.m_mark);
        out << "<li class=\"" << mark << "\"><code>" << EscapeHtml(ShownText(skill.m_text)) << "</code>";
        if (skill.m_mark != ESkillMark::kKept) out << " <span class=\"badge " << mark << "\">" << mark << "</span>";
        out << "</li>";
    }
    out << "</ol>";
    WriteHidden(out, static_cast<long long>(skills.size() - shown), "skill", "skills", "not listed");
}

// Builds a command's text again from its parsed form, such as "delete 2". The result is plain text
// that the caller escapes. The insert case leaves the switch and uses the return at the end, so
// every path returns a value.
std::string CommandText(const CChangeCommand& command) {
    const std::string index = std::to_string(command.m_index);
    switch (command.m_kind) {
        case EChangeKind::kSet:
            return "set " + index + " " + FormatSkill(command.m_skill);
        case EChangeKind::kDelete:
            return "delete " + index;
        case EChangeKind::kClear:
            return "clear";
        case EChangeKind::kInsert:
            break;
    }
    return "insert " + index + " " + FormatSkill(command.m_skill);
}

const char* CommandClass(EChangeKind kind) {
    switch (kind) {
        case EChangeKind::kSet:
            return "set";
        case EChangeKind::kDelete:
        // Clearing the plan shares the look of a deletion.
        case EChangeKind::kClear:
            return "deleted";
        case EChangeKind::kInsert:
            break;
    }
    return "inserted";
}

void WriteCommands(std::ostream& out, const CCycleRecord& cycle, const CPlanChange& change) {
    const std::vector<std::string>& changeTexts = cycle.m_changeTexts;
    if (changeTexts.empty()) {
        // Why nothing changed: no planning message at all is the scenario's
        // choice; a planning step without a change text is the plug-in's.
        if (cycle.m_noSubmit) {
            // This case is tested before m_planned because it is the one that can give a reason.
            out << "<p class=\"problem-note no-submit\">The planning step ended without a change text";
            if (!cycle.m_noSubmitWhy.empty()) out << ": " << EscapeHtml(cycle.m_noSubmitWhy);
            out << ".</p>";
        } else if (cycle.m_planned) {
            out << "<p class=\"problem-note no-submit\">The planning step ended without a change text.</p>";
        } else {
            out << "<p class=\"none\">No planning message in this cycle.</p>";
        }
        return;
    }
    out << "<ul class=\"commands\">";
    // A row per command, or per text that gives none; rows past the cap are counted.
    std::size_t rows = 0;
    // Rows past the cap are only counted, for the note under the list.
    long long hidden = 0;
    // Each call counts one row, so it must be made exactly once per row. With a cap of 3 and 5
    // rows, the first three calls return true and the last two raise hidden to 2.
    const auto room = [&] {
        if (rows++ < kShownCommands) return true;
        ++hidden;
        return false;
    };
    for (std::size_t i = 0; i < changeTexts.size(); ++i) {
        const std::string& text = changeTexts[i];
        const CChangeParse parsed = ParseChangeText(text);
        // room stands last in the condition, so it is called only when there is a row to count.
        // The second branch tests m_ok again so that an unparsed text past the cap does not count
        // twice.
        if (!parsed.m_ok && room()) {
            out << "<li class=\"unparsed\"><code>" << EscapeHtml(ShownText(text)) << "</code> <span class=\"badge problem\">"
                << "does not parse at " << BytePosition(parsed.m_error.m_position) << "</span></li>";
        } else if (parsed.m_ok && parsed.m_commands.empty() && room()) {
            out << "<li class=\"none\">the empty change text</li>";
        }
        // The host applies a text all or nothing.
        const bool applied = i < change.m_applied.size() && change.m_applied[i];
        // m_applied runs parallel to the change texts; a text past its end counts as not applied,
        // and then all its commands are marked so.
        for (const CChangeCommand& command : parsed.m_commands) {
            // Goes on instead of stopping, so that the remaining commands are still counted as
            // hidden.
            if (!room()) continue;
            out << "<li class=\"cmd " << (applied ? CommandClass(command.m_kind) : "rejected") << "\"><code>"
                << EscapeHtml(ShownText(CommandText(command))) << "</code>";
            if (!applied) out << " <span class=\"badge problem\">not applied</span>";
            out << "</li>";
        }
    }
    out << "</ul>";
    WriteHidden(out, hidden, "command", "commands", "not listed");
}

void WritePlanChange(std::ostream& out, const CCycleRecord& cycle) {
    // Without the cycle's end there is no plan afterwards to compare with, so nothing is replayed.
    if (!cycle.m_closed) {
        out << "<p class=\"problem-note\">The trace ends before this cycle's plan.</p>";
        return;
    }
    // Applies the texts to the plan before and compares with the plan after. The result feeds all
    // three columns: the marked lists on both sides and, between them, which texts took effect.
    const CPlanChange change = ReplayPlanChange(cycle.m_planBefore, cycle.m_changeTexts, cycle.m_planAfter);
    out << "<div class=\"plan-grid\"><div><h4>Before</h4>";
    WritePlanList(out, change.m_before, "before");
    out << "</div><div><h4>Change commands</h4>";
    WriteCommands(out, cycle, change);
    out << "</div><div><h4>After</h4>";
    WritePlanList(out, change.m_after, "after");
    out << "</div></div>";
    if (!change.m_marked) {
        out << "<p class=\"problem-note\">Replaying the change commands does not give the plan the host reports "
               "afterwards, so no skill is marked.</p>";
    }
}

// Every skill is marked as kept, the one mark for which WritePlanList draws no badge. The strings
// are moved out of the temporary list, which lives until the loop ends.
std::vector<CMarkedSkill> UnmarkedPlan(const std::string& text) {
    std::vector<CMarkedSkill> skills;
    for (std::string& skill : SplitPlanText(text)) skills.push_back({std::move(skill), ESkillMark::kKept});
    return skills;
}

// Only 1 takes the singular, so 0 gives "0 cycles". A caller may put the verb into the words, as
// in "more cycle is" and "more cycles are".
std::string Plural(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Returns HTML. Cycle 0 means that no cycle had begun. The link is made only for a cycle that is
// drawn, because only such a cycle has a section with that id to jump to.
std::string CycleLabel(const CProblemRecord& problem) {
    if (problem.m_cycle == 0) return "before the first cycle";
    const std::string number = std::to_string(problem.m_cycle);
    if (!problem.m_inCycle) return "after cycle " + number;
    if (!problem.m_cycleShown) return "cycle " + number;
    return "<a href=\"#cycle-" + number + "\">cycle " + number + "</a>";
}

// The trace's own words for the first difference.
std::string DifferenceTitle(const CTraceDifference& difference) {
    return "event " + std::to_string(difference.m_event) + " (cycle " + std::to_string(difference.m_cycle) +
           ") differs";
}

// "3 further events differ", as planhost counts them.
std::string FurtherDifferences(std::size_t further) {
    return std::to_string(further) + (further == 1 ? " further event differs" : " further events differ");
}

// Bytes of a line as planhost prints them, made safe for the page.
std::string ShownLine(const std::string& bytes) { return EscapeHtml(EscapeForTerminal(bytes)); }

// One line of the difference, a window of it around the column, the part
// from the column on marked.
std::string DifferenceLine(const std::string& line, std::size_t column, std::size_t from) {
    // The other line may be long enough to reach the column while this one is not, and substr
    // throws when it starts past the end. With from 40, a line of 30 bytes starts at 30 and shows
    // nothing but the leading ellipsis.
    if (from > line.size()) from = line.size();
    const std::string shown = line.substr(from, kShownTextBytes);
    // from is never above the column, here or after the cut above, so the subtraction cannot wrap.
    // The min keeps the mark inside a line that ends before the column.
    const std::size_t at = std::min(column - from, shown.size());
    return std::string(from > 0 ? "…" : "") + ShownLine(shown.substr(0, at)) + "<mark>" +
           ShownLine(shown.substr(at)) + "</mark>" + (from + shown.size() < line.size() ? "…" : "");
}

void WriteDifferenceLines(std::ostream& out, const CTraceDifference& difference, std::size_t count) {
    // Enough of the lines before the column to see where it is.
    const std::size_t from = difference.m_column > 60 ? difference.m_column - 60 : 0;
    // Both labels are 10 characters wide, which is where the 10 for the caret comes from; one more
    // space stands for the leading ellipsis. Column 100 gives from 40, so 10 + 60 + 1 = 71 spaces
    // and then "^ column 101", because the stored column counts from 0. The id is the target of
    // the link in WriteDifferenceSummary.
    out << "<div class=\"difference\" id=\"difference\"><h3>" << DifferenceTitle(difference)
        << " from the expected trace</h3><pre>expected: "
        << DifferenceLine(difference.m_expected, difference.m_column, from)
        << "\nactual:   " << DifferenceLine(difference.m_actual, difference.m_column, from) << "\n"
        << std::string(10 + difference.m_column - from + (from > 0 ? 1 : 0), ' ') << "^ column "
        << difference.m_column + 1 << "</pre>";
    // count includes the difference shown here, so 3 gives "2 further events differ".
    if (count > 1) out << "<p>" << FurtherDifferences(count - 1) << ".</p>";
    out << "</div>";
}

}  // namespace

// Both texts are kept unescaped; they are escaped where they are written.
CReportWriter::CReportWriter(std::string title, std::string description)
    : m_title(ShownText(title, kShownTextBytes)), m_description(ShownText(description, kShownDescriptionBytes)) {}

void CReportWriter::Write(std::ostream& out) const {
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>planhost report: "
        << EscapeHtml(m_title) << "</title><style>" << kReportStyle << "</style></head><body>";
    WriteHeader(out);

    out << "<section class=\"cycle\" id=\"start\"><h2>Start</h2>";
    // The difference is drawn in one place only: here, in its cycle, at the end, or in the summary
    // if its cycle is not drawn. This keeps the id of its block unique on the page.
    if (m_model.GetDifferencePlace() == EDifferencePlace::kStart) WriteDifference(out);
    out << "<div class=\"cycle-body\"><div><h3>Timeline</h3>";
    WriteTimeline(out, m_model.GetOpening());
    out << "</div><div><h3>Starting plan</h3>";
    WritePlanList(out, UnmarkedPlan(m_model.GetStartingPlan()), "start");
    out << "</div></div></section>";

    // Cycles left out between drawn ones (a long recording's middle) are
    // said where they are left out, those after the last drawn one after it.
    long long hidden = m_model.GetCycleCount() - static_cast<long long>(m_model.GetCycles().size());
    // 0 stands for no cycle drawn yet, so cycles missing before the first drawn one get no note of
    // their own and stay in hidden.
    long long previous = 0;
    for (const CCycleRecord& cycle : m_model.GetCycles()) {
        // If 1, 2, 3, 8 and 9 are drawn of 12 cycles, hidden starts at 7. At cycle 8 the gap is 4,
        // told as 4 to 7, and the 3 left over are told after the loop.
        if (previous != 0 && cycle.m_number > previous + 1) {
            const long long gap = cycle.m_number - previous - 1;
            out << "<p class=\"hidden-cycles\">" << Plural(gap, "cycle", "cycles") << " (" << previous + 1
                << " to " << cycle.m_number - 1 << ") not shown; their problems are listed at the top.</p>";
            hidden -= gap;
        }
        WriteCycle(out, cycle);
        previous = cycle.m_number;
    }
    if (hidden > 0) {
        out << "<p class=\"hidden-cycles\">" << Plural(hidden, "more cycle is", "more cycles are")
            << " not shown; their problems are listed at the top.</p>";
    }

    out << "<section class=\"cycle\" id=\"end\"><h2>End</h2>";
    if (m_model.GetDifferencePlace() == EDifferencePlace::kEnd) WriteDifference(out);
    out << "<div class=\"cycle-body\"><div><h3>Timeline</h3>";
    WriteTimeline(out, m_model.GetClosing());
    out << "</div><div><h3>Final plan</h3>";
    WritePlanList(out, UnmarkedPlan(m_model.GetFinalPlan()), "final");
    out << "</div></div></section></body></html>\n";
}

void CReportWriter::WriteHeader(std::ostream& out) const {
    const long long problems = m_model.GetProblemCount();
    out << "<header><h1>planhost report: " << EscapeHtml(m_title) << "</h1>";
    if (!m_description.empty()) out << "<p class=\"description\">" << EscapeHtml(m_description) << "</p>";
    out << "<p class=\"summary\"><span class=\"chip\">" << Plural(m_model.GetCycleCount(), "cycle", "cycles")
        << "</span><span class=\"chip\">" << Plural(m_model.GetPlanChangeCount(), "cycle changed", "cycles changed")
        << " the plan</span><span class=\"chip " << (problems == 0 ? "ok" : "bad") << "\">"
        << Plural(problems, "problem", "problems") << "</span>";
    if (m_model.HasDifference()) out << "<span class=\"chip bad\">differs from the expected trace</span>";
    out << "</p>";
    if (m_model.HasDifference()) WriteDifferenceSummary(out);
    if (problems != 0) {
        out << "<div class=\"problems\"><h2>The plug-in broke the protocol " << Plural(problems, "time", "times")
            << "</h2><ol>";
        // A problem that recurs over cycles is one entry listing them, in the
        // order the problems first came.
        std::vector<std::pair<std::string, std::vector<std::string>>> entries;
        std::map<std::string, std::size_t> entryOf;
        // emplace adds a new text with the index its entry is about to get, or finds the index of
        // the earlier entry. Problem A in cycle 1, B in cycle 2 and A in cycle 3 give two entries:
        // A with cycles 1 and 3, then B with cycle 2.
        for (const CProblemRecord& problem : m_model.GetProblems()) {
            const std::string what = Describe(problem.m_event);
            const auto found = entryOf.emplace(what, entries.size());
            if (found.second) entries.push_back({what, {}});
            entries[found.first->second].second.push_back(CycleLabel(problem));
        }
        for (const auto& entry : entries) {
            out << "<li>";
            // The labels and the text are finished HTML from CycleLabel and Describe, so they are
            // not escaped again.
            for (std::size_t i = 0; i < entry.second.size(); ++i) out << (i == 0 ? "" : ", ") << entry.second[i];
            out << ": " << entry.first << "</li>";
        }
        out << "</ol>";
        // The model may keep fewer problem records than it counted; the heading gives the full
        // number and this line says how many are listed.
        if (static_cast<long long>(m_model.GetProblems().size()) < problems) {
            out << "<p>Only the first " << m_model.GetProblems().size() << " are listed.</p>";
        }
        out << "</div>";
    }
    if (!m_model.GetCycles().empty()) {
        out << "<nav><span>Cycles:</span>";
        for (const CCycleRecord& cycle : m_model.GetCycles()) {
            const bool changed = cycle.m_closed && cycle.m_planAfter != cycle.m_planBefore;
            // The difference's cycle is recognised by its address, so the loop has to go by
            // reference: a copy would never match. A problem or difference takes precedence over a
            // changed plan in the link's class.
            const bool bad = cycle.m_problemCount != 0 || &cycle == m_model.GetDifferenceCycle();
            out << " <a href=\"#cycle-" << cycle.m_number << "\" class=\""
                << (bad ? "bad" : (changed ? "changed" : "same")) << "\">" << cycle.m_number
                << "</a>";
        }
        out << "</nav>";
    }
    const auto& cycles = m_model.GetCycles();
    // The legend is needed only when at least one drawn cycle has a field view, and WriteCycle
    // draws one just for a refreshed world.
    if (std::any_of(cycles.begin(), cycles.end(), [](const CCycleRecord& c) { return c.m_world.m_refreshed; })) {
        WriteFieldLegend(out);
    }
    out << "</header>";
}

// The cycle must be the model's own record, not a copy, because the difference is found by
// comparing addresses. The section's id is what the navigation and the problem list link to, so
// the three must keep the same form.
void CReportWriter::WriteCycle(std::ostream& out, const CCycleRecord& cycle) const {
    const bool changed = cycle.m_closed && cycle.m_planAfter != cycle.m_planBefore;
    out << "<section class=\"cycle\" id=\"cycle-" << cycle.m_number << "\"><h2>Cycle " << cycle.m_number
        << " <span class=\"state\">state " << Html(cycle.m_state) << "</span>";
    if (changed) out << " <span class=\"badge inserted\">plan changed</span>";
    if (cycle.m_problemCount != 0) {
        out << " <span class=\"badge problem\">" << Plural(cycle.m_problemCount, "problem", "problems") << "</span>";
    }
    const bool differs = &cycle == m_model.GetDifferenceCycle();
    if (differs) out << " <span class=\"badge problem\">differs</span>";
    out << "</h2>";
    if (differs) WriteDifference(out);
    out << "<div class=\"cycle-body\"><div><h3>Timeline</h3>";
    WriteTimeline(out, cycle.m_events);
    out << "</div><div><h3>Plan</h3>";
    WritePlanChange(out, cycle);
    out << "<h3>Field</h3>";
    // A cycle without a refresh says so instead of drawing a field.
    if (cycle.m_world.m_refreshed) {
        WriteFieldView(out, cycle.m_world);
        WriteHidden(out, cycle.m_world.m_hiddenPlayers, "player", "players", "not drawn");
        WriteHidden(out, cycle.m_world.m_hiddenFlags, "flag", "flags", "not drawn");
    } else {
        out << "<p class=\"none\">No world refresh in this cycle.</p>";
    }
    out << "</div></div></section>";
}

// Needs a model that has a difference; WriteHeader checks that before the call.
void CReportWriter::WriteDifferenceSummary(std::ostream& out) const {
    const CTraceDifference& difference = m_model.GetDifference();
    out << "<div class=\"problems\"><h2>The run differs from the expected trace</h2>";
    const EDifferencePlace place = m_model.GetDifferencePlace();
    if (place == EDifferencePlace::kHiddenCycle) {
        // Its cycle is past the ones drawn: the lines are shown here.
        WriteDifferenceLines(out, difference, m_model.GetDifferenceCount());
    } else {
        // The last case reads the cycle through its pointer, so a place that is neither start, end
        // nor hidden must come with a drawn cycle.
        const std::string where = place == EDifferencePlace::kStart ? "before the first cycle"
                                  : place == EDifferencePlace::kEnd
                                      ? "at the end"
                                      : "in cycle " + std::to_string(m_model.GetDifferenceCycle()->m_number);
        out << "<p><a href=\"#difference\">" << DifferenceTitle(difference) << "</a>, shown " << where;
        // The count includes the first difference and has to be at least 1 by now, since the
        // unsigned subtraction would wrap at 0. CReportSink::Finish therefore sets it before it
        // calls Write.
        const std::size_t further = m_model.GetDifferenceCount() - 1;
        if (further != 0) out << "; " << FurtherDifferences(further);
        out << ".</p>";
    }
    out << "</div>";
}

void CReportWriter::WriteDifference(std::ostream& out) const {
    WriteDifferenceLines(out, m_model.GetDifference(), m_model.GetDifferenceCount());
}
