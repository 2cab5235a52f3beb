/*
 * Checks how the plotting surface places itself, maps world points to pixels and keeps its origin,
 * pen and brush state through fills and failed calls. Most tests build a fresh surface with
 * MakeSurface, act on it through the image, then read back the canvas's pixels or state. The
 * default scale of 60 and the centred origin hold until a test sets its own.
 */
#include "Drawn.h"
#include "MyImageU.h"
#include "RuntimeErrors.h"
#include "SurfaceFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <memory>
#include <string>

namespace {

} // namespace

TEST(Construction, CentresTheOriginAtSixtyPixelsPerUnitOnAnAlignedPicture)
{
    Surface s = MakeSurface(757, 391);
    EXPECT_EQ(s.image->width(), 757);
    EXPECT_EQ(s.image->height(), 391);
    // Halves are truncated: 757 / 2 gives 378 and 391 / 2 gives 195.
    EXPECT_EQ(s.image->OriginX(), 378);
    EXPECT_EQ(s.image->OriginY(), 195);
    EXPECT_EQ(s.image->Scale(), 60);
    const TMatrix &m = s.image->Matrix();
    EXPECT_TRUE(m.m11 == 1 && m.m12 == 0 && m.m13 == 0 && m.m21 == 0 && m.m22 == 1 && m.m23 == 0);
    EXPECT_EQ(Drawn(s.image->Canvas()).size(), QSize(757, 391));
}

TEST(Construction, FillsWhatTheOwnersOtherAlignedControlsLeave)
{
    TPanel owner(nullptr); // with its one-pixel bevel
    owner.resize(300, 200);
    QWidget top(&owner);
    top.resize(10, 48);
    owner.Layout().Add(&top, alTop);
    auto *image = new TMyImage(&owner);
    // The bevel takes one pixel on each side, so the width is 300 - 2 = 298; the top control's 48
    // rows put y at 1 + 48 = 49 and leave 198 - 48 = 150.
    EXPECT_EQ(image->geometry(), QRect(1, 49, 298, 150));
}

TEST(Mapping, OffTheThirtyTwoBitGridIsRaisedAndNothingIsDrawn)
{
    Surface s = MakeSurface(200, 100);
    s.image->FillBackground(clWhite);
    const QImage before = Drawn(s.image->Canvas());
    // At 60 pixels per unit this end lies 6e9 pixels away, past 32 bits; 1e300 is past even 64
    // bits, hence the different error.
    EXPECT_THROW(s.image->DrawLine(0, 0, 0, -1e8), ERangeError);
    EXPECT_THROW(s.image->DrawLine(0, 0, 1e300, 0), EInvalidOp);
    EXPECT_EQ(Drawn(s.image->Canvas()), before);
}

TEST(Origin, AnOverflowingOffsetChangesNothing)
{
    Surface s = MakeSurface(20, 10);
    s.image->SetOrigin(INT_MAX, 5);
    EXPECT_THROW(s.image->OffsetOrigin(1, 0), EIntOverflow);
    // Here y overflows, 5 + INT_MAX; both coordinates must still hold their old values afterwards.
    EXPECT_THROW(s.image->OffsetOrigin(0, INT_MAX), EIntOverflow);
    EXPECT_EQ(s.image->OriginX(), INT_MAX);
    EXPECT_EQ(s.image->OriginY(), 5);
    s.image->OffsetOrigin(-1, -5);
    EXPECT_EQ(s.image->OriginX(), INT_MAX - 1);
    EXPECT_EQ(s.image->OriginY(), 0);
}

TEST(Background, LeavesBrushPenAndPositionAlone)
{
    Surface s = MakeSurface(30, 20);
    const TCanvas &canvas = s.image->Canvas();
    s.image->SetPenColor(clRed);
    s.image->SetPenWidth(3);
    s.image->SetPenStyle(psDot);
    s.image->SetPenMode(pmNotXor);
    const TDevicePoint at(7, 8);
    s.image->DrawDevicePolyline(&at, 1); // a move alone
    s.image->FillBackground(0xF0FFF0);
    EXPECT_EQ(Drawn(canvas).pixel(0, 0), qRgb(240, 255, 240));
    EXPECT_EQ(Drawn(canvas).pixel(29, 19), qRgb(240, 255, 240));
    // The brush as the canvas made it: nothing but a fill sets it, and the fill puts it back.
    EXPECT_EQ(canvas.Brush().Color, clWhite);
    EXPECT_EQ(canvas.Brush().Style, bsSolid);
    EXPECT_EQ(canvas.Pen().Color, clRed);
    EXPECT_EQ(canvas.Pen().Width, 3);
    EXPECT_EQ(canvas.Pen().Style, psDot);
    EXPECT_EQ(canvas.Pen().Mode, pmNotXor);
    EXPECT_EQ(canvas.PenPos(), QPoint(7, 8));
}

TEST(Lines, ALineToContinuesFromTheEndOfTheLastLine)
{
    Surface s = MakeSurface(100, 100);
    s.image->SetOrigin(10, 90);
    s.image->SetScale(20);
    s.image->ClearWhite();
    s.image->DrawLine(0, 0, 1, 1);
    // World y points up: (1, 1) maps to (10 + 20, 90 - 20).
    EXPECT_EQ(s.image->Canvas().PenPos(), QPoint(30, 70));
    s.image->LineToWorld(2, 0);
    const QImage &picture = Drawn(s.image->Canvas());
    EXPECT_EQ(picture.pixel(10, 90), qRgb(0, 0, 0)); // first segment's start
    EXPECT_EQ(picture.pixel(30, 70), qRgb(0, 0, 0)); // the joint, drawn by the second segment
    EXPECT_EQ(picture.pixel(49, 89), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(50, 90), qRgb(255, 255, 255)); // the last end pixel is left out
}
