// The plan texts the validator hands out: every fault a plug-in can make at
// one ends the process with the status that names it (unsupervised, the
// status is all there is to tell it by).
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstring>
#include <string>

#include "remote/CGuardedTexts.h"

namespace {

const char* FaultOf(int status) {
#if defined(_WIN32)
    return GuardFaultText(status - kGuardFaultStatus);
#else
    return WIFEXITED(status) ? GuardFaultText(WEXITSTATUS(status) - kGuardFaultStatus) : nullptr;
#endif
}

int g_key = 0;
volatile char g_read = 0;

char* Handed(CGuardedTexts& texts, const std::string& text) {
    return const_cast<char*>(texts.Hand(&g_key, text));
}

TEST(GuardedTexts, EachFaultEndsTheProcessNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct CCase {
        const char* m_name;
        void (*m_fault)();
        const char* m_expected;
    };
    const CCase cases[] = {
        {"read after give-back",
         [] {
             CGuardedTexts texts;
             const char* text = Handed(texts, "Kick(\"f\")");
             texts.GiveBack(&g_key);
             g_read = text[0];
         },
         "the plug-in read the plan text after giving it back"},
        {"write after give-back",
         [] {
             CGuardedTexts texts;
             char* text = Handed(texts, "Kick(\"f\")");
             texts.GiveBack(&g_key);
             text[3] = 'x';
         },
         "the plug-in wrote into the plan text after giving it back"},
        {"write into",
         [] {
             CGuardedTexts texts;
             Handed(texts, "Kick(\"f\")")[0] = 'x';
         },
         "the plug-in wrote into the plan text"},
        // An empty text too ends right before the no-access page.
        {"read past",
         [] {
             CGuardedTexts texts;
             g_read = Handed(texts, "")[1];
         },
         "the plug-in read past the end of the plan text"},
        {"write past",
         [] {
             CGuardedTexts texts;
             char* text = Handed(texts, std::string(5000, 'v'));
             text[std::strlen(text) + 1] = 'x';
         },
         "the plug-in wrote past the end of the plan text"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        const std::string expected = c.m_expected;
        EXPECT_EXIT(
            c.m_fault(),
            [&expected](int status) { return FaultOf(status) != nullptr && FaultOf(status) == expected; },
            "");
    }
}

// Held texts read whole; the slot of a step that asks again gets a new one.
TEST(GuardedTexts, HandsOverACopyUntilGivenBack) {
    CGuardedTexts texts;
    const std::string plan = "GoToPoint(\"1.5\", \"-2\"), Kick(\"f\")";
    EXPECT_EQ(texts.Hand(&g_key, plan), plan);
    int other = 0;
    EXPECT_EQ(texts.Hand(&other, "Kick(\"g\")"), std::string("Kick(\"g\")"));
    texts.GiveBack(&other);
    EXPECT_EQ(texts.Hand(&g_key, std::string(100000, 'v')), std::string(100000, 'v'));
}

TEST(GuardedTexts, OnlyItsOwnNumbersNameAFault) {
    for (const int fault : {-1, 0, 6, 111}) EXPECT_EQ(GuardFaultText(fault), nullptr) << fault;
}

}  // namespace
