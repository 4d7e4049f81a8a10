#include "skills/CActionPlan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CommandText.h"
#include "tests/core/SkillTestHelpers.h"
#include "tests/support/AllocationHook.h"

namespace {

using Texts = std::vector<std::string>;

// A plan holding Kick("x"), GoToPoint("y"), Kick("z") and no commands.
class ActionPlan : public ::testing::Test {
protected:
    // The three pointers are borrowed from the plan, so that a test can tell whether a skill is
    // still the same object after an edit. Each is valid only until its skill is deleted.
    ActionPlan() {
        m_plan.Read(R"(Kick("x"), GoToPoint("y"), Kick("z"))");
        m_x = m_plan.GetAt(0);
        m_y = m_plan.GetAt(1);
        m_z = m_plan.GetAt(2);
    }
    // Has to run before m_plan is destroyed, because the plan's destructor would leave the skills
    // behind.
    ~ActionPlan() override { m_plan.Reset(true); }

    CActionPlan m_plan;
    CHighSkill* m_x;
    CHighSkill* m_y;
    CHighSkill* m_z;
};

// One row of the edit table. The edit is a plain function pointer, so its lambda can capture
// nothing and gets the plan and the given skill as arguments. The name becomes part of the test's
// name, so it must be unique and free of blanks and punctuation.
struct CEditCase {
    const char* m_name;
    void (*m_edit)(CActionPlan& plan, CHighSkill& given);  // given is GoToPoint("1", "2")
    // The whole log after the edit, which holds several commands when the edit makes several
    // calls.
    std::string m_command;
    Texts m_skills;
};

// Each row gets a freshly built fixture, so no edit sees the result of another.
class ActionPlanEdit : public ActionPlan, public ::testing::WithParamInterface<CEditCase> {};

// The log keeps the index the caller gave, not the position it led to: Delete(-1) on three skills
// removes the one at 2 but is logged as "delete -1". The last check shows that no edit alters the
// given skill.
TEST_P(ActionPlanEdit, EditsTheListAndRecordsTheIndexAsPassed) {
    const CEditCase& c = GetParam();
    auto given = SkillWith<CGoToPointHighSkill>({"1", "2"});
    c.m_edit(m_plan, given);
    EXPECT_EQ(m_plan.GetChangeText(), c.m_command);
    EXPECT_EQ(SkillTextsOf(m_plan), c.m_skills);
    EXPECT_EQ(ParamsOf(given), (Texts{"1", "2"}));
}

// The texts of the given skill and of the three skills in the plan, in the form the list is
// compared in.
const char* const kG = R"(GoToPoint("1", "2"))";
const char* const kX = R"(Kick("x"))";
const char* const kY = R"(GoToPoint("y"))";
const char* const kZ = R"(Kick("z"))";

// The rows cover both ends of the index range. A negative index means the end, however negative:
// Delete(-3) on three skills removes z, not x, and Insert(-3) appends. From the count upwards,
// Delete removes nothing but is still logged, while Insert appends. Set0 shows that the slot keeps
// its kind and takes only the parameters: the list then holds a Kick with "1" and "2", although
// the command names GoToPoint.
INSTANTIATE_TEST_SUITE_P(ActionPlan, ActionPlanEdit,
                         ::testing::Values(CEditCase{"Set0",
                                                     [](CActionPlan& p, CHighSkill& g) { p.Set(&g, 0); },
                                                     R"(set 0 GoToPoint("1", "2"))",
                                                     {R"(Kick("1", "2"))", kY, kZ}},
                                           CEditCase{"Delete0",
                                                     [](CActionPlan& p, CHighSkill&) { p.Delete(0); },
                                                     "delete 0",
                                                     {kY, kZ}},
                                           CEditCase{"Delete2",
                                                     [](CActionPlan& p, CHighSkill&) { p.Delete(2); },
                                                     "delete 2",
                                                     {kX, kY}},
                                           CEditCase{"DeleteMinus1",
                                                     [](CActionPlan& p, CHighSkill&) { p.Delete(-1); },
                                                     "delete -1",
                                                     {kX, kY}},
                                           CEditCase{"DeleteMinus3",
                                                     [](CActionPlan& p, CHighSkill&) { p.Delete(-3); },
                                                     "delete -3",
                                                     {kX, kY}},
                                           CEditCase{"DeleteAtCount",
                                                     [](CActionPlan& p, CHighSkill&) { p.Delete(3); },
                                                     "delete 3",
                                                     {kX, kY, kZ}},
                                           CEditCase{"DeletePastCount",
                                                     [](CActionPlan& p, CHighSkill&) { p.Delete(7); },
                                                     "delete 7",
                                                     {kX, kY, kZ}},
                                           CEditCase{"Clear",
                                                     [](CActionPlan& p, CHighSkill&) { p.Clear(); },
                                                     "clear",
                                                     {}},
                                           CEditCase{"Insert0",
                                                     [](CActionPlan& p, CHighSkill& g) { p.Insert(&g, 0); },
                                                     R"(insert 0 GoToPoint("1", "2"))",
                                                     {kG, kX, kY, kZ}},
                                           CEditCase{"Insert1",
                                                     [](CActionPlan& p, CHighSkill& g) { p.Insert(&g, 1); },
                                                     R"(insert 1 GoToPoint("1", "2"))",
                                                     {kX, kG, kY, kZ}},
                                           CEditCase{"InsertAtCount",
                                                     [](CActionPlan& p, CHighSkill& g) { p.Insert(&g, 3); },
                                                     R"(insert 3 GoToPoint("1", "2"))",
                                                     {kX, kY, kZ, kG}},
                                           CEditCase{"InsertPastCount",
                                                     [](CActionPlan& p, CHighSkill& g) { p.Insert(&g, 7); },
                                                     R"(insert 7 GoToPoint("1", "2"))",
                                                     {kX, kY, kZ, kG}},
                                           CEditCase{"InsertMinus1",
                                                     [](CActionPlan& p, CHighSkill& g) { p.Insert(&g, -1); },
                                                     R"(insert -1 GoToPoint("1", "2"))",
                                                     {kX, kY, kZ, kG}},
                                           CEditCase{"InsertMinus3",
                                                     [](CActionPlan& p, CHighSkill& g) { p.Insert(&g, -3); },
                                                     R"(insert -3 GoToPoint("1", "2"))",
                                                     {kX, kY, kZ, kG}},
                                           CEditCase{"Add",
                                                     [](CActionPlan& p, CHighSkill& g) { p.Add(&g); },
                                                     R"(insert -1 GoToPoint("1", "2"))",
                                                     {kX, kY, kZ, kG}},
                                           CEditCase{
                                               "IndexWrittenInFull",
                                               [](CActionPlan& p, CHighSkill&) { p.Delete(-2147483647 - 1); },
                                               "delete -2147483648",
                                               {kX, kY}},
                                           CEditCase{"AddThenDeleteBothRecorded",
                                                     [](CActionPlan& p, CHighSkill& g) {
                                                         // The added skill lands at 3 and the deletion takes
                                                         // it off again. The list is back where it began, yet
                                                         // the two commands do not cancel out.
                                                         p.Add(&g);
                                                         p.Delete(-1);
                                                     },
                                                     R"(insert -1 GoToPoint("1", "2"), delete -1)",
                                                     {kX, kY, kZ}}),
                         [](const ::testing::TestParamInfo<CEditCase>& info) { return info.param.m_name; });

// After the deletion m_y dangles, so only the other two pointers are compared; z moves from 2 to
// 1.
TEST_F(ActionPlan, DeleteRemovesTheVerySkillAndKeepsTheOthers) {
    m_plan.Delete(1);
    ASSERT_EQ(m_plan.GetCount(), 2);
    EXPECT_EQ(m_plan.GetAt(0), m_x);
    EXPECT_EQ(m_plan.GetAt(1), m_z);
}

// The given skill lives on the heap here so that it can be destroyed before the stored one is
// read.
TEST_F(ActionPlan, InsertStoresAnIndependentClone) {
    auto given = std::make_unique<CKickHighSkill>(SkillWith<CKickHighSkill>({"k"}));
    m_plan.Insert(given.get(), 1);
    CHighSkill* stored = m_plan.GetAt(1);
    EXPECT_NE(stored, given.get());
    // The copy is made through a base class pointer and must still come out as the derived kind.
    EXPECT_NE(dynamic_cast<CKickHighSkill*>(stored), nullptr);
    EXPECT_EQ(m_plan.GetAt(0), m_x);
    EXPECT_EQ(m_plan.GetAt(2), m_y);
    EXPECT_EQ(m_plan.GetAt(3), m_z);
    // Changing the original and then destroying it shows that the stored skill shares neither its
    // parameters nor its lifetime.
    given->SetParam("changed", 0);
    given.reset();
    EXPECT_EQ(stored->ToString(), R"(Kick("k"))");
}

// Set writes into the skill already in the slot, so m_z stays valid. Its single parameter "z"
// gives way to two, so the number of parameters follows the given skill.
TEST_F(ActionPlan, SetWithAnotherKindKeepsTheStoredSkillAndItsKind) {
    auto given = SkillWith<CGoToPointHighSkill>({"1", "2"});
    m_plan.Set(&given, 2);
    EXPECT_EQ(m_plan.GetAt(2), m_z);
    EXPECT_NE(dynamic_cast<CKickHighSkill*>(m_z), nullptr);
    EXPECT_EQ(ParamsOf(*m_z), (Texts{"1", "2"}));
    // The texts are equal, so this compares where they are stored: each skill has its own copy.
    EXPECT_NE(m_z->GetParam(0), given.GetParam(0));
    EXPECT_EQ(m_plan.GetChangeText(), R"(set 2 GoToPoint("1", "2"))");
}

// Copying parameters begins by clearing the target, which would wipe out "y" if source and target
// were the same skill and the case were not handled. The command is logged all the same.
TEST_F(ActionPlan, SetWithTheStoredSkillItselfKeepsItsParameters) {
    m_plan.Set(m_y, 1);
    EXPECT_EQ(SkillTextsOf(m_plan), (Texts{kX, kY, kZ}));
    EXPECT_EQ(m_plan.GetChangeText(), R"(set 1 GoToPoint("y"))");
}

// With no skills even -1 finds no last one to delete. The log records what was called, not what
// changed.
TEST(ActionPlanEmpty, StartsEmptyAndRecordsEditsThatFindNothing) {
    CActionPlan plan;
    EXPECT_EQ(plan.GetCount(), 0);
    EXPECT_EQ(plan.GetChangeText(), "");
    plan.Delete(-1);
    plan.Delete(0);
    plan.Clear();
    EXPECT_EQ(plan.GetCount(), 0);
    EXPECT_EQ(plan.GetChangeText(), "delete -1, delete 0, clear");
}

// There is no fixture to clean up here, so the test frees the stored copy itself with Reset(true).
TEST(ActionPlanEmpty, AddOfKickGivesTheInsertCommand) {
    CActionPlan plan;
    auto kick = SkillWith<CKickHighSkill>({"f"});
    plan.Add(&kick);
    EXPECT_EQ(SkillTextsOf(plan), Texts{R"(Kick("f"))"});
    EXPECT_EQ(plan.GetChangeText(), R"(insert -1 Kick("f"))");
    plan.Reset(true);
}

// The commands' pieces are joined with no condition: an empty skill text
// still follows its blank, and the index is written in full at both ends of
// its range.
TEST(CommandText, JoinsWordIndexAndSkillText) {
    // The word brings its own trailing blank, and the second blank comes from the form that takes
    // a skill text. The form without one, used for deletions, ends at the index.
    EXPECT_EQ(*FormatCommand("insert ", 3, ""), "insert 3 ");
    EXPECT_EQ(*FormatCommand("set ", -1, ""), "set -1 ");
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int before
    // the minus is applied.
    EXPECT_EQ(*FormatCommand("insert ", -2147483647 - 1, "K()"), "insert -2147483648 K()");
    EXPECT_EQ(*FormatCommand("set ", 2147483647, R"(Kick("f"))"), R"(set 2147483647 Kick("f"))");
    EXPECT_EQ(*FormatCommand("delete ", 0), "delete 0");
    EXPECT_EQ(*FormatCommand("delete ", -10), "delete -10");
}

// The doubled quotes come from the skill's own text; joining adds only ", " between commands. As a
// parameter such as "a, b" may hold the same separator, the log cannot be split at each ", " to
// get the commands back.
TEST_F(ActionPlan, ChangeTextJoinsCommandsWithoutEscaping) {
    m_plan.Delete(0);
    EXPECT_EQ(m_plan.GetChangeText(), "delete 0");
    auto given = SkillWith<CKickHighSkill>({"a, b", "say \"hi\""});
    m_plan.Insert(&given, 0);
    m_plan.Clear();
    const std::string expected = R"(delete 0, insert 0 Kick("a, b", "say ""hi"""), clear)";
    EXPECT_EQ(m_plan.GetChangeText(), expected);
    // Asked twice, because reading the log must not empty it.
    EXPECT_EQ(m_plan.GetChangeText(), expected);
}

TEST_F(ActionPlan, ResetEmptiesTheLogAndWithTheFlagTheSkills) {
    // Index 7 is past the end, so this adds a command without touching the skills, and the two can
    // be checked apart.
    m_plan.Delete(7);
    m_plan.Reset(false);
    EXPECT_EQ(m_plan.GetChangeText(), "");
    EXPECT_EQ(SkillTextsOf(m_plan), (Texts{kX, kY, kZ}));
    EXPECT_EQ(m_plan.GetAt(0), m_x);

    m_plan.Delete(7);
    m_plan.Reset(true);
    EXPECT_EQ(m_plan.GetChangeText(), "");
    EXPECT_EQ(m_plan.GetCount(), 0);
}

// Two skills are read, one is added and one deleted, which leaves two for Reset(true) to free. The
// inner scope ends the plan and the given skill before the count is taken again.
TEST(ActionPlanLifetime, ResetWithSkillsFreesEverything) {
    const long before = allocation_hook::LiveCount();
    {
        CActionPlan plan;
        plan.Read(R"(Kick("a parameter long enough for the heap"), GoToPoint("1", "2"))");
        auto given = SkillWith<CKickHighSkill>({"f"});
        plan.Add(&given);
        plan.Delete(0);
        plan.Reset(true);
    }
    EXPECT_EQ(allocation_hook::LiveCount(), before);
}

TEST(ActionPlanLifetime, DestructorDeletesTheCommandsButNotTheSkills) {
    auto given = SkillWith<CGoToPointHighSkill>({"a parameter long enough for the heap", "2"});
    // What one stored skill holds on the heap.
    const long beforeProbe = allocation_hook::LiveCount();
    // Cloning once and counting gives the cost of a stored skill without fixing a number that
    // depends on the library's strings and containers.
    CHighSkill* probe = given.Clone();
    const long skillAllocations = allocation_hook::LiveCount() - beforeProbe;
    delete probe;

    const long beforePlan = allocation_hook::LiveCount();
    CHighSkill* stored = nullptr;
    {
        CActionPlan plan;
        plan.Add(&given);
        plan.Delete(5);  // a second command; deletes nothing
        // Fetched while the plan exists, since after the scope nothing else leads to this skill.
        stored = plan.GetAt(0);
    }
    // Exactly one skill's allocations may remain: more would mean that commands or list storage
    // leaked, fewer that the destructor had freed part of the skill.
    ASSERT_EQ(allocation_hook::LiveCount() - beforePlan, skillAllocations);
    EXPECT_EQ(ParamsOf(*stored), ParamsOf(given));
    // With the plan gone, the test is the skill's owner and must delete it to bring the count
    // back.
    delete stored;
    EXPECT_EQ(allocation_hook::LiveCount(), beforePlan);
}

}  // namespace
