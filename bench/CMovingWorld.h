// CMovingWorld: the world of a match in play, as a game host would answer for
// it, without the plug-in: 11 + 11 players and the ball moving every cycle,
// 19 fixed field markers, and a 10-skill plan the host carries out one skill a
// step while the plug-in appends Kick("f"). The recording's and the layer's
// benchmarks and tests record it, so that size and cost are shown on values
// that change as a game's do (every position, velocity and heading each cycle).
#ifndef SKILLPLANNER_BENCH_CMOVINGWORLD_H
#define SKILLPLANNER_BENCH_CMOVINGWORLD_H

#include <cstdint>
#include <string>
#include <vector>

// One body's values as the host hands them over: vec1 the position (x, y, 0,
// tag 1), vec2 the velocity (vx, vy, 0, tag 1), scalar the heading.
struct CMovingBody {
    std::int32_t m_id = 0;
    double m_vec1[3] = {0, 0, 0};
    double m_vec2[3] = {0, 0, 0};
    std::int32_t m_tag = 1;
    double m_scalar = 0;
};

class CMovingWorld {
public:
    static constexpr int kTeamSize = 11;
    static constexpr int kFlagCount = 20;  // flag 0 the ball, 1-19 fixed markers
    static constexpr int kPlanSkills = 10;
    static constexpr double kCycleSeconds = 0.02;
    static constexpr std::int32_t kState = 3;  // every step: the plug-in may change the plan

    explicit CMovingWorld(std::uint32_t seed = 1);

    // One cycle: every player and the ball move; the host carries out the
    // front skill of the plan and applies the plug-in's change (Change()).
    void Step();

    // list 0 the first team (ids 1-11), list 1 the second (ids 12-22).
    const std::vector<CMovingBody>& Players(int list) const { return m_players[list]; }
    // Ids 100-119; flag 0 is the ball.
    const std::vector<CMovingBody>& Flags() const { return m_flags; }
    // The plan text the host hands over at this cycle's planning step.
    const std::string& PlanText() const { return m_planText; }
    // The change the plug-in submits at each planning step.
    static const char* Change() { return "insert -1 Kick(\"f\")"; }

private:
    void Move(CMovingBody& body);
    void CarryOutPlan();
    void JoinPlan();

    std::uint32_t m_random;
    std::vector<CMovingBody> m_players[2];
    std::vector<CMovingBody> m_flags;
    std::vector<std::string> m_plan;
    std::string m_planText;
};

#endif  // SKILLPLANNER_BENCH_CMOVINGWORLD_H
