/*
 * Checks how a high skill keeps its parameters: adding, overwriting, removing, clearing, cloning
 * and copying them between skills. SkillWith builds a skill from a list of values and ParamsOf
 * reads them back as plain strings. Ownership is checked in two ways, by comparing the addresses
 * of stored strings and by comparing the allocation hook's live count before and after an
 * operation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "tests/core/SkillTestHelpers.h"
#include "tests/support/AllocationHook.h"

namespace {

using Params = std::vector<std::string>;

TEST(HighSkill, KindsStartWithoutParametersAndNameThemselves) {
    CKickHighSkill kick;
    CGoToPointHighSkill goTo;
    EXPECT_EQ(kick.GetParamCount(), 0);
    EXPECT_EQ(goTo.GetParamCount(), 0);
    EXPECT_EQ(kick.GetName(), "Kick");
    EXPECT_EQ(goTo.GetName(), "GoToPoint");
}

struct CRemoveCase {
    int m_index;
    Params m_expected;
};

TEST(HighSkill, RemoveParamResolvesTheIndexAndDeletesOnlyWhatItRemoves) {
    // Starting from x, y, z, a negative index means the last parameter however low it is, so -1
    // and -5 both drop "z". An index at or past the count, here 3 and 10, removes nothing.
    const std::vector<CRemoveCase> cases = {
        {0, {"y", "z"}},  {1, {"x", "z"}},      {2, {"x", "y"}},       {-1, {"x", "y"}},
        {-5, {"x", "y"}}, {3, {"x", "y", "z"}}, {10, {"x", "y", "z"}},
    };
    for (const CRemoveCase& c : cases) {
        auto skill = SkillWith<CKickHighSkill>({"x", "y", "z"});
        // Taken after the skill is built, so the difference below counts what RemoveParam alone
        // gives back.
        const long before = allocation_hook::LiveCount();
        skill.RemoveParam(c.m_index);
        const long freed = before - allocation_hook::LiveCount();
        EXPECT_EQ(ParamsOf(skill), c.m_expected) << "index " << c.m_index;
        // Three values left means nothing was removed and nothing may be freed. Otherwise exactly
        // one block goes, the removed string object.
        EXPECT_EQ(freed, c.m_expected.size() == 3 ? 0 : 1) << "index " << c.m_index;
    }
    CKickHighSkill empty;
    empty.RemoveParam(-1);
    empty.RemoveParam(0);
    EXPECT_EQ(empty.GetParamCount(), 0);
}

TEST(HighSkill, SetParamAssignsToTheStoredString) {
    auto skill = SkillWith<CGoToPointHighSkill>({"1", "2"});
    std::string* stored = skill.GetParam(0);
    // The long value makes the string allocate new room for its text, yet the string object must
    // stay at its address. A pointer taken from GetParam therefore survives SetParam.
    skill.SetParam("a value too long for any small-string buffer", 0);
    EXPECT_EQ(skill.GetParam(0), stored);
    EXPECT_EQ(*stored, "a value too long for any small-string buffer");
    EXPECT_EQ(ParamsOf(skill), (Params{"a value too long for any small-string buffer", "2"}));
}

TEST(HighSkill, AddParamStoresACopy) {
    CKickHighSkill skill;
    auto value = std::make_unique<std::string>("f");
    skill.AddParam(*value);
    EXPECT_NE(skill.GetParam(0), value.get());
    *value = "changed";
    // With the caller's string changed and then freed, the skill can still show "f" only from a
    // string of its own.
    value.reset();
    EXPECT_EQ(ParamsOf(skill), Params{"f"});
}

TEST(HighSkill, ClearParamsEmptiesTheListForNewParameters) {
    auto skill = SkillWith<CKickHighSkill>({"x", "y"});
    skill.ClearParams();
    EXPECT_EQ(skill.GetParamCount(), 0);
    // Clearing a list that is already empty must do no harm, and the list must take new values
    // afterwards.
    skill.ClearParams();
    skill.AddParam("z");
    EXPECT_EQ(ParamsOf(skill), Params{"z"});
}

TEST(HighSkill, CloneIsAnIndependentSkillOfTheSameKind) {
    auto original = std::make_unique<CGoToPointHighSkill>(SkillWith<CGoToPointHighSkill>({"1.5", "-2"}));
    std::unique_ptr<CHighSkill> clone(original->Clone());
    ASSERT_NE(dynamic_cast<CGoToPointHighSkill*>(clone.get()), nullptr);
    EXPECT_EQ(ParamsOf(*clone), (Params{"1.5", "-2"}));
    EXPECT_NE(clone->GetParam(0), original->GetParam(0));

    // The two edits go to different indexes, so a string shared by both skills would show up in
    // the other one's list. The original is destroyed before the clone is read for the same
    // reason.
    original->SetParam("7", 0);
    clone->SetParam("8", 1);
    EXPECT_EQ(ParamsOf(*original), (Params{"7", "-2"}));
    original.reset();
    EXPECT_EQ(ParamsOf(*clone), (Params{"1.5", "8"}));

    auto kick = SkillWith<CKickHighSkill>({"f"});
    std::unique_ptr<CHighSkill> kickClone(kick.Clone());
    EXPECT_NE(dynamic_cast<CKickHighSkill*>(kickClone.get()), nullptr);
}

TEST(HighSkill, CopyParamsReplacesTheParametersAndKeepsTheKind) {
    auto source = SkillWith<CGoToPointHighSkill>({"1", "2"});
    auto target = SkillWith<CKickHighSkill>({"f"});
    EXPECT_EQ(&target.CopyParams(source), &target);
    EXPECT_EQ(target.GetName(), "Kick");
    EXPECT_EQ(ParamsOf(target), (Params{"1", "2"}));
    EXPECT_NE(target.GetParam(0), source.GetParam(0));
    source.SetParam("changed", 0);
    EXPECT_EQ(*target.GetParam(0), "1");

    // A source without parameters must empty the target instead of leaving "1" and "2" in place.
    target.CopyParams(CGoToPointHighSkill());
    EXPECT_EQ(target.GetParamCount(), 0);
}

TEST(HighSkill, CopyParamsFromItselfKeepsTheParameters) {
    auto skill = SkillWith<CKickHighSkill>({"x", "y"});
    // Clearing the target before reading the source would lose the values here, since both are the
    // same object.
    skill.CopyParams(skill);
    EXPECT_EQ(ParamsOf(skill), (Params{"x", "y"}));
}

TEST(HighSkill, DeletingThroughTheBaseFreesEveryParameter) {
    const long before = allocation_hook::LiveCount();
    CHighSkill* skill = new CGoToPointHighSkill();
    for (int i = 0; i < 40; ++i) skill->AddParam("parameter long enough to live on the heap");
    // The count returns to its start only if the base destructor is virtual and the list frees the
    // string objects, their heap texts and its own storage.
    delete skill;
    EXPECT_EQ(allocation_hook::LiveCount(), before);
}

}  // namespace
