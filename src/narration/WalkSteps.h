#pragma once
// Where the walk stands, counted in its advances: the cursor goes along x a tenth of a unit at a
// time, by repeated addition, and the narration names each position as the decimal it stands for.

// Ten advances make a whole unit of x.
constexpr int AdvancesPerUnit = 10;
// One advance in world units: 0.1, the double nearest to it.
constexpr double Advance = 1.0 / AdvancesPerUnit;

// The value `steps` advances past `origin`, as the decimal it stands for (not the sum of repeated
// additions).
double WalkPosition(double origin, long long steps);
// How many advances lie between `origin` and `x`, the nearest whole number.
long long WalkSteps(double origin, double x);
