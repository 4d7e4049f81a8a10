// A test fixture that loads the built plug-in library for real and drives it
// with a fake host, as a game host would.
#ifndef SKILLPLANNER_TESTS_PLUGIN_LOADEDPLUGINTEST_H
#define SKILLPLANNER_TESTS_PLUGIN_LOADEDPLUGINTEST_H

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "loader/CPluginLibrary.h"
#include "tests/support/CFakeHost.h"

class LoadedPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_library = CPluginLibrary::Open(SKILLPLANNER_PLUGIN_PATH, error);
        ASSERT_NE(m_library, nullptr) << error;
        m_host.emplace(m_library->Entry());
    }

    // The library may stay mapped after unloading; no instance may outlive a test.
    void TearDown() override {
        if (m_host) m_host->Destroy();
    }

    CFakeHost& Host() { return *m_host; }

    std::unique_ptr<CPluginLibrary> m_library;
    std::optional<CFakeHost> m_host;
};

#endif  // SKILLPLANNER_TESTS_PLUGIN_LOADEDPLUGINTEST_H
