// A headless 320 x 240 screen for the tests that run screen loops.
#pragma once
#include <gtest/gtest.h>

namespace testsupport {

// Starts SDL's video with the direct 320 x 240 shape once per suite. Every test starts with the
// default bindings and no quit request, and ends with the scripted mode switched off.
class ScreenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
};

} // namespace testsupport
