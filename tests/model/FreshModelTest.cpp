// A process of its own: the model as the program starts, before any coefficients are applied.
#include "Polynomial.h"

#include <gtest/gtest.h>

TEST(FreshModel, EvaluatesToZeroEverywhere)
{
    for (double x : {-1e300, -5.3, 0.0, 2.5, 1e300}) {
        EXPECT_EQ(EvalF(x), 0.0);
        EXPECT_EQ(EvalSlope(x), 0.0);
    }
    EXPECT_EQ(Polynomial().k, 0.0);
}
