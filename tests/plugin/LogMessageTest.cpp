// LogMessage: the IPC_LOG notification and its 1023-character limit.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "CFakeHost.h"
#include "plugin/CPlugin.h"
#include "plugin/HostChannel.h"

namespace {

void IPC_CDECL NoEntry(std::int32_t, void*, void*) {}

class LogMessageTest : public ::testing::Test {
protected:
    void SetUp() override { m_plugin.m_callback = FirstHostCallback; }

    const CRequest& OnlyRequest() {
        EXPECT_EQ(m_host.m_requests.size(), 1u);
        return m_host.m_requests.at(0);
    }

    CFakeHost m_host{NoEntry};
    CPlugin m_plugin;
};

TEST_F(LogMessageTest, SendsTheFormattedTextWithKindTwo) {
    LogMessage(&m_plugin, "%d %s%c", -42, "ab", '!');
    const CRequest& log = OnlyRequest();
    EXPECT_EQ(log.code, IPC_LOG);
    EXPECT_EQ(log.kind, IPC_LOG_KIND);
    EXPECT_EQ(log.text, "-42 ab!");
    EXPECT_EQ(log.lparam, nullptr);
}

TEST_F(LogMessageTest, TextsBeyond1023CharactersAreCut) {
    for (const std::size_t length : {0u, 1022u, 1023u, 1024u, 1025u, 5000u}) {
        SCOPED_TRACE(length);
        m_host.m_requests.clear();
        std::string text(length, 'a');
        for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
        LogMessage(&m_plugin, "%s", text.c_str());
        EXPECT_EQ(OnlyRequest().text, text.substr(0, 1023));
    }
}

TEST_F(LogMessageTest, ExpansionIsCutNotJustTheFormat) {
    LogMessage(&m_plugin, "x%2000d", 7);
    EXPECT_EQ(OnlyRequest().text, "x" + std::string(1022, ' '));
}

}  // namespace
