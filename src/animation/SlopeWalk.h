#pragma once
// The derivative animation's drawing: a cursor walks along the x axis in advances of 0.1; where it
// comes to rest it shows the slope triangle of F, slides the rise down onto the axis and adds a
// piece to the red trace of f.

#include "AnimationCursor.h"
#include "WalkSteps.h"
#include "WorldMapping.h"

#include <functional>

class TMyImage;

enum class TStepEnd {
    Rested,      // the cursor stands inside the view; its marks are on the picture
    ReachedRight // the cursor reached the right edge; no marks were drawn
};

// Milliseconds to hold one slide frame; Delay unless replaced.
using TFrameWait = std::function<void(int)>;

class TSlopeWalk {
public:
    explicit TSlopeWalk(TMyImage &graph);

    void SetFrameWait(TFrameWait wait) { Wait = std::move(wait); }

    // Advances at least once, and on while it passes by without a rest (PassesBy), drawing
    // the walked axis and F thick; where it rests: the cursor line, the slope triangle, the slide,
    // the rise on the axis and the piece of the trace. On an error the pen is left in copy mode.
    TStepEnd Step(TAnimationCursor &c, const TViewBand &view);
    // Removes the marks of the last step, if no full redraw has removed them already, from the
    // pixels they were drawn on, and makes the cursor the previous point, its slope taken afresh
    // from f. Marks of a picture since made anew at another device pixel ratio are left to the
    // redraw that the new ratio asks for. On an error the pen is left in copy mode.
    void EraseMarks(TAnimationCursor &c);
    // A full redraw painted over the picture: the marks are gone.
    void PictureRepainted() { FMarksShown = TraceDrawn = false; }
    bool MarksShown() const { return FMarksShown; }

private:
    // The device pixels of one step's marks, mapped before any of them is drawn so that a mark is
    // never half drawn, and of its trace piece. The erase pass draws exactly these again, whatever
    // has happened to the cursor or the view since.
    struct TMarks {
        TDevicePoint CursorLine[2];
        TDevicePoint Triangle[4]; // from the top of the rise down to the curve, along the run, up the rise
        TDevicePoint AxisRise[2];
        TDevicePoint Trace[2];
    };
    static TMarks MapMarks(const TWorldMapping &mapping, const TAnimationCursor &c, double viewBottom, double viewTop);
    void DrawPolyline(const TDevicePoint *points, int count);
    void DrawMarks();
    void DrawTracePiece();
    void PlaySlide(TAnimationCursor &c);

    TMyImage &Graph;
    TFrameWait Wait;
    bool FMarksShown = false;
    bool TraceDrawn = false; // the shown marks' step ended with its trace piece
    TMarks Marks;
    qreal MarksRatio = 1; // the picture's device pixel ratio when they were mapped
};
