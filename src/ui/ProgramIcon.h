#pragma once

#include <QIcon>

// The window's icon: a blue curve, its red derivative and a slope triangle on pale green, 32 × 32.
QIcon ProgramIcon();
// The same picture at any size, for the installed icon files.
QImage ProgramIconImage(int size);
