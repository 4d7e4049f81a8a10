#include "plugin/HostChannel.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "plugin/CPlugin.h"

namespace {

// The one call out to the host.
void CallHost(std::int32_t code, void* wparam, void* lparam) { g_pPlugin->m_callback(code, wparam, lparam); }

}  // namespace

void LogMessage(CPlugin* plugin, const char* format, ...) {
    std::unique_ptr<char[]> buffer(new char[kLogBufferSize]);
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer.get(), kLogBufferSize, format, args);
    va_end(args);
    // Some C runtimes leave a cut text unterminated, or report a format
    // error with nothing written.
    if (written < 0) buffer[0] = '\0';
    buffer[kLogBufferSize - 1] = '\0';

    const std::int32_t kind = IPC_LOG_KIND;
    LogArgs log = {&kind, buffer.get()};
    plugin->m_callback(IPC_LOG, &log, nullptr);
}

std::string GetActionPlanText() {
    std::uint8_t acquire = 1;
    const char* text = nullptr;
    PlanTextFlagArgs flag = {&acquire};
    PlanTextArgs slot = {&text};
    CallHost(IPC_GET_ACTION_PLAN, &flag, &slot);

    // The host may hold its text until it hears that the plug-in is done.
    const auto release = [&] {
        acquire = 0;
        // The very records of the first call, pointing where they did then.
        flag = {&acquire};
        slot = {&text};
        CallHost(IPC_GET_ACTION_PLAN, &flag, &slot);
    };
    std::string copy;
    try {
        if (text != nullptr) copy = text;
    } catch (...) {
        release();
        throw;
    }
    release();
    return copy;
}

std::int32_t GetState() {
    std::int32_t state = 0;
    StateArgs args = {&state};
    CallHost(IPC_GET_STATE, nullptr, &args);
    return state;
}

void SubmitPlan(const std::string& changeText) {
    SubmitPlanArgs args = {changeText.c_str()};
    CallHost(IPC_SUBMIT_PLAN, &args, nullptr);
}

void GetPlayerIds(PlayerIdsArgs& args) { CallHost(IPC_GET_PLAYER_IDS, nullptr, &args); }

void GetPlayer(PlayerKeyArgs& key, PlayerDataArgs& data) { CallHost(IPC_GET_PLAYER, &key, &data); }

void GetFlags(FlagListArgs& args) { CallHost(IPC_GET_FLAGS, nullptr, &args); }
