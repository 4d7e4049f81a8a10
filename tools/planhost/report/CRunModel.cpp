/*
 * Folds a stream of trace events into the state a report is drawn from. Add sorts the events by
 * name: a cycle event opens a record, a plan event closes it, and others go to the open cycle or,
 * outside one, to the opening or closing list. The running plan text links the cycles, since each
 * takes the last one seen as its before. Events must come in the order they happened, because the
 * cycle count and the in-cycle flag alone decide where each belongs.
 */
#include "planhost/report/CRunModel.h"

std::string TextOf(const CTraceEvent& event, const char* key) {
    if (!event.is_object()) return {};
    const auto found = event.find(key);
    return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string ShownText(const std::string& text, std::size_t most) {
    if (text.size() <= most) return text;
    // Steps back over UTF-8 continuation bytes so no character is split. With 200 bytes and a
    // two-byte character at 159 and 160, the cut moves from 160 to 159 and the note says 41 more
    // bytes.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    return text.substr(0, cut) + "… (" + std::to_string(text.size() - cut) + " more bytes)";
}

void CEventList::Add(const CTraceEvent& event) {
    if (m_shown.size() >= kShownEvents) {
        ++m_hidden;
        return;
    }
    m_shown.push_back(Shortened(event));
}

CTraceEvent Shortened(const CTraceEvent& event) {
    // Long texts are cut here, so that the page and what is kept for it stay small.
    CTraceEvent shown = event;
    for (auto& item : shown.items()) {
        CTraceEvent& value = item.value();
        if (value.is_string()) value = ShownText(value.get<std::string>());
        if (value.is_array() && value.size() > kShownIds) {
            // Counted before the erase changes the size: 53 ids become 50 plus a text counting 3.
            const std::size_t hidden = value.size() - kShownIds;
            value.erase(value.begin() + static_cast<std::ptrdiff_t>(kShownIds), value.end());
            value.push_back("… and " + std::to_string(hidden) + " more");
        }
    }
    return shown;
}

void CRunModel::Add(const CTraceEvent& event) {
    if (!event.is_object()) return;
    const std::string name = TextOf(event, "event");
    if (name == "cycle") return StartCycle(event, true);
    if (name == "plan") return ClosePlan(event);

    if (name == "problem") {
        // Counted ahead of the cap, so the total stays right when the record is not kept.
        ++m_problemCount;
        if (m_problems.size() < kShownProblems) {
            m_problems.push_back({m_cycleCount, m_inCycle, Shortened(event), m_inCycle && m_cycleShown});
        }
    }
    if (!m_inCycle) {
        (m_cycleCount == 0 ? m_opening : m_closing).Add(event);
        return;
    }
    CCycleRecord* cycle = ShownCycle();
    // A cycle that is not drawn drops its events here; its problems were already recorded above.
    if (cycle == nullptr) return;
    if (name == "problem") ++cycle->m_problemCount;
    if (name == "IPC_SUBMIT_PLAN") cycle->m_changeTexts.push_back(TextOf(event, "text"));
    if (name == "IPC_PLAN_ACTION") cycle->m_planned = true;
    if (name == "no_submit") {
        cycle->m_noSubmit = true;
        cycle->m_noSubmitWhy = TextOf(event, "why");
    }
    // Runs ahead of the event list's cap, so the world stays current even when the event itself is
    // only counted.
    NoteWorld(event, cycle->m_world);
    cycle->m_events.Add(event);
}

// The pointer goes into m_cycles, so it must not be held across StartCycle, whose push_back can
// move the records.
CCycleRecord* CRunModel::ShownCycle() { return m_cycleShown ? &m_cycles.back() : nullptr; }

void CRunModel::StartCycle(const CTraceEvent& event, bool drawn) {
    // Events between two cycles belong to the one before.
    if (m_cycleShown) {
        CEventList& events = m_cycles.back().m_events;
        for (const CTraceEvent& late : m_closing.m_shown) events.Add(late);
        // Adds events the closing list had already hidden to those the cycle's own cap just turned
        // away.
        events.m_hidden += m_closing.m_hidden;
    }
    m_closing = CEventList();
    ++m_cycleCount;
    m_inCycle = true;
    // The cap looks at cycles kept, not cycles started, so undrawn ones use up no room.
    m_cycleShown = drawn && m_cycles.size() < static_cast<std::size_t>(kShownCycles);
    if (!m_cycleShown) return;
    CCycleRecord cycle;
    const auto number = event.find("cycle");
    // Without an integer number, the running count stands in; it is already raised, so the first
    // cycle gets 1.
    cycle.m_number = number != event.end() && number->is_number_integer() ? number->get<long long>() : m_cycleCount;
    cycle.m_state = event.value("state", CTraceEvent());
    cycle.m_planBefore = m_lastPlan;
    m_cycles.push_back(std::move(cycle));
}

void CRunModel::ClosePlan(const CTraceEvent& event) {
    const std::string text = TextOf(event, "text");
    if (m_cycleCount == 0) {
        m_startingPlan = text;
    } else if (m_inCycle) {
        // Compares full texts, and counts changes in undrawn cycles too.
        if (text != m_lastPlan) ++m_planChangeCount;
        if (CCycleRecord* cycle = ShownCycle()) {
            cycle->m_planAfter = text;
            cycle->m_closed = true;
        }
        m_inCycle = false;
    }
    // Also reached by a plan between cycles, which counts as no change but becomes the next
    // cycle's before.
    m_lastPlan = text;
}

void CRunModel::NoteWorld(const CTraceEvent& event, CWorld& world) {
    const std::string name = TextOf(event, "event");
    if (name == "IPC_UPDATE_WORLD") {
        // Starts afresh, hidden counts included, so players of an earlier refresh do not linger.
        world = CWorld();
        world.m_refreshed = true;
    } else if (name == "IPC_GET_PLAYER") {
        world.m_refreshed = true;
        if (world.m_players.size() >= kShownPlayers) {
            ++world.m_hiddenPlayers;
            return;
        }
        CWorldEntry entry;
        entry.m_list = event.value("list", CTraceEvent()) == 2 ? 2 : 1;
        entry.m_id = event.value("id", CTraceEvent());
        entry.m_scalar = event.value("scalar", CTraceEvent());
        entry.m_vec1 = event.value("vec1", CTraceEvent());
        entry.m_vec2 = event.value("vec2", CTraceEvent());
        world.m_refreshed = true;
        world.m_players.push_back(std::move(entry));
    } else if (name == "IPC_GET_FLAGS" && event.contains("flags") && event["flags"].is_array()) {
        world.m_refreshed = true;
        // A flags answer replaces the whole list, whereas players arrive one per event and add up.
        world.m_flags.clear();
        world.m_hiddenFlags = 0;
        for (const CTraceEvent& flag : event["flags"]) {
            if (world.m_flags.size() >= kShownFlags) {
                ++world.m_hiddenFlags;
                continue;
            }
            CWorldEntry entry;
            // A flag that is not an object still gets an entry, with null members.
            if (flag.is_object()) {
                entry.m_id = flag.value("id", CTraceEvent());
                entry.m_vec1 = flag.value("vec1", CTraceEvent());
                entry.m_vec2 = flag.value("vec2", CTraceEvent());
            }
            world.m_flags.push_back(std::move(entry));
        }
    }
}

void CRunModel::AddDifference(const CTraceDifference& difference) {
    m_difference = difference;
    // Holds until SetDifferenceCount gives the total, so that call must come after this one.
    m_differenceCount = 1;
    m_differenceCycles = m_cycleCount;
    m_differenceInCycle = m_inCycle;
}

// Ask once the run is complete: a difference after cycle 3's plan is at the end only until cycle 4
// starts.
EDifferencePlace CRunModel::GetDifferencePlace() const {
    if (m_differenceCount == 0) return EDifferencePlace::kNone;
    if (m_differenceCycles == 0) return EDifferencePlace::kStart;
    // Events between two cycles belong to the one before; after the last
    // cycle's plan, to the end.
    if (!m_differenceInCycle && m_differenceCycles == m_cycleCount) return EDifferencePlace::kEnd;
    return m_differenceCycles <= kShownCycles ? EDifferencePlace::kCycle : EDifferencePlace::kHiddenCycle;
}

const CCycleRecord* CRunModel::GetDifferenceCycle() const {
    if (GetDifferencePlace() != EDifferencePlace::kCycle) return nullptr;
    return &m_cycles[static_cast<std::size_t>(m_differenceCycles - 1)];
}
