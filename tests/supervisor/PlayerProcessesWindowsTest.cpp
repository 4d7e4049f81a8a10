// The judge's hold on a Windows player, with real processes: the player
// (the tests' process_helper) starts a grandchild, asking that it break away
// from the job first; the job counts it and ends both.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "supervisor/CPlayerProcesses.h"

namespace {

// Waits (up to 10 s, for a loaded machine) until CountLeft gives want.
int CountLeftOnceItIs(const CPlayerProcesses& processes, int want) {
    int left = processes.CountLeft();
    for (int i = 0; i < 2000 && left != want; ++i) {
        Sleep(5);
        left = processes.CountLeft();
    }
    return left;
}

DWORD PidIn(const std::string& path) {
    unsigned long pid = 0;
    for (int i = 0; i < 2000 && pid == 0; ++i) {
        if (std::FILE* file = std::fopen(path.c_str(), "r")) {
            if (std::fscanf(file, "%lu", &pid) != 1) pid = 0;
            std::fclose(file);
        }
        if (pid == 0) Sleep(5);
    }
    return static_cast<DWORD>(pid);
}

// process_helper's exit status with the arguments given, after at most 30 s.
DWORD RunHelper(const std::string& arguments) {
    std::string commandLine = std::string("\"") + PROCESS_HELPER + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION helper{};
    if (!CreateProcessA(PROCESS_HELPER, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &helper)) {
        return 99;
    }
    WaitForSingleObject(helper.hProcess, 30000);
    DWORD code = 99;
    GetExitCodeProcess(helper.hProcess, &code);
    CloseHandle(helper.hThread);
    CloseHandle(helper.hProcess);
    return code;
}

// Another process of the user's may open a process of the user's to end,
// suspend or read it, unless it is a guarded judge.
TEST(PlayerProcesses, GuardedJudgeCannotBeEndedSuspendedOrRead) {
    std::string commandLine = std::string("\"") + PROCESS_HELPER + "\" sleep 30";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION unguarded{};
    ASSERT_TRUE(CreateProcessA(PROCESS_HELPER, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &unguarded));
    EXPECT_EQ(RunHelper("open " + std::to_string(unguarded.dwProcessId)), 1u);
    TerminateProcess(unguarded.hProcess, 0);
    CloseHandle(unguarded.hThread);
    CloseHandle(unguarded.hProcess);

    std::string why;
    ASSERT_TRUE(GuardJudge(why)) << why;
    EXPECT_EQ(RunHelper("open " + std::to_string(GetCurrentProcessId())), 0u);
}

TEST(PlayerProcesses, GrandchildIsCountedAndEnded) {
    std::string why;
    ASSERT_TRUE(GuardJudge(why)) << why;
    char directory[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, directory), 0u);
    const std::string pidFile = std::string(directory) + "player-grandchild-" +
                                std::to_string(GetCurrentProcessId()) + ".pid";
    std::remove(pidFile.c_str());
    std::string commandLine = std::string("\"") + PROCESS_HELPER + "\" spawn 30 \"" + pidFile + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION player{};
    ASSERT_TRUE(CreateProcessA(PROCESS_HELPER, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &player));
    {
        CPlayerProcesses processes;
        ASSERT_TRUE(processes.Hold(reinterpret_cast<std::intptr_t>(player.hProcess), why)) << why;
        ResumeThread(player.hThread);
        const DWORD grandchild = PidIn(pidFile);
        ASSERT_NE(grandchild, 0u);
        HANDLE grandchildHandle = OpenProcess(SYNCHRONIZE, FALSE, grandchild);
        ASSERT_NE(grandchildHandle, nullptr);
        EXPECT_EQ(CountLeftOnceItIs(processes, 1), 1);
        processes.EndAll();
        EXPECT_EQ(WaitForSingleObject(player.hProcess, 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(grandchildHandle, 0), WAIT_OBJECT_0);
        EXPECT_EQ(processes.CountLeft(), 0);
        CloseHandle(grandchildHandle);
    }
    CloseHandle(player.hThread);
    CloseHandle(player.hProcess);
    std::remove(pidFile.c_str());
}

// The job's end is the judge's: a player still running when its hold goes
// is ended with it.
TEST(PlayerProcesses, HoldEndsThePlayerWhenItGoes) {
    std::string commandLine = std::string("\"") + PROCESS_HELPER + "\" sleep 30";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION player{};
    ASSERT_TRUE(CreateProcessA(PROCESS_HELPER, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &player));
    {
        CPlayerProcesses processes;
        std::string why;
        ASSERT_TRUE(processes.Hold(reinterpret_cast<std::intptr_t>(player.hProcess), why)) << why;
        ResumeThread(player.hThread);
        EXPECT_EQ(processes.CountLeft(), 0);
    }
    EXPECT_EQ(WaitForSingleObject(player.hProcess, 5000), WAIT_OBJECT_0);
    CloseHandle(player.hThread);
    CloseHandle(player.hProcess);
}

}  // namespace
