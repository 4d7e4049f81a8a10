// For the tests that link the plug-in's objects and read its world records
// from the instance: an entry that goes straight to the dispatch, and the
// check of a stored vector against what the host wrote.
#ifndef SKILLPLANNER_TESTS_PLUGIN_INPROCESSWORLD_H
#define SKILLPLANNER_TESTS_PLUGIN_INPROCESSWORLD_H

#include <gtest/gtest.h>

#include <cstdint>

#include "plugin/Dispatch.h"
#include "tests/support/CFakeHost.h"
#include "world/Vector3D.h"

inline void IPC_CDECL DispatchInProcess(std::int32_t msg, void* wparam, void* lparam) {
    ProcessHostMessage(msg, wparam, lparam);
}

inline void ExpectVector(const Vector3D& actual, const CVectorData& expected) {
    EXPECT_EQ(actual.m_x, expected.m_x);
    EXPECT_EQ(actual.m_y, expected.m_y);
    EXPECT_EQ(actual.m_z, expected.m_z);
    EXPECT_EQ(actual.m_tag, expected.m_tag);
}

#endif  // SKILLPLANNER_TESTS_PLUGIN_INPROCESSWORLD_H
