#pragma once
// Colours and pen and brush settings as the program names them. A TColor is $00BBGGRR.

#include <cstdint>

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

// The picture's 32-bit pixel (0xffRRGGBB) for a colour.
constexpr std::uint32_t ColorToPixel(TColor color)
{
    return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

enum TPenStyle { psSolid = 0, psDot = 2 };
enum TPenMode { pmCopy = 4, pmNotXor = 15 };
enum TBrushStyle { bsSolid = 0, bsClear = 1 };

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;
    TPenMode Mode = pmCopy;
    int Dash = 1; // steps in each dot and in each gap of a dotted pen
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};
