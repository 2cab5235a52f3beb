#pragma once

#include <QIcon>

#include <cstdint>

// The window's icon: a blue curve and its red derivative on pale green, at 16, 32, 48 and 64 pixels.
// Its pixels are those of ProgramIconImage, drawn when the program is built rather than at every
// start, before the first frame, whose title bar shows them.
QIcon ProgramIcon();
// The same picture at any size, for the installed icon files and the icon's stored pixels.
QImage ProgramIconImage(int size);

// The window icon's pixels as ProgramIconImage draws them, one QRgb (unpremultiplied ARGB) a pixel,
// row by row; written by velkari_icon_pixels into the build.
struct TStoredIcon {
    int Size;
    const std::uint32_t *Pixels;
};
extern const TStoredIcon StoredIcons[];
extern const int StoredIconCount;
