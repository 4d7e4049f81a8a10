// Every allocation of the main operations is made to fail in turn: the
// failure must come out as std::bad_alloc, leak nothing, and leave objects
// that can still be used, reset and destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "skills/CActionPlan.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "tests/core/SkillTestHelpers.h"
#include "tests/support/AllocationHook.h"

namespace {

using Texts = std::vector<std::string>;

// Runs operation with the k-th allocation from now failing. True when that
// failure was delivered, which must then have left operation as bad_alloc.
template <typename Operation>
bool FailsAt(long k, Operation operation) {
    bool threw = false;
    bool delivered = false;
    {
        allocation_hook::CScopedFailure failure(k);
        try {
            operation();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        delivered = allocation_hook::FailureDelivered();
    }
    EXPECT_EQ(threw, delivered) << "allocation " << k;
    return delivered;
}

// Calls attempt(k) for k = 1, 2, ... until the k-th allocation is no longer
// reached. Each attempt builds its own objects, runs the operation through
// FailsAt and destroys them again, so the live count must come back.
template <typename Attempt>
void SweepAllocationFailures(Attempt attempt) {
    long k = 1;
    for (; k < 10000; ++k) {
        const long before = allocation_hook::LiveCount();
        const bool delivered = attempt(k);
        ASSERT_EQ(allocation_hook::LiveCount(), before) << "leak when allocation " << k << " failed";
        if (!delivered) break;
    }
    EXPECT_GT(k, 1) << "the operation allocates nothing";
}

bool IsPrefix(const Texts& prefix, const Texts& whole) {
    return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

// Long enough to live on the heap; without blanks, which reading drops.
const char* const kLong = "a_parameter_long_enough_to_live_on_the_heap";

TEST(AllocationFailure, Clone) {
    auto source = SkillWith<CGoToPointHighSkill>({kLong, "2", kLong});
    const Texts params = ParamsOf(source);
    SweepAllocationFailures([&](long k) {
        std::unique_ptr<CHighSkill> clone;
        const bool failed = FailsAt(k, [&] { clone.reset(source.Clone()); });
        EXPECT_EQ(clone == nullptr, failed);
        if (clone) {
            EXPECT_EQ(ParamsOf(*clone), params);
        }
        EXPECT_EQ(ParamsOf(source), params);
        return failed;
    });
}

TEST(AllocationFailure, CopyParams) {
    auto source = SkillWith<CGoToPointHighSkill>({kLong, "2", kLong});
    const Texts params = ParamsOf(source);
    SweepAllocationFailures([&](long k) {
        auto target = SkillWith<CKickHighSkill>({"old", kLong});
        const bool failed = FailsAt(k, [&] { target.CopyParams(source); });
        // Cleared first, then copied one by one: a failure leaves a prefix.
        const Texts copied = ParamsOf(target);
        EXPECT_TRUE(failed ? IsPrefix(copied, params) : copied == params) << "allocation " << k;
        EXPECT_EQ(ParamsOf(source), params);
        return failed;
    });
}

TEST(AllocationFailure, ReadOfAPlanText) {
    const Texts read = {R"(Kick("f"))", "GoToPoint(\"" + std::string(kLong) + "\", \"2\")",
                        R"(Kick("x", "y"))"};
    const std::string text = read[0] + ", " + read[1] + ",\n  WalkBack(\"x\", \"y\")";
    SweepAllocationFailures([&](long k) {
        CActionPlan plan;
        plan.Read(R"(Kick("held"))");
        plan.Delete(4);
        const bool failed = FailsAt(k, [&] { plan.Read(text); });
        Texts expected = {R"(Kick("held"))"};
        expected.insert(expected.end(), read.begin(), read.end());
        const Texts skills = SkillTextsOf(plan);
        EXPECT_TRUE(failed ? IsPrefix(skills, expected) && !skills.empty() : skills == expected)
            << "allocation " << k;
        EXPECT_EQ(plan.GetChangeText(), "");
        plan.Reset(true);
        return failed;
    });
}

// A plan of X, Y, Z whose skills are deleted at the end of each attempt.
class CPlanOfThree {
public:
    CPlanOfThree() { m_plan.Read(R"(Kick("x"), GoToPoint("y"), Kick("z"))"); }
    ~CPlanOfThree() { m_plan.Reset(true); }
    CActionPlan& Plan() { return m_plan; }

private:
    CActionPlan m_plan;
};

TEST(AllocationFailure, Insert) {
    auto given = SkillWith<CGoToPointHighSkill>({kLong, "2"});
    const std::string givenText = given.ToString();
    const Texts before = {R"(Kick("x"))", R"(GoToPoint("y"))", R"(Kick("z"))"};
    const Texts after = {before[0], givenText, before[1], before[2]};
    SweepAllocationFailures([&](long k) {
        CPlanOfThree three;
        CActionPlan& plan = three.Plan();
        const bool failed = FailsAt(k, [&] { plan.Insert(&given, 1); });
        const Texts skills = SkillTextsOf(plan);
        const std::string log = plan.GetChangeText();
        // The edit comes before its command, so a failure may leave the edit
        // without its command, never the command without its edit.
        if (failed) {
            EXPECT_TRUE(skills == before || skills == after) << "allocation " << k;
            EXPECT_EQ(log, "") << "allocation " << k;
        } else {
            EXPECT_EQ(skills, after);
            EXPECT_EQ(log, "insert 1 " + givenText);
        }
        return failed;
    });
}

TEST(AllocationFailure, Set) {
    auto given = SkillWith<CGoToPointHighSkill>({kLong, "2", kLong});
    const Texts params = ParamsOf(given);
    SweepAllocationFailures([&](long k) {
        CPlanOfThree three;
        CActionPlan& plan = three.Plan();
        const bool failed = FailsAt(k, [&] { plan.Set(&given, 1); });
        const Texts stored = ParamsOf(*plan.GetAt(1));
        if (failed) {
            EXPECT_TRUE(IsPrefix(stored, params)) << "allocation " << k;
            EXPECT_EQ(plan.GetChangeText(), "") << "allocation " << k;
        } else {
            EXPECT_EQ(stored, params);
            EXPECT_EQ(plan.GetChangeText(), "set 1 " + given.ToString());
        }
        EXPECT_EQ(ParamsOf(given), params);
        return failed;
    });
}

TEST(AllocationFailure, DeleteThatShrinksTheSkillList) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Kick(\"" + std::to_string(i) + "\")";
    SweepAllocationFailures([&](long k) {
        CActionPlan plan;
        plan.Read(text);
        // 160 skills in a block of 224: the next removal moves into a smaller one.
        for (int i = 0; i < 40; ++i) plan.Delete(-1);
        plan.Reset(false);
        const bool failed = FailsAt(k, [&] { plan.Delete(5); });
        if (k == 1) {
            EXPECT_TRUE(failed) << "the removal did not reallocate";
        }
        if (failed) {
            EXPECT_EQ(plan.GetChangeText(), "");
        } else {
            EXPECT_EQ(plan.GetChangeText(), "delete 5");
        }
        // Whether or not it is still listed, the skill at 5 is whole or gone, never dangling.
        const int count = plan.GetCount();
        EXPECT_TRUE(count == 160 || count == 159) << "allocation " << k;
        EXPECT_EQ(plan.GetAt(5)->ToString(), count == 160 ? R"(Kick("5"))" : R"(Kick("6"))");
        EXPECT_EQ(plan.GetAt(count - 1)->ToString(), R"(Kick("159"))");
        plan.Reset(true);
        return failed;
    });
}

TEST(AllocationFailure, GetChangeText) {
    auto given = SkillWith<CKickHighSkill>({kLong});
    SweepAllocationFailures([&](long k) {
        CPlanOfThree three;
        CActionPlan& plan = three.Plan();
        plan.Add(&given);
        plan.Delete(0);
        plan.Clear();
        const std::string expected = plan.GetChangeText();
        std::string text;
        const bool failed = FailsAt(k, [&] { text = plan.GetChangeText(); });
        EXPECT_EQ(text, failed ? "" : expected);
        EXPECT_EQ(plan.GetChangeText(), expected);
        return failed;
    });
}

}  // namespace
