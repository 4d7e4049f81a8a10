// Messages the host sends from inside its answers, while the plug-in waits
// in a request.
#include <cstdint>
#include <functional>
#include <string>

#include "validator/checks/CheckHelpers.h"
#include "validator/checks/GroupChecks.h"

CCheckOutcome MessageInCallback(const std::string& path) {
    return WorksAsBefore(path, "messages sent from inside callbacks", [](CPluginProbe& probe) {
        // The lifetime messages have a check of their own: they leave the
        // plug-in in another state.
        struct CNested {
            const char* m_label;
            std::int32_t m_msg;
        };
        const CNested nested[] = {{"IPC_PLAN_ACTION", IPC_PLAN_ACTION},
                                  {"IPC_UPDATE_WORLD", IPC_UPDATE_WORLD},
                                  {"IPC_SET_CALLBACK", IPC_SET_CALLBACK},
                                  {"an unknown code", 0x7777}};
        for (const CNested& n : nested) {
            probe.Doing(std::string(n.m_label) + " sent from inside each callback");
            bool inside = false;
            probe.Answers().m_afterAnswer = [&probe, &inside, &n](const CDecodedRequest&) {
                if (inside) return;  // one level deep
                inside = true;
                if (n.m_msg == IPC_SET_CALLBACK) {
                    probe.Session().SetCallback();
                } else {
                    probe.Session().Send(n.m_msg);
                }
                inside = false;
            };
            probe.World();
            probe.Plan();
            probe.Answers().m_afterAnswer = nullptr;
        }
    });
}

// IPC_DESTROY, IPC_CREATE and IPC_SET_CALLBACK with no callback, sent from
// inside every answer of a refresh and of a step: the running message keeps
// the rules to its end, and once the host starts anew (create and callback)
// the plug-in works as before.
CCheckOutcome LifecycleInCallback(const std::string& path) {
    return WorksAsBefore(path, "lifetime messages sent from inside callbacks", [](CPluginProbe& probe) {
        struct CNested {
            const char* m_label;
            std::function<void(CHostSession&)> m_send;
        };
        const CNested nested[] = {
            {"IPC_DESTROY", [](CHostSession& session) { session.Send(IPC_DESTROY); }},
            {"IPC_CREATE", [](CHostSession& session) { session.Create(); }},
            {"IPC_SET_CALLBACK with no callback",
             [](CHostSession& session) {
                 SetCallbackArgs args = {nullptr};
                 session.Send(IPC_SET_CALLBACK, &args);
             }},
        };
        for (const CNested& n : nested) {
            for (const bool step : {false, true}) {
                probe.Doing(std::string(n.m_label) + " sent from inside each callback of " +
                            (step ? "a planning step" : "a world refresh"));
                bool inside = false;
                probe.Answers().m_afterAnswer = [&probe, &inside, &n](const CDecodedRequest&) {
                    if (inside) return;  // one level deep
                    inside = true;
                    n.m_send(probe.Session());
                    inside = false;
                };
                if (step) {
                    probe.Plan();
                } else {
                    probe.World();
                }
                probe.Answers().m_afterAnswer = nullptr;
                probe.Doing(std::string("starting anew after ") + n.m_label + " from inside a callback");
                probe.Start();
            }
        }
    });
}
