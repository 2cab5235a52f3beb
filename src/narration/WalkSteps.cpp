#include "WalkSteps.h"

#include <cmath>

double WalkPosition(double origin, long long steps)
{
    return origin + double(steps) / AdvancesPerUnit;
}

long long WalkSteps(double origin, double x)
{
    const double steps = std::nearbyint((x - origin) * AdvancesPerUnit);
    // Far beyond any walk: kept in range rather than left to the conversion.
    if (!(std::fabs(steps) < 1e17))
        return steps < 0 ? -100000000000000000LL : 100000000000000000LL;
    return static_cast<long long>(steps);
}

bool PassesBy(double f, double slope, const TViewBand &view)
{
    const double band = RestBand(view);
    return std::fabs(f) >= band || std::fabs(slope) >= band;
}
