// The float wrappers and the maths self-test.
#include <gtest/gtest.h>

#include "core/lx5_base.h"

TEST(MathWrappers, AgreeWithTheMathsLibrary) {
  EXPECT_NEAR(_LX5_Acos(0.5f), 1.0471976f, 1e-6);
  // The point x = -1, y = 1 lies in the second quadrant, so 3π/4 also proves that y is the first
  // argument.
  EXPECT_NEAR(_LX5_Atan2(1.0f, -1.0f), 2.3561945f, 1e-6);
  EXPECT_FLOAT_EQ(_LX5_Sqrt(9.0f), 3.0f);
  EXPECT_FLOAT_EQ(_LX5_Fabs(-2.5f), 2.5f);
  EXPECT_DOUBLE_EQ(_LX5_SqrtD(2.0), 1.4142135623730951);
  EXPECT_NEAR(_LX5_Log(2.7182817f), 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(_LX5_Pow(10.0f, -2.0f), 0.01f);
}

// The self-test returns 0 when it finds no difference.
TEST(MathSelfTest, PassesOnThisMachine) { EXPECT_EQ(_LX5_CheckMath(), 0); }
