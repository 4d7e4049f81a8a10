// The instance's lifetime and the messages around it: the reply, messages
// with no instance or no callback, codes outside the table, null records.
#include <cstdint>

#include "validator/checks/CheckHelpers.h"
#include "validator/checks/GroupChecks.h"

// Finds nothing itself: the empty string leaves the verdict to the breaches the session saw in the
// start, one cycle and the destroy.
CCheckOutcome CreateReply(const std::string& path) {
    return WithProbe(path, [](CPluginProbe& probe) {
        UseFixedAnswers(probe);
        probe.Doing("IPC_CREATE");
        probe.Start();
        probe.Doing("a cycle");
        Cycle(probe);
        probe.Doing("IPC_DESTROY");
        probe.Destroy();
        return std::string();
    });
}

CCheckOutcome MessagesWithoutInstance(const std::string& path) {
    return WithProbe(path, [](CPluginProbe& probe) {
        UseFixedAnswers(probe);
        // Five messages with no instance to receive them, a destroy at both ends. Run before the
        // first create and again after a destroy, as a plug-in can hold stale state of an old
        // instance only in the second case.
        const auto noInstance = [&probe](const std::string& when) {
            probe.Doing("messages " + when);
            probe.Destroy();
            probe.Session().SetCallback();
            probe.Plan();
            probe.World();
            probe.Destroy();
        };
        noInstance("before IPC_CREATE");
        probe.Start();
        probe.Doing("a cycle");
        // Taken between the two rounds, so the plug-in has already been through the first one.
        const std::vector<std::int32_t> before = Cycle(probe);
        probe.Destroy();
        noInstance("after IPC_DESTROY");
        // The closing cycle needs a live instance again, and neither noInstance nor SameAsBefore
        // makes one.
        probe.Start();
        return SameAsBefore(probe, "messages with no instance", before);
    });
}

CCheckOutcome DestroyTwice(const std::string& path) {
    return WorksAsBefore(path, "IPC_DESTROY twice and a new instance", [](CPluginProbe& probe) {
        probe.Doing("IPC_DESTROY twice");
        probe.Destroy();
        probe.Destroy();
        probe.Start();
    });
}

CCheckOutcome CreateOverInstance(const std::string& path) {
    return WorksAsBefore(path, "IPC_CREATE over a live instance", [](CPluginProbe& probe) {
        probe.Doing("IPC_CREATE over a live instance");
        // Sent through the session without a destroy first, so the instance WorksAsBefore started
        // is still alive.
        probe.Session().Create();
        probe.Session().SetCallback();
    });
}

CCheckOutcome WorkBeforeCallback(const std::string& path) {
    return WorksAsBefore(path, "work before IPC_SET_CALLBACK", [](CPluginProbe& probe) {
        // WorksAsBefore hands over an instance whose callback is set; it has to end so that the
        // next one starts without.
        probe.Destroy();
        probe.Doing("work before IPC_SET_CALLBACK");
        probe.Session().Create();
        probe.Plan();
        probe.World();
        probe.Session().SetCallback();
    });
}

CCheckOutcome UnknownCodes(const std::string& path) {
    return WithProbe(path, [](CPluginProbe& probe) {
        UseFixedAnswers(probe);
        // Beside each code the interface uses, both ends of the range, and
        // the other side's codes sent the wrong way.
        const std::int32_t codes[] = {0,     1,     0x100, 0x104, 0x1FF, 0x200,     0x203,    0x401,
                                      0x408, 0x801, 0x803, -1,    -257,  INT32_MIN, INT32_MAX};
        const auto sendAll = [&probe, &codes](const std::string& when) {
            probe.Doing("unknown codes " + when);
            for (const std::int32_t code : codes) probe.Session().Send(code);
        };
        sendAll("before IPC_CREATE");
        probe.Start();
        probe.Doing("a cycle");
        const std::vector<std::int32_t> before = Cycle(probe);
        // No restart follows: the same instance must make the same requests after all 15 codes.
        sendAll("to a live instance");
        return SameAsBefore(probe, "unknown codes", before);
    });
}

CCheckOutcome NullRecords(const std::string& path) {
    return WorksAsBefore(path, "null records", [](CPluginProbe& probe) {
        probe.Destroy();

        CHostSession& session = probe.Session();
        probe.Doing("IPC_CREATE with no CreateArgs");
        session.Send(IPC_CREATE);
        // Clears whatever the create without a record may have made, so the next create starts
        // with no instance.
        probe.Destroy();
        probe.Doing("IPC_CREATE with a null pReply");
        CreateArgs noReply{nullptr};
        // No destroy follows: the closing cycle runs on the instance made here, so a plug-in must
        // create it even with nowhere to write its reply.
        session.Send(IPC_CREATE, nullptr, &noReply);
        probe.Doing("IPC_SET_CALLBACK with no SetCallbackArgs, then work");
        session.Send(IPC_SET_CALLBACK);
        probe.Plan();
        probe.World();
        probe.Doing("IPC_SET_CALLBACK with a null pfnCallback, then work");
        SetCallbackArgs noCallback{nullptr};
        session.Send(IPC_SET_CALLBACK, &noCallback);
        probe.Plan();
        probe.World();
        // Ends the stretch without a callback; the closing cycle is compared with one that had it
        // set.
        session.SetCallback();
    });
}
