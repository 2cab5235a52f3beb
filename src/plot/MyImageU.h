#pragma once
// The plot surface: an image control that maps world coordinates (doubles, y up) to the pixels of
// its picture (integers, y down) through an affine matrix, an integer scale and an integer origin,
// and draws lines, axes, a grid and curves given in world coordinates.

#include "ImageControl.h"
#include "Panel.h"
#include "WorldMapping.h"

#include <QPoint>
#include <QPointF>

#include <cstdint>

// A plain function of one double, with no object bound to it.
using RealFunction = double (*)(double);

class TMyImage2 : public TImageControl {
    Q_OBJECT
public:
    // Aligned to fill what the owner's other aligned controls leave free, origin at its centre,
    // 60 pixels per unit, the identity matrix; the picture is created at the aligned size.
    explicit TMyImage2(TPanel *owner);

    void SetPenColor(TColor color);
    void SetPenStyle(TPenStyle style);
    void SetPenMode(TPenMode mode);
    void SetPenWidth(int width);
    // Fills the whole picture; brush, pen and position stay as they were.
    void FillBackground(TColor color);
    void ClearWhite();

    // Pixels.
    void SetOrigin(int px, int py);
    // Pixels; EIntOverflow (and no change) when either sum leaves the 32-bit range.
    void OffsetOrigin(int dx, int dy);
    int OriginX() const { return FOriginX; }
    int OriginY() const { return FOriginY; }
    // Pixels per world unit, the same on both axes.
    void SetScale(int n);
    int Scale() const { return FScale; }
    void ResetMatrix();
    const TMatrix &Matrix() const { return FMatrix; }

    // The mapping onto the picture at its ratio as it stands: every drawing below fits the picture to
    // the control first.
    TWorldMapping Mapping() const;
    // Fits the picture to the control, as every drawing does first, and returns the mapping onto it.
    TWorldMapping PrepareDrawing();
    // Mapping()'s.
    QPoint WorldToPixel(double x, double y) const { return Mapping().WorldToPixel(x, y); }
    TDevicePoint WorldToDevice(double x, double y) const { return Mapping().WorldToDevice(x, y); }
    QPointF PixelToWorld(int px, int py) const { return Mapping().PixelToWorld(px, py); }

    // World coordinates, drawn at the device pixels of WorldToDevice. A line leaves out its end
    // pixel, which becomes the current position.
    void MoveToWorld(double x, double y);
    void LineToWorld(double x, double y);
    void DrawLine(double x1, double y1, double x2, double y2);
    // Device pixels (y down), with the pen as it stands: a move to the first point and a line to each
    // of the others.
    void DrawDevicePolyline(const TDevicePoint *points, int count);

    // Extents in world units: x range, then y range. Integer bounds truncate toward zero.
    // The axes with a tick 0.1 long at every integer, each only where the extent holds it.
    void DrawAxes(double xmin, double xmax, double ymin, double ymax);
    // A line across the extent at every integer x and every integer y.
    void DrawGrid(double xmin, double xmax, double ymin, double ymax);

private:
    // DrawLine(i, end1, i, end2) for every integer i from first to last when `vertical`, otherwise
    // DrawLine(end1, j, end2, j) for every j: world units.
    void Straights(bool vertical, std::int64_t first, std::int64_t last, double end1, double end2);

    std::int32_t FOriginX = 0;
    std::int32_t FOriginY = 0;
    std::int32_t FScale = 0;
    TMatrix FMatrix;
};

// Where a three-dimensional view would look from; set up at construction, read by nothing yet.
struct TViewingSetup {
    double Direction[3] = {0, 0, -1};
    double Up[3] = {0, 1, 0};
    double Target[3] = {0, 0, 0};
    double Distance = 10;
    double FieldOfViewDegrees = 45;
};

class TMyImage3 : public TMyImage2 {
    Q_OBJECT
public:
    explicit TMyImage3(TPanel *owner);

    // The polyline through count + 1 points of fn from x = from towards x = to, each x the previous
    // one plus the step (so the last may fall just short of `to`). EZeroDivide for a count of 0
    // (EInvalidOp when from = to too), before anything is drawn.
    void PlotSteps(RealFunction fn, std::uint16_t count, double from, double to);
    // PlotSteps with one segment per pixel column of the interval and one more; ERangeError when
    // that is beyond 65535, before anything is drawn.
    void PlotFunction(RealFunction fn, double from, double to);

private:
    TViewingSetup Viewing;
};

// The class the program instantiates.
class TMyImage : public TMyImage3 {
    Q_OBJECT
public:
    using TMyImage3::TMyImage3;
};
