#pragma once
// The picture with everything drawn on a canvas so far: its kept-back work written out first.

#include "Canvas.h"

inline const QImage &Drawn(TCanvas &canvas)
{
    canvas.Flush();
    return canvas.Picture();
}
