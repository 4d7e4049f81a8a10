/*
 * Checks how CActionPlan reads a plan text: which names it accepts, what may stand between skills,
 * what a cut or faulty text leaves in the plan, and what happens to the change log. Most tests
 * read through ReadCatchingError, which turns the thrown character pointer into a return value, so
 * that the error and the skills read before it can be checked together. Reset(true) deletes the
 * skills, called by the fixture for m_plan and by the tests for local plans that hold any.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "skills/CActionPlan.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/SkillKinds.h"
#include "tests/core/SkillTestHelpers.h"

namespace {

using Texts = std::vector<std::string>;

const char kUnknown[] = "Unknown high skill.";

// Reads text into plan; gives the text of a thrown character pointer, or
// nullptr when nothing was thrown. Anything else thrown fails the test.
const char* ReadCatchingError(CActionPlan& plan, const std::string& text) {
    try {
        plan.Read(text);
    } catch (const char* error) {
        // The pointer is used after the exception is gone, so the text behind it must live on, as
        // a string literal does.
        return error;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "threw " << typeid(e).name() << ": " << e.what();
    } catch (...) {
        ADD_FAILURE() << "threw something other than a character pointer";
    }
    return nullptr;
}

// Owns a plan and deletes its skills at the end, also when reading threw.
class PlanReader : public ::testing::Test {
protected:
    ~PlanReader() override { m_plan.Reset(true); }
    CActionPlan m_plan;
};

// Runs once for each entry of kSkillKinds, so a kind added to the table is tested without a change
// here.
class PlanReaderKind : public PlanReader, public ::testing::WithParamInterface<CSkillKind> {};

// Every name of the table reads into a skill of the table's class, which
// writes itself and its edits under that class's own name.
TEST_P(PlanReaderKind, ReadsTheNameIntoTheKindsClass) {
    const CSkillKind& kind = GetParam();
    // A second skill from the entry's own factory, against which the class and the name of the one
    // that was read are compared.
    const std::unique_ptr<CHighSkill> made(kind.m_create());
    ASSERT_EQ(ReadCatchingError(m_plan, std::string(kind.m_name) + R"(("f", "g"))"), nullptr);
    ASSERT_EQ(m_plan.GetCount(), 1);
    CHighSkill* skill = m_plan.GetAt(0);
    const CHighSkill& expected = *made;
    const CHighSkill& read = *skill;
    // On a reference to a polymorphic object typeid gives the object's actual class. A
    // dynamic_cast would also accept a class derived from the expected one.
    EXPECT_EQ(typeid(read), typeid(expected));
    // The name in the table and the name of the class may differ: StandUp("f", "g") is written
    // back as Kick("f", "g").
    const std::string name = made->GetName();
    EXPECT_EQ(skill->ToString(), name + R"(("f", "g"))");
    auto given = SkillWith<CKickHighSkill>({"x"});
    // Set gives the held skill the parameters of given but leaves its class alone, so the pointer
    // stays usable for Insert. For GoToPoint the log then reads: set 0 Kick("x"), insert 0
    // GoToPoint("x").
    m_plan.Set(&given, 0);
    m_plan.Insert(skill, 0);
    EXPECT_EQ(m_plan.GetChangeText(), R"(set 0 Kick("x"), insert 0 )" + name + R"(("x"))");
}

INSTANTIATE_TEST_SUITE_P(PlanReader, PlanReaderKind, ::testing::ValuesIn(kSkillKinds),
                         [](const ::testing::TestParamInfo<CSkillKind>& info) {
                             // The result becomes part of the test's name, for which GoogleTest
                             // wants unique names of letters and digits.
                             return std::string(info.param.m_name);
                         });

// The protocol's five names and the two classes they read into.
TEST_F(PlanReader, TheProtocolsNamesReadIntoTheirClasses) {
    // These four names share one class. A fresh plan for each keeps the skill under test at index
    // 0.
    for (const char* name : {"Kick", "StandUp", "TurnToBall", "WalkBack"}) {
        CActionPlan plan;
        ASSERT_EQ(ReadCatchingError(plan, std::string(name) + "()"), nullptr) << name;
        EXPECT_NE(dynamic_cast<CKickHighSkill*>(plan.GetAt(0)), nullptr) << name;
        plan.Reset(true);
    }
    ASSERT_EQ(ReadCatchingError(m_plan, "GoToPoint()"), nullptr);
    EXPECT_NE(dynamic_cast<CGoToPointHighSkill*>(m_plan.GetAt(0)), nullptr);
}

TEST_F(PlanReader, NamesOutsideTheTableAreAnError) {
    // Names must match exactly, case included. White space inside a name is dropped before the
    // lookup, but "Goto Point" then gives "GotoPoint", which still differs from GoToPoint in one
    // letter.
    for (const char* text :
         {R"(kick("f"))", "KICK()", "gotopoint()", "Goto Point()", "Kick_()", "Kick1()", "Jump()", "_()"}) {
        CActionPlan plan;
        const char* error = ReadCatchingError(plan, text);
        ASSERT_NE(error, nullptr) << text;
        EXPECT_STREQ(error, kUnknown) << text;
        EXPECT_EQ(plan.GetCount(), 0) << text;
    }
}

TEST_F(PlanReader, TextsWithoutAnyNameAreAnEmptyPlan) {
    // The last text is given its length of 7 because a plain literal would end at the leading NUL.
    // That NUL ends the plan although Kick() follows it.
    for (const std::string& text : {std::string(), std::string("   "), std::string(", , ,\n"),
                                    std::string("()\"\")"), std::string("\0Kick()", 7)}) {
        ASSERT_EQ(ReadCatchingError(m_plan, text), nullptr);
        EXPECT_EQ(m_plan.GetCount(), 0);
        EXPECT_EQ(m_plan.GetChangeText(), "");
    }
}

TEST_F(PlanReader, SkillsFollowEachOtherWithAnySeparator) {
    // The empty separator shows that none is needed, and the stray parenthesis that it is skipped
    // while a name is looked for.
    for (const std::string separator : {", ", "", "\n", "\r\n", "  ;  ", ")"}) {
        CActionPlan plan;
        const std::string text = R"(Kick("f"))" + separator + R"(GoToPoint("1", "2"), )";
        ASSERT_EQ(ReadCatchingError(plan, text), nullptr) << separator;
        EXPECT_EQ(SkillTextsOf(plan), (Texts{R"(Kick("f"))", R"(GoToPoint("1", "2"))"})) << separator;
        plan.Reset(true);
    }
    // A NUL where a name is expected ends the plan.
    ASSERT_EQ(ReadCatchingError(m_plan, std::string("Kick(\"f\"), \0GoToPoint()", 23)), nullptr);
    // The length 23 is 11 characters up to the blank, the NUL, and 11 for GoToPoint(), so the
    // second skill is in the text but is not reached.
    EXPECT_EQ(SkillTextsOf(m_plan), Texts{R"(Kick("f"))"});
}

TEST_F(PlanReader, UnknownNameStopsTheReadingBehindTheSkillsBeforeIt) {
    m_plan.Read(R"(Kick("old"))");
    // Index 5 is past the end, so the plan keeps its one skill.
    m_plan.Delete(5);
    // White space does not end a name, so the reader looks up "thenGoToPoint" as one name and
    // fails there. The skills before it stay in the plan and the last Kick is never reached.
    const char* error = ReadCatchingError(m_plan, R"(Kick("f") then GoToPoint("1", "2"), Kick("never"))");
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, kUnknown);
    EXPECT_EQ(SkillTextsOf(m_plan), (Texts{R"(Kick("old"))", R"(Kick("f"))"}));
    // The log is emptied even when the reading ends in an error.
    EXPECT_EQ(m_plan.GetChangeText(), "");
}

TEST_F(PlanReader, ErrorIsThrownAsAPlainCharacterPointer) {
    try {
        m_plan.Read(R"(Kick("f"), Jump("1"))");
        FAIL() << "nothing thrown";
    } catch (const std::exception&) {
        FAIL() << "thrown as an exception class";
    } catch (const void* error) {
        // A handler for const void* takes any thrown object pointer, so the text is compared to
        // show that it is the expected one.
        EXPECT_STREQ(static_cast<const char*>(error), kUnknown);
    }
    EXPECT_EQ(SkillTextsOf(m_plan), Texts{R"(Kick("f"))"});
}

TEST_F(PlanReader, ReadingAppendsBehindHeldSkillsAndEmptiesTheLog) {
    m_plan.Read(R"(Kick("a"), Kick("b"))");
    // The edits leave c and b: Set turns "a" into "c", Delete(9) finds nothing, Add appends a
    // second "c" and Delete(-1) takes that one away again.
    auto given = SkillWith<CKickHighSkill>({"c"});
    m_plan.Set(&given, 0);
    m_plan.Delete(9);
    m_plan.Add(&given);
    m_plan.Delete(-1);
    ASSERT_EQ(ReadCatchingError(m_plan, "GoToPoint()"), nullptr);
    EXPECT_EQ(SkillTextsOf(m_plan), (Texts{R"(Kick("c"))", R"(Kick("b"))", "GoToPoint()"}));
    EXPECT_EQ(m_plan.GetChangeText(), "");
}

// A text that ends inside a skill appends the skill as far as it was read;
// a name cut short is looked up as it stands.
struct CCutCase {
    std::string m_text;
    Texts m_skills;
    bool m_error;
};

TEST_F(PlanReader, TextEndingInsideASkillAppendsItAsRead) {
    // A name cut to "Kick" is still in the table and gives a skill without parameters, while "Go"
    // is not and gives the error. A value exists from its opening quote on: the text ending in a
    // comma has one value, the one ending in the next opening quote has a second, empty one.
    const std::vector<CCutCase> cases = {
        {R"(Kick("f"), Kick)", {R"(Kick("f"))", "Kick()"}, false},
        {R"(Kick("f"), Go)", {R"(Kick("f"))"}, true},
        {"GoToPoint(", {"GoToPoint()"}, false},
        {"GoToPoint( x", {"GoToPoint()"}, false},
        {R"(GoToPoint("1.)", {R"(GoToPoint("1."))"}, false},
        {R"(GoToPoint("1")", {R"(GoToPoint("1"))"}, false},
        {R"(GoToPoint("1",)", {R"(GoToPoint("1"))"}, false},
        {R"(GoToPoint("1", ")", {R"(GoToPoint("1", ""))"}, false},
        {R"(GoToPoint("1", "2)", {R"(GoToPoint("1", "2"))"}, false},
    };
    for (const CCutCase& c : cases) {
        CActionPlan plan;
        const char* error = ReadCatchingError(plan, c.m_text);
        EXPECT_EQ(error != nullptr, c.m_error) << c.m_text;
        EXPECT_EQ(SkillTextsOf(plan), c.m_skills) << c.m_text;
        plan.Reset(true);
    }
}

}  // namespace
