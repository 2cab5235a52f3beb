#include "SlopeWalk.h"

#include "Delay.h"
#include "MyImageU.h"
#include "Polynomial.h"
#include "WalkSteps.h"

#include <cmath>

TSlopeWalk::TSlopeWalk(TMyImage &graph)
    : Graph(graph)
    , Wait(Delay)
{
}

TStepEnd TSlopeWalk::Step(TAnimationCursor &c, const TViewBand &view)
{
    TMyImage &g = Graph;
    TraceDrawn = false;
    try {
        g.SetPenMode(pmCopy);
        g.SetPenWidth(3);
        for (bool first = true;; first = false) {
            if (!first)
                c.PrevSlope = c.CursorSlope;
            c.PrevX = c.CursorX;
            c.PrevF = c.CursorF;
            c.CursorX = c.CursorX + Advance; // world units, by repeated addition
            c.CursorF = EvalF(c.CursorX);
            c.CursorSlope = EvalSlope(c.CursorX);
            g.SetPenColor(clBlack);
            g.DrawLine(c.PrevX, 0, c.CursorX, 0);
            g.SetPenColor(clBlue);
            g.DrawLine(c.PrevX, c.PrevF, c.CursorX, c.CursorF);
            g.Repaint();
            if (!(c.CursorX < view.ViewRight && PassesBy(c.CursorF, c.CursorSlope, view)))
                break;
        }
        if (c.CursorX >= view.ViewRight)
            return TStepEnd::ReachedRight;

        const TWorldMapping mapping = g.Mapping();
        const TMarks marks = MapMarks(mapping, c, view.ViewBottom, view.ViewTop);
        Marks = marks;
        MarksRatio = mapping.Ratio();
        g.SetPenMode(pmNotXor);
        FMarksShown = true;
        DrawMarks(); // the cursor line and the triangle
        if (SlidesAt(c.CursorF, view))
            PlaySlide(c);
        DrawPolyline(Marks.AxisRise, 2); // still not-xor, red, width 2

        g.SetPenMode(pmCopy);
        g.SetPenColor(clRed);
        g.SetPenWidth(3);
        Marks.Trace[0] = g.Mapping().WorldToDevice(c.PrevX, c.PrevSlope);
        Marks.Trace[1] = Marks.AxisRise[1];
        DrawTracePiece();
        TraceDrawn = true;
        return TStepEnd::Rested;
    } catch (...) {
        g.SetPenMode(pmCopy); // a full redraw must not draw in not-xor
        throw;
    }
}

TSlopeWalk::TMarks TSlopeWalk::MapMarks(const TWorldMapping &g, const TAnimationCursor &c, double viewBottom,
                                        double viewTop)
{
    TMarks m;
    m.CursorLine[0] = g.WorldToDevice(c.CursorX, viewBottom);
    m.CursorLine[1] = g.WorldToDevice(c.CursorX, viewTop);
    m.Triangle[0] = g.WorldToDevice(c.CursorX + 1, c.CursorF + c.CursorSlope);
    m.Triangle[1] = g.WorldToDevice(c.CursorX, c.CursorF);
    m.Triangle[2] = g.WorldToDevice(c.CursorX + 1, c.CursorF);
    m.Triangle[3] = m.Triangle[0];
    m.AxisRise[0] = g.WorldToDevice(c.CursorX, 0);
    m.AxisRise[1] = g.WorldToDevice(c.CursorX, c.CursorSlope);
    // Every slide frame lies within the box of these points, so it maps as well.
    return m;
}

void TSlopeWalk::DrawPolyline(const TDevicePoint *points, int count)
{
    Graph.DrawDevicePolyline(points, count);
}

void TSlopeWalk::DrawMarks()
{
    TMyImage &g = Graph;
    g.SetPenColor(clGray);
    g.SetPenWidth(1);
    DrawPolyline(Marks.CursorLine, 2);
    g.SetPenColor(clRed);
    g.SetPenWidth(2);
    DrawPolyline(Marks.Triangle, 4);
}

// The last trace piece, in copy mode, red, width 3.
void TSlopeWalk::DrawTracePiece()
{
    Graph.SetPenColor(clRed);
    Graph.SetPenWidth(3);
    DrawPolyline(Marks.Trace, 2);
}

void TSlopeWalk::PlaySlide(TAnimationCursor &c)
{
    TMyImage &g = Graph;
    for (int n = SlideFrames - 1; n >= 1; --n) {
        c.SlideX = double(n) / SlideFrames + c.CursorX;
        c.SlideY = double(n) * c.CursorF / SlideFrames;
        g.DrawLine(c.SlideX, c.SlideY, c.SlideX, c.SlideY + c.CursorSlope);
        Wait(FrameMilliseconds);
        g.Repaint();
        g.DrawLine(c.SlideX, c.SlideY, c.SlideX, c.SlideY + c.CursorSlope);
    }
}

void TSlopeWalk::EraseMarks(TAnimationCursor &c)
{
    TMyImage &g = Graph;
    try {
        // Made anew at another ratio, the picture holds the old one stretched, marks and all, off the
        // device pixels they were drawn on: drawn there again they would add pixels of neither scene.
        if (FMarksShown && g.PrepareDrawing().Ratio() != MarksRatio)
            FMarksShown = false;
        if (FMarksShown) {
            g.SetPenMode(pmNotXor);
            g.SetPenColor(clRed);
            g.SetPenWidth(2);
            DrawPolyline(Marks.AxisRise, 2);
            DrawPolyline(Marks.Triangle, 4);
            g.SetPenColor(clGray);
            g.SetPenWidth(1);
            DrawPolyline(Marks.CursorLine, 2);
            g.SetPenMode(pmCopy);
            FMarksShown = false;
            // The trace piece was drawn over the marks in copy mode, so drawing the marks again has
            // turned the pixels where they crossed it: the same piece once more puts them back.
            if (TraceDrawn)
                DrawTracePiece();
        }
        c.PrevX = c.CursorX;
        c.PrevF = c.CursorF;
        // Afresh: after the coefficients were applied, the last step's slope belongs to another point.
        c.PrevSlope = EvalSlope(c.CursorX);
    } catch (...) {
        g.SetPenMode(pmCopy);
        throw;
    }
}
