#pragma once
// Plain helpers on rows of 32-bit pixels, shared by the canvas and the row pass of its kept-back
// straight lines.

#include <cstddef>
#include <cstdint>
#include <cwchar>

// `count` pixels from `row` on set to `pixel`. wchar_t is 32 bits here, and the C library's wmemset
// is its fastest 32-bit fill.
inline void FillPixels(std::uint32_t *row, int count, std::uint32_t pixel)
{
    static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
    std::wmemset(reinterpret_cast<wchar_t *>(row), static_cast<wchar_t>(pixel), std::size_t(count));
}

// a mod m in [0, m), for m > 0 and a of either sign: where a pixel falls in a dot pattern.
template <class Int>
inline Int FloorMod(Int a, Int m)
{
    const Int r = a % m;
    return r < 0 ? r + m : r;
}
