#include "SlopeWalk.h"

#include "Delay.h"
#include "MyImageU.h"
#include "Polynomial.h"

#include <cmath>

namespace {
constexpr double Advance = 0.1;   // world units per advance
constexpr int SlideFrames = 40;   // positions in fortieths, 39 of them shown
constexpr int FrameMilliseconds = 10;

void DrawAxisRise(TMyImage &g, const TAnimationCursor &c)
{
    g.DrawLine(c.CursorX, 0, c.CursorX, c.CursorSlope);
}

// Hypotenuse from the top of the rise down to the curve, then the run, then the rise.
void DrawSlopeTriangle(TMyImage &g, const TAnimationCursor &c)
{
    g.DrawLine(c.CursorX + 1, c.CursorF + c.CursorSlope, c.CursorX, c.CursorF);
    g.LineToWorld(c.CursorX + 1, c.CursorF);
    g.LineToWorld(c.CursorX + 1, c.CursorF + c.CursorSlope);
}

void DrawCursorLine(TMyImage &g, const TAnimationCursor &c, double viewBottom, double viewTop)
{
    g.DrawLine(c.CursorX, viewBottom, c.CursorX, viewTop);
}

// Copy mode, red, width 3.
void DrawTracePiece(TMyImage &g, const TAnimationCursor &c)
{
    g.SetPenColor(clRed);
    g.SetPenWidth(3);
    g.DrawLine(c.PrevX, c.PrevSlope, c.CursorX, c.CursorSlope);
}
} // namespace

TSlopeWalk::TSlopeWalk(TMyImage &graph)
    : Graph_(graph)
    , Wait_(Delay)
{
}

TStepEnd TSlopeWalk::Step(TAnimationCursor &c, const TViewBand &view)
{
    TMyImage &g = Graph_;
    TraceDrawn_ = false;
    try {
        g.SetPenMode(pmCopy);
        g.SetPenWidth(3);
        const double band = view.ViewTop + 1;
        for (bool first = true;; first = false) {
            if (!first)
                c.PrevSlope = c.CursorSlope;
            c.PrevX = c.CursorX;
            c.PrevF = c.CursorF;
            c.CursorX = c.CursorX + Advance;
            c.CursorF = EvalF(c.CursorX);
            c.CursorSlope = EvalSlope(c.CursorX);
            g.SetPenColor(clBlack);
            g.DrawLine(c.PrevX, 0, c.CursorX, 0);
            g.SetPenColor(clBlue);
            g.DrawLine(c.PrevX, c.PrevF, c.CursorX, c.CursorF);
            g.Repaint();
            const bool outside = std::fabs(c.CursorF) >= band || std::fabs(c.CursorSlope) >= band;
            if (!(c.CursorX < view.ViewRight && outside))
                break;
        }
        if (c.CursorX >= view.ViewRight)
            return TStepEnd::ReachedRight;

        CheckMarks(c, view.ViewBottom, view.ViewTop); // all or nothing: a half-drawn mark could not be erased
        g.SetPenMode(pmNotXor);
        MarksShown_ = true;
        DrawMarks(c, view.ViewBottom, view.ViewTop);
        if (view.ViewBottom < c.CursorF && c.CursorF < band)
            PlaySlide(c);
        DrawAxisRise(g, c); // still not-xor, red, width 2

        g.SetPenMode(pmCopy);
        DrawTracePiece(g, c);
        TraceDrawn_ = true;
        return TStepEnd::Rested;
    } catch (...) {
        g.SetPenMode(pmCopy); // a full redraw must not draw in not-xor
        throw;
    }
}

void TSlopeWalk::CheckMarks(const TAnimationCursor &c, double viewBottom, double viewTop) const
{
    // Every point the marks and the slide frames pass through lies within the box of these.
    const double points[][2] = {{c.CursorX, viewBottom}, {c.CursorX, viewTop}, {c.CursorX, c.CursorF},
                                {c.CursorX + 1, c.CursorF}, {c.CursorX + 1, c.CursorF + c.CursorSlope},
                                {c.CursorX, 0}, {c.CursorX, c.CursorSlope}};
    for (const auto &p : points)
        Graph_.WorldToPixel(p[0], p[1]);
}

void TSlopeWalk::DrawMarks(const TAnimationCursor &c, double viewBottom, double viewTop)
{
    TMyImage &g = Graph_;
    MarksBottom_ = viewBottom;
    MarksTop_ = viewTop;
    g.SetPenColor(clGray);
    g.SetPenWidth(1);
    DrawCursorLine(g, c, viewBottom, viewTop);
    g.SetPenColor(clRed);
    g.SetPenWidth(2);
    DrawSlopeTriangle(g, c);
}

void TSlopeWalk::PlaySlide(TAnimationCursor &c)
{
    TMyImage &g = Graph_;
    for (int n = SlideFrames - 1; n >= 1; --n) {
        c.SlideX = double(n) / SlideFrames + c.CursorX;
        c.SlideY = double(n) * c.CursorF / SlideFrames;
        g.DrawLine(c.SlideX, c.SlideY, c.SlideX, c.SlideY + c.CursorSlope);
        Wait_(FrameMilliseconds);
        g.Repaint();
        g.DrawLine(c.SlideX, c.SlideY, c.SlideX, c.SlideY + c.CursorSlope);
    }
}

void TSlopeWalk::EraseMarks(TAnimationCursor &c)
{
    TMyImage &g = Graph_;
    if (MarksShown_) {
        g.SetPenMode(pmNotXor);
        g.SetPenColor(clRed);
        g.SetPenWidth(2);
        DrawAxisRise(g, c);
        DrawSlopeTriangle(g, c);
        g.SetPenColor(clGray);
        g.SetPenWidth(1);
        DrawCursorLine(g, c, MarksBottom_, MarksTop_);
        g.SetPenMode(pmCopy);
        MarksShown_ = false;
        // The trace piece was drawn over the marks in copy mode, so drawing the marks again has
        // turned the pixels where they crossed it: the same piece once more puts them back.
        if (TraceDrawn_)
            DrawTracePiece(g, c);
    }
    c.PrevX = c.CursorX;
    c.PrevF = c.CursorF;
    // Afresh: after the coefficients were applied, the last step's slope belongs to another point.
    c.PrevSlope = EvalSlope(c.CursorX);
}
