// The judge's stand-in entry trusts nothing the player sends: a frame out of
// turn, one that does not read, a log that does not fit what the host does,
// all end the message as a broken channel, and nothing the frames say
// reaches the host but what a plug-in could have said in one process.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "hostkit/CRelayedException.h"
#include "remote/CRemotePlugin.h"
#include "remote/RemoteFrames.h"
#include "remote/Wire.h"

namespace {

// Carries the reason out of the entry to PlanWith, whether the entry refused a frame or the script
// ran out.
struct CBroken {
    std::string m_what;
};

// The player's side as a list of frames.
class CScriptedLink : public CPlayerLink {
public:
    void Send(const std::string& frame) override { m_sent.push_back(frame); }
    // Hands out the frames front to back. The caller gets a reference, so the frame is copied into
    // a member before it leaves the queue; the reference holds until the next Receive. An empty
    // queue throws, so an entry that waits for one frame too many ends with a text.
    const std::string& Receive() override {
        if (m_frames.empty()) throw CBroken{"no frame left"};
        m_frame = m_frames.front();
        m_frames.pop_front();
        return m_frame;
    }
    // Never returns: the throw unwinds the entry where the frame was refused, and the rest of the
    // script stays unread.
    void Damaged(const std::string& what) override { throw CBroken{what}; }

    std::deque<std::string> m_frames;
    std::vector<std::string> m_sent;

private:
    std::string m_frame;
};

// The callback is a plain function with no context, so the count is global and a test that reads
// it must set it to zero first.
int g_calls = 0;
void IPC_CDECL HostCallback(std::int32_t, void*, void*) { ++g_calls; }

// The order of the writes is the format the entry reads. The foreign count is followed by that
// many entries of code and flag, so a count above the limit still comes with all its entries and
// is refused for its size alone.
std::string Returned(std::int32_t reply = 0, bool late = false, bool thrown = false, const std::string& text = "",
                     std::uint32_t foreign = 0) {
    CWireWriter out;
    out.U8(kReturnedFrame);
    out.I32(reply);
    out.Bool(late);
    out.Bool(thrown);
    out.Text(text);
    out.U32(foreign);
    for (std::uint32_t i = 0; i < foreign; ++i) {
        out.I32(IPC_GET_STATE);
        out.Bool(true);
    }
    return out.Frame();
}

// Packs with the player's own PackRequest, behind the kind byte in the same writer. The records
// may be locals, since only the frame's bytes leave.
std::string StateRequest() {
    std::int32_t state = 0;
    StateArgs args{&state};
    CPlayerTexts texts(false, nullptr);
    CWireWriter out;
    out.U8(kRequestFrame);
    CPackedRequest packed;
    PackRequest(IPC_GET_STATE, nullptr, &args, texts, out, packed);
    return out.Frame();
}

// With last false another part must follow, and the entry acknowledges this one first. Inner
// frames go in whole, with their kind bytes.
std::string Log(bool last, const std::vector<std::string>& frames) {
    CWireWriter out;
    out.U8(kLogFrame);
    out.Bool(last);
    out.U32(static_cast<std::uint32_t>(frames.size()));
    for (const std::string& frame : frames) out.Text(frame);
    return out.Frame();
}

// Leaves the last field incomplete and all before it readable; in a plain return that field is the
// foreign call count.
std::string Cut(const std::string& frame) { return frame.substr(0, frame.size() - 1); }

// Registers the host's callback, then sends IPC_PLAN_ACTION, scripted or
// not, with the player's frames; what broke, "" for nothing.
std::string PlanWith(CScriptedLink& link, CRemotePlugin& remote, bool scripted, std::deque<std::string> frames) {
    // Setting the callback is a message of its own and uses up this one return, so the case's
    // frames are put in only afterwards.
    link.m_frames = {Returned()};
    SetCallbackArgs callback{&HostCallback};
    CRemotePlugin::Entry(IPC_SET_CALLBACK, &callback, nullptr);
    // A script begun before the message makes the entry send that script and wait for log frames
    // instead of live ones.
    if (scripted) remote.BeginScript().Text("a script");
    link.m_frames = std::move(frames);
    try {
        CRemotePlugin::Entry(IPC_PLAN_ACTION, nullptr, nullptr);
    } catch (const CBroken& broken) {
        // Only CBroken counts as a broken channel; another exception passes through and fails the
        // test.
        return broken.m_what;
    }
    return std::string();
}

// m_frames answers IPC_PLAN_ACTION alone. m_scripted decides which frames are due, so a return
// that fits live is wrong for a script.
struct CCase {
    const char* m_name;
    std::deque<std::string> m_frames;
    bool m_scripted;
};

TEST(RemotePlugin, EveryFrameThatDoesNotFitIsABrokenChannel) {
    // This log fits by itself, so the cases that use it fail only by where it comes or by the byte
    // cut off.
    const std::string log = Log(true, {StateRequest(), Returned()});
    const std::vector<CCase> cases = {
        {"an unknown frame", {std::string(1, 'X')}, false},
        {"a frame of the judge's", {std::string(1, static_cast<char>(kAnswerFrame))}, false},
        {"a return cut short", {Cut(Returned())}, false},
        {"a return with bytes left over", {Returned() + "z"}, false},
        {"more foreign calls than a return holds", {Returned(0, false, false, "", kMaxForeignCalls + 1)}, false},
        {"a request that does not read", {Cut(StateRequest())}, false},
        {"a log where a return is due", {log}, false},
        {"a return where a log is due", {Returned()}, true},
        {"a log cut short", {Cut(log)}, true},
        {"a log that ends inside its message", {Log(true, {StateRequest()})}, true},
        {"a log that goes on after its message returned", {Log(true, {Returned(), StateRequest()})}, true},
        {"a log part followed by something else", {Log(false, {StateRequest()}), Returned()}, true},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        // Each case has its own link and remote, because a throw leaves the previous ones in the
        // middle of a message.
        CScriptedLink link;
        CRemotePlugin remote(link);
        EXPECT_NE(PlanWith(link, remote, c.m_scripted, c.m_frames), "");
    }
}

TEST(RemotePlugin, AFittingExchangeReachesTheHostOnceAndIsAnswered) {
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "scripted" : "live");
        CScriptedLink link;
        CRemotePlugin remote(link);
        std::deque<std::string> frames = {StateRequest(), Returned()};
        // The same two frames, split over two parts, so that the entry has to acknowledge the
        // first before it gets the return.
        if (scripted) frames = {Log(false, {StateRequest()}), Log(true, {Returned()})};
        g_calls = 0;
        EXPECT_EQ(PlanWith(link, remote, scripted, frames), "");
        EXPECT_EQ(g_calls, 1);
        // Live: the message and the answer; scripted: the script and the
        // ack of the log's first part.
        ASSERT_GE(link.m_sent.size(), 3u);
        // Index 0 is the IPC_SET_CALLBACK message from PlanWith; the plan exchange starts at 1.
        EXPECT_EQ(link.m_sent[1][0], scripted ? static_cast<char>(kScriptFrame) : static_cast<char>(kMessageFrame));
        EXPECT_EQ(link.m_sent[2][0], scripted ? static_cast<char>(kAckFrame) : static_cast<char>(kAnswerFrame));
    }
}

TEST(RemotePlugin, TheReturnTellsAnExceptionALateReplyAndForeignCalls) {
    CScriptedLink link;
    CRemotePlugin remote(link);
    std::vector<std::int32_t> late;
    int foreign = 0;
    remote.OnLateReply([&late](std::int32_t msg) { late.push_back(msg); });
    remote.OnForeignCall([&foreign](std::int32_t, bool) { ++foreign; });
    // One return carries everything at once: the hooks have to run even though the call ends in an
    // exception.
    link.m_frames = {Returned(0, true, true, ": thrown", 2)};
    try {
        CRemotePlugin::Entry(IPC_PLAN_ACTION, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const CRelayedException& relayed) {
        EXPECT_EQ(relayed.m_text, ": thrown");
    }
    EXPECT_EQ(late, std::vector<std::int32_t>{IPC_PLAN_ACTION});
    EXPECT_EQ(foreign, 2);
    // IPC_CREATE's reply goes through the host's pointer when it returns.
    std::int32_t reply = 0;
    CreateArgs create{&reply};
    // The reply starts at 0, so a 3 can only have come from this frame.
    link.m_frames = {Returned(3)};
    CRemotePlugin::Entry(IPC_CREATE, nullptr, &create);
    EXPECT_EQ(reply, 3);
}

}  // namespace
