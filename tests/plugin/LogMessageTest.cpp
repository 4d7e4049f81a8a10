// LogMessage: the IPC_LOG notification and its 1023-character limit.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "plugin/CPlugin.h"
#include "plugin/HostChannel.h"
#include "tests/support/CFakeHost.h"

namespace {

// A plug-in logs while it handles a message: the host's entry makes the
// test's log call there.
std::function<void()> g_inMessage;
void IPC_CDECL RunInMessage(std::int32_t, void*, void*) { g_inMessage(); }

class LogMessageTest : public ::testing::Test {
protected:
    void SetUp() override { m_plugin.m_callback = FirstHostCallback; }

    template <typename... TArgs>
    void Log(const char* format, TArgs... args) {
        g_inMessage = [&] { LogMessage(&m_plugin, format, args...); };
        m_host.Plan();
    }

    const CRequest& OnlyRequest() {
        EXPECT_EQ(m_host.m_requests.size(), 1u);
        return m_host.m_requests.at(0);
    }

    CFakeHost m_host{RunInMessage};
    CPlugin m_plugin;
};

TEST_F(LogMessageTest, SendsTheFormattedTextWithKindTwo) {
    Log("%d %s%c", -42, "ab", '!');
    const CRequest& log = OnlyRequest();
    EXPECT_EQ(log.m_code, IPC_LOG);
    EXPECT_EQ(log.m_kind, IPC_LOG_KIND);
    EXPECT_EQ(log.m_text, "-42 ab!");
    EXPECT_EQ(log.m_lparam, nullptr);
}

TEST_F(LogMessageTest, TextsBeyond1023CharactersAreCut) {
    for (const std::size_t length : {0u, 1022u, 1023u, 1024u, 1025u, 5000u}) {
        SCOPED_TRACE(length);
        m_host.m_requests.clear();
        std::string text(length, 'a');
        for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
        Log("%s", text.c_str());
        EXPECT_EQ(OnlyRequest().m_text, text.substr(0, 1023));
    }
}

// A format without conversions takes a shortcut past the formatter; its
// text must be exactly what the formatter would make of it.
TEST_F(LogMessageTest, FormatsWithoutConversionsAreTheirOwnText) {
    const std::string letters(1023, 'a');
    const struct {
        std::string format;
        std::string expected;
    } cases[] = {
        {"Planning action ~!", "Planning action ~!"},
        {"", ""},
        {letters, letters},
        {letters + "b", letters},
        {letters + "%d", letters},  // the conversion lies past the cut
        {"100%% sure", "100% sure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.substr(0, 40));
        m_host.m_requests.clear();
        Log(c.format.c_str(), 5);
        EXPECT_EQ(OnlyRequest().m_text, c.expected);
    }
}

TEST_F(LogMessageTest, ExpansionIsCutNotJustTheFormat) {
    Log("x%2000d", 7);
    EXPECT_EQ(OnlyRequest().m_text, "x" + std::string(1022, ' '));
}

}  // namespace
