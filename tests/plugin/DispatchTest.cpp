// The host messages and the instance's lifetime, through the loaded library.
#include <cstdint>
#include <vector>

#include "tests/plugin/LoadedPluginTest.h"

namespace {

using Codes = std::vector<std::int32_t>;
const Codes kEmptyRefresh = {IPC_GET_PLAYER_IDS, IPC_GET_PLAYER_IDS, IPC_GET_FLAGS};

using DispatchTest = LoadedPluginTest;

TEST_F(DispatchTest, CodesOutsideTheTableCallNothing) {
    // Records full of garbage: a branch that read them would crash or write.
    std::int32_t poison[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    for (const bool withInstance : {false, true}) {
        if (withInstance) Host().Start();
        for (const std::int32_t code : {0, 256, 260, 512, 515, IPC_GET_ACTION_PLAN, IPC_LOG}) {
            SCOPED_TRACE(code);
            Host().Send(code, poison, poison);
            EXPECT_TRUE(Host().m_requests.empty());
        }
    }
    for (const std::int32_t value : poison) EXPECT_EQ(value, -1);
    // The instance is untouched: it still has its callback.
    Host().Refresh();
    EXPECT_EQ(Host().Codes(), kEmptyRefresh);
}

TEST_F(DispatchTest, CreateRepliesThreeAndGivesAnInstanceWithoutCallback) {
    EXPECT_EQ(Host().Create(), 3);
    Host().Plan();
    Host().Refresh();
    EXPECT_TRUE(Host().m_requests.empty());

    Host().Register();
    Host().Refresh();
    EXPECT_EQ(Host().Codes(), kEmptyRefresh);
}

TEST_F(DispatchTest, CreateWithoutReplyRecordStillCreates) {
    CreateArgs noReply = {nullptr};
    for (void* lparam : {static_cast<void*>(nullptr), static_cast<void*>(&noReply)}) {
        Host().m_requests.clear();
        Host().Send(IPC_CREATE, nullptr, lparam);
        Host().Register();
        Host().Refresh();
        EXPECT_EQ(Host().Codes(), kEmptyRefresh);
        Host().Destroy();
    }
}

TEST_F(DispatchTest, MessagesWithoutInstanceAreIgnored) {
    Host().Start();
    Host().Destroy();
    Host().Destroy();
    Host().Register();
    Host().Plan();
    Host().Refresh();
    EXPECT_TRUE(Host().m_requests.empty());

    // A destroyed instance's callback does not carry over to the next one.
    Host().Create();
    Host().Plan();
    Host().Refresh();
    EXPECT_TRUE(Host().m_requests.empty());
    Host().Register();
    Host().Refresh();
    EXPECT_EQ(Host().Codes(), kEmptyRefresh);
}

TEST_F(DispatchTest, CreateOverAnInstanceReplacesIt) {
    Host().Start();
    EXPECT_EQ(Host().Create(), 3);
    Host().Plan();
    EXPECT_TRUE(Host().m_requests.empty()) << "the new instance has no callback";
}

TEST_F(DispatchTest, LaterCallbackReplacesEarlierOne) {
    Host().Start();
    Host().Register(2);
    Host().Plan();
    Host().Refresh();
    ASSERT_FALSE(Host().m_requests.empty());
    for (const CRequest& request : Host().m_requests) EXPECT_EQ(request.m_via, 2) << request.m_code;
}

TEST_F(DispatchTest, MissingOrNullCallbackRecord) {
    Host().Start();
    Host().Send(IPC_SET_CALLBACK, nullptr, nullptr);  // no record: the callback stays
    Host().Refresh();
    EXPECT_EQ(Host().Codes(), kEmptyRefresh);

    Host().m_requests.clear();
    SetCallbackArgs none = {nullptr};
    Host().Send(IPC_SET_CALLBACK, &none, nullptr);  // a null callback: no host to work for
    Host().Plan();
    Host().Refresh();
    EXPECT_TRUE(Host().m_requests.empty());
}

}  // namespace
