/*
 * Checks one number-formatting call, so it needs little beyond linking.
 */
#include <gtest/gtest.h>

#include "platform/numbers.h"

// The double nearest 1.0005 lies just below the tie, yet must round up.
TEST(Smoke, Builds) { EXPECT_EQ(kerumo::Format000(1.0005), "1.001"); }
