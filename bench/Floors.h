#pragma once
// Which benchmark is measured against which floor, and the ratio it is meant to stay within.

#include <string>

struct TFloor {
    std::string Floor;
    double Target; // 0: no target, the ratio is only reported
};

inline TFloor FloorOf(const std::string &name)
{
    auto starts = [&](const char *prefix) { return name.rfind(prefix, 0) == 0; };
    if (starts("BM_Scene80"))
        return {"BM_BareFill", 1.5};
    if (starts("BM_Scene2"))
        return {"BM_BareFill", 3};
    if (starts("BM_DragMove"))
        return {"BM_BareFill", 2};
    if (starts("BM_AnimationStep") || starts("BM_SlideFrame") || starts("BM_FillAndRepaint"))
        return {"BM_BareFill", 0};
    if (starts("BM_EvalF") || starts("BM_ParseNumber") || starts("BM_FormatNumber"))
        return {"BM_PlainHorner", 0};
    if (starts("BM_ParseLongText"))
        return {"BM_ScanLongText", 0};
    if (starts("BM_StartUp"))
        return {"BM_BareWindow", 1.5};
    return {};
}
