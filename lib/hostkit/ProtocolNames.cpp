/*
 * Maps a protocol code to the spelling of its constant, with one switch for messages and one for
 * requests, so the caller must know which kind of code it holds.
 */
#include "hostkit/ProtocolNames.h"

#include "skillplanner/ipc.h"

// The names are string literals: they last for the whole run and are not freed.
const char* MessageName(std::int32_t msg) {
    switch (msg) {
        case IPC_CREATE:
            return "IPC_CREATE";
        case IPC_SET_CALLBACK:
            return "IPC_SET_CALLBACK";
        case IPC_DESTROY:
            return "IPC_DESTROY";
        case IPC_PLAN_ACTION:
            return "IPC_PLAN_ACTION";
        case IPC_UPDATE_WORLD:
            return "IPC_UPDATE_WORLD";
        default:
            return nullptr;
    }
}

// A new request code gives null until it has a case here.
const char* RequestName(std::int32_t code) {
    switch (code) {
        case IPC_GET_ACTION_PLAN:
            return "IPC_GET_ACTION_PLAN";
        case IPC_GET_STATE:
            return "IPC_GET_STATE";
        case IPC_GET_PLAYER_IDS:
            return "IPC_GET_PLAYER_IDS";
        case IPC_GET_PLAYER:
            return "IPC_GET_PLAYER";
        case IPC_GET_FLAGS:
            return "IPC_GET_FLAGS";
        case IPC_LOG:
            return "IPC_LOG";
        case IPC_SUBMIT_PLAN:
            return "IPC_SUBMIT_PLAN";
        default:
            return nullptr;
    }
}
