#pragma once
// Memory for the canvas's picture.

#include <QImage>
#include <QSize>

// A new 32-bit picture of `device` pixels (device pixels), filled white. A picture of a window's size
// is written whole as soon as it is made, and on fresh memory every 4 KiB page of it costs a fault,
// thousands for a full screen before the window's first frame. A picture of several megabytes
// therefore gets a mapping of its own, asked for in 2 MiB pages where the system has them (a handful
// of faults); a small one, or one the system will not map, gets the usual memory.
QImage NewPicture(QSize device);
