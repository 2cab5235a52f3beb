#pragma once
// Which benchmark is measured against which floor.

#include <string>

inline std::string FloorOf(const std::string &name)
{
    if (name.rfind("BM_Scene", 0) == 0 || name.rfind("BM_DragMove", 0) == 0 || name.rfind("BM_AnimationStep", 0) == 0 ||
        name.rfind("BM_SlideFrame", 0) == 0)
        return "BM_BareFill";
    if (name.rfind("BM_EvalF", 0) == 0 || name.rfind("BM_ParseNumber", 0) == 0 || name.rfind("BM_FormatNumber", 0) == 0)
        return "BM_PlainHorner";
    if (name.rfind("BM_StartUp", 0) == 0)
        return "BM_BareWindow";
    return {};
}
