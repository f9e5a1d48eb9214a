#include <gtest/gtest.h>

// Proves the test harness runs; replaced as the foundation grows.
TEST(harness, runs) { EXPECT_EQ(1 + 1, 2); }
