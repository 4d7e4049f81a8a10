/*
 * Holds the table of the validator's checks and the small helpers that build their outcomes. Each
 * row ties a name and a class to a function that takes the plug-in's path and returns an outcome;
 * the functions themselves come from GroupChecks.h. Callers either walk the whole table or pick
 * one row by name through FindCheck.
 */
#include "validator/Checks.h"

#include "validator/checks/GroupChecks.h"

namespace {

constexpr ECheckClass kProtocol = ECheckClass::kProtocol;
constexpr ECheckClass kRobustness = ECheckClass::kRobustness;

}  // namespace

const char* CheckClassName(ECheckClass checkClass) {
    // Any class other than kProtocol is labelled "robustness", so a new enumerator needs its own
    // case here.
    return checkClass == ECheckClass::kProtocol ? "protocol" : "robustness";
}

// The braces fill CCheckOutcome in member order: passed, what, skipped. Reordering those members
// would change the meaning of these helpers.
CCheckOutcome CheckPassed() { return {true, std::string()}; }
CCheckOutcome CheckFailed(const std::string& what) { return {false, what}; }
// A skipped outcome also has m_passed false, so a caller must look at m_skipped before it counts a
// failure.
CCheckOutcome CheckSkipped(const std::string& why) { return {false, why, true}; }
// Suits checks that end with a verdict string: an empty one passes, and any other text becomes the
// reason for the failure.
CCheckOutcome CheckFinding(const std::string& what) {
    return what.empty() ? CheckPassed() : CheckFailed(what);
}

// Protocol: what the protocol asks of every plug-in. Robustness: a host that
// breaks the protocol, which a plug-in need not survive.
const std::vector<CCheck>& ValidatorChecks() {
    // Built on the first call and kept until the program ends, so references and the row pointers
    // from FindCheck stay valid. A new check needs a row here to be listed or found, and its name
    // must be unique, because a lookup stops at the first match.
    static const std::vector<CCheck> checks = {
        {"create-reply", kProtocol, "IPC_CREATE replies 3; a cycle and IPC_DESTROY keep the rules",
         CreateReply},
        {"messages-without-instance", kRobustness,
         "work and IPC_SET_CALLBACK with no instance, before IPC_CREATE and after IPC_DESTROY",
         MessagesWithoutInstance},
        {"destroy-twice", kProtocol, "a second IPC_DESTROY does nothing; a new instance works as the first",
         DestroyTwice},
        {"create-over-instance", kRobustness, "IPC_CREATE over a live instance; the new one works as the old",
         CreateOverInstance},
        {"work-before-callback", kRobustness, "both work messages before IPC_SET_CALLBACK",
         WorkBeforeCallback},
        {"unknown-codes", kProtocol, "codes outside the message table change nothing and ask nothing",
         UnknownCodes},
        {"null-records", kRobustness, "IPC_CREATE and IPC_SET_CALLBACK with null records, then work",
         NullRecords},
        {"requests-in-order", kProtocol, "the work messages in every order, over a world and an empty one",
         RequestsInOrder},
        {"counts-changed", kRobustness, "the host writes other counts in the second call of a list exchange",
         CountsChanged},
        {"plan-text-empty", kProtocol, "planning steps on an empty plan text", PlanTextEmpty},
        {"plan-text-null", kRobustness, "planning steps with a null plan text address", PlanTextNull},
        {"plan-text-unwritten", kRobustness, "planning steps with the plan text slot left unwritten",
         PlanTextUnwritten},
        {"plan-text-10mb", kProtocol, "planning steps on a 10 MB plan text", PlanTextTenMegabytes},
        {"plan-text-cut", kRobustness, "planning steps on plan texts cut off mid-skill", PlanTextCut},
        {"plan-text-every-byte", kProtocol, "planning steps on values holding every byte from 1 to 255",
         PlanTextEveryByte},
        {"plan-text-rejected", kRobustness, "planning steps on plan texts a reader may reject",
         PlanTextRejected},
        {"message-in-callback", kRobustness,
         "work messages and IPC_SET_CALLBACK sent from inside each answer", MessageInCallback},
        {"lifecycle-in-callback", kRobustness,
         "IPC_DESTROY, IPC_CREATE and a null callback sent from inside each answer", LifecycleInCallback},
        {"change-texts", kProtocol,
         "every change text parses and fits the host's plan, over state codes -1 to 4", ChangeTexts},
        {"memory-growth", kProtocol, "3000 cycles leave the heap and the process's memory where they were",
         MemoryGrowth},
    };
    return checks;
}

const CCheck* FindCheck(const std::string& name) {
    for (const CCheck& check : ValidatorChecks()) {
        // Compares the characters, not the pointers, since name is a std::string. The whole name
        // must match, case included: "plan-text" does not find "plan-text-empty".
        if (name == check.m_name) return &check;
    }
    return nullptr;
}
