#pragma once
// Which floor each benchmark is timed in pairs with, and the ratio it is meant to stay within.

#include <string>

struct TFloor {
    std::string Floor;
    double Target; // 0: no target, the ratio is only reported
};

inline TFloor FloorOf(const std::string &name)
{
    const std::string base = name.substr(0, name.find('/'));
    if (base == "BM_Scene80" || base == "BM_Scene2")
        return {"bare fill", 2};
    if (base == "BM_DragMove")
        return {"fill and repaint", 1.3};
    if (base == "BM_Scene2RangeError" || base == "BM_FillAndRepaint" || base == "BM_AnimationStep" ||
        base == "BM_WalkTick" || base == "BM_SlideFrame" || base.rfind("BM_QPainter", 0) == 0)
        return {"bare fill", 0};
    if (base == "BM_EvalF" || base == "BM_ParseNumber" || base == "BM_FormatNumber")
        return {"plain Horner", 0};
    if (base == "BM_ParseLongText")
        return {"plain scan", 0};
    if (base == "BM_NarrateRest")
        return {"a tick of the walk", 0.1};
    return {};
}
