#pragma once
// The picture with everything drawn on a canvas so far: its kept-back work written out first.

#include "Canvas.h"

inline const QImage &Drawn(TCanvas &canvas)
{
    canvas.Flush();
    return canvas.Picture();
}

// The same of a canvas that is only read (an image control's), written out on a copy: reading
// writes nothing out on the canvas itself.
inline QImage Drawn(const TCanvas &canvas)
{
    TCanvas copy = canvas;
    return Drawn(copy);
}
