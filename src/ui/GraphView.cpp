// The graph view: the view state, redrawing, zoom, resizing and applying the coefficients.

#include "VelkariU.h"

#include "CheckedMath.h"
#include "ErrorGuard.h"
#include "MyImageU.h"
#include "Polynomial.h"
#include "ReaderSession.h"

namespace {
constexpr TColor PaleGreen = 0xF0FFF0;
constexpr int OpeningZoom = 40; // pixels per unit when the graph is first made
} // namespace

// Reads the visible range back from the graph's present origin and scale into FView, then sets the
// bars and repaints. CenterOn, TrackBarUnitChange and FormResize end here after moving the graph;
// the drawing takes its bounds from FView and would otherwise use the old range.
void TFormMain::UpdateView()
{
    TViewState &v = FView;
    const QPointF topLeft = Graph->PixelToWorld(0, 0);
    v.ViewLeft = topLeft.x();
    v.ViewTop = topLeft.y();
    const QPointF bottomRight = Graph->PixelToWorld(Graph->width(), Graph->height());
    v.ViewRight = bottomRight.x();
    v.ViewBottom = bottomRight.y();
    const QPointF centre = Graph->PixelToWorld(v.ImageCenterX, v.ImageCenterY);
    v.CenterX = centre.x();
    v.CenterY = centre.y();
    // The bars hold values beyond their range at the nearer end.
    ScrollBarTate->setValue(checked::RoundToInt32(v.CenterY));
    // Read back from the bar, which may have clamped the value. ScrollBarTateScroll compares
    // against it: with a centre of 2.4 the bar shows 2, and while it still does, the exact 2.4 is
    // kept.
    ShownTate = ScrollBarTate->value();
    ScrollBarYoko->setValue(checked::RoundToInt32(v.CenterX));
    ShownYoko = ScrollBarYoko->value();
    GraphChanged(); // the ranges a reader hears are set; the picture follows
    Redraw();
}

void TFormMain::Redraw()
{
    DrawScene();
    DrawDerivativeTrace();
}

// Paints in layers, later strokes over earlier ones. The background fill wipes the derivative
// trace too, so a caller that wants it must call DrawDerivativeTrace afterwards, as Redraw does.
void TFormMain::DrawScene()
{
    const TViewState &v = FView;
    Graph->FillBackground(PaleGreen);
    Walk->PictureRepainted();
    Graph->SetPenColor(clSilver);
    Graph->SetPenWidth(1);
    Graph->SetPenStyle(psDot);
    Graph->DrawGrid(v.ViewLeft, v.ViewRight, v.ViewBottom, v.ViewTop);
    Graph->SetPenColor(clBlack);
    Graph->SetPenStyle(psSolid);
    Graph->DrawAxes(v.ViewLeft, v.ViewRight, v.ViewBottom, v.ViewTop);
    Graph->SetPenColor(clBlue);
    Graph->PlotFunction(EvalF, v.ViewLeft, v.ViewRight);
    // The stretch the cursor has walked: F thicker, the x axis thicker.
    Graph->SetPenWidth(2);
    Graph->PlotFunction(EvalF, v.ViewLeft, FCursor.CursorX);
    Graph->SetPenColor(clBlack);
    Graph->DrawLine(v.ViewLeft, 0, FCursor.CursorX, 0);
}

void TFormMain::DrawDerivativeTrace()
{
    Graph->SetPenColor(clRed);
    Graph->SetPenWidth(3);
    Graph->PlotFunction(EvalSlope, FView.ViewLeft, FCursor.CursorX);
}

// Hands the F boxes to the model first, since the derivative boxes are then filled from it.
void TFormMain::ApplyCoefficients()
{
    SetCoefficients(EditF4->text(), EditF3->text(), EditF2->text(), EditF1->text(), EditF0->text(), EditFBai->text());
    const TPolynomial &p = Polynomial();
    EditG3->setText(FormatNumber(p.g3));
    EditG2->setText(FormatNumber(p.g2));
    EditG1->setText(FormatNumber(p.g1));
    EditG0->setText(FormatNumber(p.g0));
    EditGBai->setText(FormatNumber(p.k));
    // The cursor goes back to the left edge, with its value and slope taken at that same x so that
    // the three agree.
    FCursor.CursorX = FView.ViewLeft;
    FCursor.CursorF = EvalF(FCursor.CursorX);
    FCursor.PrevSlope = EvalSlope(FCursor.CursorX);
    Reader->WalkReset(FCursor.CursorX);
    GraphChanged();
    DrawScene(); // not Redraw: no trace after a reset
}

// Empties the derivative boxes, which no longer match the text being typed; EditF4Exit fills them
// again through ApplyCoefficients.
void TFormMain::EditF4Change()
{
    for (TEdit *box : {EditG3, EditG2, EditG1, EditG0, EditGBai})
        box->clear();
}

void TFormMain::EditF4Exit()
{
    if (Graph)
        ApplyCoefficients();
}

// Zooms about the view's centre: the new scale puts the centre's world point on another pixel, and
// the origin is shifted by the difference. With image centre 300, world centre 2 and origin at
// pixel 220, going from scale 40 to 80 moves the point from 300 to 380; the shift of -80 brings it
// back.
void TFormMain::TrackBarUnitChange()
{
    if (!Graph)
        return;
    Graph->SetScale(TrackBarUnit->ValueFactor() * TrackBarUnit->value());
    const QPoint p = Graph->WorldToPixel(FView.CenterX, FView.CenterY);
    Graph->OffsetOrigin(checked::Subtract(FView.ImageCenterX, p.x()), checked::Subtract(FView.ImageCenterY, p.y()));
    UpdateView();
}

void TFormMain::FormResize()
{
    if (!Graph) {
        Graph = new TMyImage(PanelImage);
        Graph->setObjectName(QStringLiteral("Graph"));
        Walk = std::make_unique<TSlopeWalk>(*Graph);
        if (FrameWait)
            Walk->SetFrameWait(FrameWait);
        Graph->ClearWhite();
        connect(Graph, &TMyImage::MouseDown, this,
                [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                    Guarded(this, [&] { GraphMouseDown(button, shift, x, y); });
                });
        connect(Graph, &TMyImage::MouseMove, this, [this](Qt::KeyboardModifiers shift, int x, int y) {
            Guarded(this, [&] { GraphMouseMove(shift, x, y); });
        });
        connect(Graph, &TMyImage::MouseUp, this,
                [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                    Guarded(this, [&] { GraphMouseUp(button, shift, x, y); });
                });
        // A new device pixel ratio is a new picture, drawn anew as after a resize.
        connect(Graph, &TMyImage::RatioChanged, this, [this] { Handle(&TFormMain::FormResize); });
        FView.ImageCenterX = Graph->width() / 2;
        FView.ImageCenterY = Graph->height() / 2;
        // The zoom runs once, inside this handler: an error in it abandons the start-up here.
        const bool moves = TrackBarUnit->value() != OpeningZoom;
        {
            const QSignalBlocker quiet(TrackBarUnit);
            TrackBarUnit->setValue(OpeningZoom);
        }
        if (moves)
            TrackBarUnitChange();
        // Comes after the zoom, because the cursor starts at FView.ViewLeft, which UpdateView sets
        // there.
        ApplyCoefficients();
        return;
    }
    // Later resizes keep the world centre in the middle: when the width grows from 600 to 800, the
    // centre still lies at pixel 300, so the origin moves by 400 - 300 = 100.
    const QPoint p = Graph->WorldToPixel(FView.CenterX, FView.CenterY);
    FView.ImageCenterX = Graph->width() / 2;
    FView.ImageCenterY = Graph->height() / 2;
    Graph->OffsetOrigin(checked::Subtract(FView.ImageCenterX, p.x()), checked::Subtract(FView.ImageCenterY, p.y()));
    UpdateView();
}
