#pragma once
// The walk's rule, for the walk itself and for what the narration says of it: where the walk stands,
// counted in its advances (the cursor goes along x a tenth of a unit at a time, by repeated addition,
// and the narration names each position as the decimal it stands for), and where it comes to rest.

// The part of the world plane in view, world units.
struct TViewBand {
    double ViewLeft = 0, ViewRight = 0, ViewBottom = 0, ViewTop = 0;
};

// The walk rests only where F and f both lie in the band |y| < RestBand(view), the view's top and a
// unit more; anywhere else it advances on without a rest (and draws no triangle there).
inline double RestBand(const TViewBand &view)
{
    return view.ViewTop + 1;
}
// Whether the walk passes a point where F is `f` and f is `slope` without a rest: either is outside
// the band.
bool PassesBy(double f, double slope, const TViewBand &view);
// Where it rests with F above the view's bottom (and in the band), the rise slides down to the axis:
// SlideFrames - 1 frames, each held FrameMilliseconds at least.
inline bool SlidesAt(double f, const TViewBand &view)
{
    return view.ViewBottom < f && f < RestBand(view);
}
constexpr int SlideFrames = 40; // positions in fortieths, 39 of them shown
constexpr int FrameMilliseconds = 10;
constexpr int SlideMs = (SlideFrames - 1) * FrameMilliseconds;

// Ten advances make a whole unit of x.
constexpr int AdvancesPerUnit = 10;
// One advance in world units: 0.1, the double nearest to it.
constexpr double Advance = 1.0 / AdvancesPerUnit;

// The value `steps` advances past `origin`, as the decimal it stands for (not the sum of repeated
// additions).
double WalkPosition(double origin, long long steps);
// How many advances lie between `origin` and `x`, the nearest whole number.
long long WalkSteps(double origin, double x);
