#pragma once
// Where the derivative animation stands, in world units.

struct TAnimationCursor {
    double CursorX = 0;     // the cursor's abscissa
    double CursorF = 0;     // F(CursorX)
    double CursorSlope = 0; // f(CursorX)
    double SlideX = 0;      // foot of the sliding rise during a slide
    double SlideY = 0;
    double PrevX = 0; // the point one advance before the cursor
    double PrevF = 0;
    double PrevSlope = 0;
};
