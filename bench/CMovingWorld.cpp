/*
 * Simulates a match from a seed, so that equal seeds give equal sequences of values. The
 * constructor places players, ball and markers and builds the first plan; each Step then moves the
 * bodies, advances the plan and rebuilds its joined text. Random numbers come from the one state
 * in m_random, so the order in which bodies are created and moved is part of the result.
 */
#include "bench/CMovingWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kFieldLength = 105;
constexpr double kFieldWidth = 68;
constexpr double kMaxAcceleration = 3;  // m/s^2, each axis
constexpr double kMaxSpeed = 8;         // m/s

// xorshift32: deterministic on every target, no library state.
std::uint32_t NextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// A value in [-1, 1).
double RandomUnit(std::uint32_t& state) {
    // Dividing by 2^31 maps the 32-bit range onto [0, 2) before the shift by 1; a state of
    // 2147483648 gives 0.
    return static_cast<double>(NextRandom(state)) / 2147483648.0 - 1.0;
}

std::string GoToPoint(double x, double y) {
    char text[64];
    // Two decimals, quoted: the centre spot becomes GoToPoint("52.50", "34.00").
    std::snprintf(text, sizeof text, "GoToPoint(\"%.2f\", \"%.2f\")", x, y);
    return text;
}

}  // namespace

// Seed 0 is replaced because xorshift never leaves the zero state.
CMovingWorld::CMovingWorld(std::uint32_t seed) : m_random(seed == 0 ? 1 : seed) {
    for (int list = 0; list < 2; ++list) {
        for (int i = 0; i < kTeamSize; ++i) {
            CMovingBody body;
            body.m_id = list * kTeamSize + i + 1;
            // Centre plus or minus up to half the length, so x starts within 0 to 105; y works
            // alike with the width.
            body.m_vec1[0] = kFieldLength / 2 + RandomUnit(m_random) * kFieldLength / 2;
            body.m_vec1[1] = kFieldWidth / 2 + RandomUnit(m_random) * kFieldWidth / 2;
            body.m_vec2[0] = RandomUnit(m_random) * 2;
            body.m_vec2[1] = RandomUnit(m_random) * 2;
            body.m_scalar = std::atan2(body.m_vec2[1], body.m_vec2[0]);
            m_players[list].push_back(body);
        }
    }
    for (int i = 0; i < kFlagCount; ++i) {
        CMovingBody flag;
        flag.m_id = 100 + i;
        if (i == 0) {
            flag.m_vec1[0] = kFieldLength / 2;
            flag.m_vec1[1] = kFieldWidth / 2;
            flag.m_vec2[0] = 6;  // kicked off
            flag.m_vec2[1] = 2.5;
            flag.m_scalar = std::atan2(flag.m_vec2[1], flag.m_vec2[0]);
        } else {  // markers along the touch lines
            // Ten evenly spaced places per line: markers 1 and 11 are at x = 0, marker 10 at 9 *
            // 105 / 9 = 105. The second line has nine markers, so its last place stays empty.
            flag.m_vec1[0] = (i - 1) % 10 * kFieldLength / 9;
            flag.m_vec1[1] = i <= 10 ? 0 : kFieldWidth;
        }
        m_flags.push_back(flag);
    }
    // Starts with five runs to the ball followed by five kicks, the pattern CarryOutPlan
    // preserves.
    for (int i = 0; i < kPlanSkills; ++i)
        m_plan.push_back(i < kPlanSkills / 2 ? GoToPoint(m_flags[0].m_vec1[0], m_flags[0].m_vec1[1])
                                             : std::string("Kick(\"f\")"));
    JoinPlan();
}

void CMovingWorld::Move(CMovingBody& body) {
    double* position = body.m_vec1;
    double* velocity = body.m_vec2;
    // Changes each velocity component by at most 3 * 0.02 = 0.06 m/s per cycle, so motion stays
    // smooth.
    for (int axis = 0; axis < 2; ++axis)
        velocity[axis] += RandomUnit(m_random) * kMaxAcceleration * kCycleSeconds;
    const double speed = std::hypot(velocity[0], velocity[1]);
    if (speed > kMaxSpeed) {
        // Scaling both components by the same factor caps the speed without changing the
        // direction.
        velocity[0] *= kMaxSpeed / speed;
        velocity[1] *= kMaxSpeed / speed;
    }
    const double limits[2] = {kFieldLength, kFieldWidth};
    for (int axis = 0; axis < 2; ++axis) {
        position[axis] += velocity[axis] * kCycleSeconds;
        if (position[axis] < 0 || position[axis] > limits[axis]) {  // turned back at the line
            // At x = 104.95 and 8 m/s the step reaches 105.11; x is set back to 105 and the
            // velocity becomes -8.
            position[axis] = std::clamp(position[axis], 0.0, limits[axis]);
            velocity[axis] = -velocity[axis];
        }
    }
    // Taken last, so that the heading reflects the speed cap and any turn at a line.
    body.m_scalar = std::atan2(velocity[1], velocity[0]);
}

void CMovingWorld::Step() {
    for (auto& team : m_players)
        for (auto& player : team) Move(player);
    // Just the ball moves among the flags, and before the plan is updated, so the new run aims at
    // its current position.
    Move(m_flags[0]);
    CarryOutPlan();
}

// The host carries out the front skill; the plug-in's Kick("f") is appended;
// the host's own planning turns the middle skill into a run to the ball, so
// that the plan keeps both kinds with targets that move.
void CMovingWorld::CarryOutPlan() {
    m_plan.erase(m_plan.begin());
    m_plan.emplace_back("Kick(\"f\")");
    // After the erase and append, index 4 holds the first kick. Turning it into a run restores
    // five runs and five kicks.
    m_plan[kPlanSkills / 2 - 1] = GoToPoint(m_flags[0].m_vec1[0], m_flags[0].m_vec1[1]);
    JoinPlan();
}

void CMovingWorld::JoinPlan() {
    m_planText.clear();
    for (const auto& skill : m_plan) {
        if (!m_planText.empty()) m_planText += ", ";
        m_planText += skill;
    }
}
