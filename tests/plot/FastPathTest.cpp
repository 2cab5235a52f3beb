// The graph view's scene drawn through the surface (lines kept back and written row by row, rows
// copied, curves drawn as one path) against the same scene drawn plainly, line by line, with the
// clipping rasterizer straight into a picture: the pixels must be identical, at the ratio of the
// screen the test runs on (QT_SCALE_FACTOR).
#include "Drawn.h"
#include "LineRaster.h"
#include "MyImageU.h"
#include "Polynomial.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr TColor PaleGreen = 0xF0FFF0;

struct TSize {
    int Width, Height;
};

// The plain way: every line mapped and rasterized on its own, at once, in drawing order.
class TPlain {
public:
    TPlain(TMyImage &mapping, QSize size)
        : Mapping(mapping)
        , Picture(size, QImage::Format_RGB32)
    {
        Picture.fill(Qt::white);
        // The pen's device width and dash, each rounded half to even.
        const qreal ratio = mapping.Canvas().Ratio();
        Dash = std::max(1, int(std::lrint(ratio)));
        DeviceWidth = [ratio](int w) { return std::max(1, int(std::lrint(w * ratio))); };
    }

    void Fill(TColor color) { Picture.fill(ColorToPixel(color)); }
    void MoveTo(double x, double y)
    {
        Pos = Mapping.WorldToDevice(x, y);
        Phase = 0;
    }
    void LineTo(double x, double y)
    {
        const TDevicePoint to = Mapping.WorldToDevice(x, y);
        TPen pen = Pen;
        pen.Width = DeviceWidth(Pen.Width);
        pen.Dash = Dash;
        RasterLine(Picture, Picture.rect(), Pos, to, pen, Phase);
        Pos = to;
    }
    void Line(double x1, double y1, double x2, double y2)
    {
        MoveTo(x1, y1);
        LineTo(x2, y2);
    }
    static std::int64_t Trunc(double v) { return static_cast<std::int64_t>(std::trunc(v)); }
    void Grid(double l, double r, double b, double t)
    {
        for (std::int64_t i = Trunc(l); i <= Trunc(r); ++i)
            Line(double(i), b, double(i), t);
        for (std::int64_t j = Trunc(b); j <= Trunc(t); ++j)
            Line(l, double(j), r, double(j));
    }
    void Axes(double l, double r, double b, double t)
    {
        if (!(b > 0 || t < 0)) {
            Line(l, 0, r, 0);
            for (std::int64_t i = Trunc(l); i <= Trunc(r); ++i)
                Line(double(i), -0.05, double(i), 0.05);
        }
        if (!(l > 0 || r < 0)) {
            Line(0, b, 0, t);
            for (std::int64_t j = Trunc(b); j <= Trunc(t); ++j)
                Line(-0.05, double(j), 0.05, double(j));
        }
    }
    void Curve(RealFunction fn, double from, double to)
    {
        const long double width = std::fabs(static_cast<long double>(to) - from) * Mapping.Scale();
        const long long count = std::llrint(width) + 1; // the default rounding: halves to even
        const double step = double((static_cast<long double>(to) - from) / count);
        double x = from;
        MoveTo(x, fn(x));
        for (long long k = 0; k < count; ++k) {
            x = double(static_cast<long double>(x) + step);
            LineTo(x, fn(x));
        }
    }

    TMyImage &Mapping;
    QImage Picture;
    TPen Pen;
    TDevicePoint Pos;
    std::uint64_t Phase = 0;
    int Dash = 1;
    std::function<int(int)> DeviceWidth;
};

struct TView {
    int Scale;
    TSize Size;
    int Parity;     // of both origin coordinates
    bool Overflows; // the curve leaves the 32-bit grid part way
};

std::string Name(const testing::TestParamInfo<TView> &info)
{
    const TView &v = info.param;
    return "scale" + std::to_string(v.Scale) + "_" + std::to_string(v.Size.Width) + "x" +
           std::to_string(v.Size.Height) + (v.Parity ? "_odd" : "_even") + (v.Overflows ? "_overflowing" : "");
}

class Scene : public testing::TestWithParam<TView> {};

// The graph view's scene, step for step, on either drawing path; the name of the error that ended it.
template <class Draw>
std::string DrawScene(Draw &&draw)
{
    try {
        draw();
    } catch (const std::exception &error) {
        return typeid(error).name();
    }
    return "";
}

TEST_P(Scene, FastPathsDrawThePlainPixels)
{
    const TView view = GetParam();
    if (view.Overflows)
        SetCoefficients(u"1e6", u"0", u"0", u"0", u"0", u"1");
    else
        SetCoefficients(u"0", u"0.02", u"0", u"-1", u"0", u"1");
    auto owner = std::make_unique<TPanel>(nullptr);
    owner->SetBevel(false);
    owner->resize(view.Size.Width, view.Size.Height);
    auto *image = new TMyImage(owner.get());
    const QSize size = image->size(), device = image->Canvas().Size();
    ASSERT_EQ(size, QSize(view.Size.Width, view.Size.Height));
    image->SetScale(view.Scale);
    image->SetOrigin(size.width() / 2 / 2 * 2 + view.Parity, size.height() / 2 / 2 * 2 + view.Parity);
    const QPointF topLeft = image->PixelToWorld(0, 0), bottomRight = image->PixelToWorld(size.width(), size.height());
    const double l = topLeft.x(), t = topLeft.y(), r = bottomRight.x(), b = bottomRight.y();
    const double cursor = (l + r) / 2;

    const std::string fastError = DrawScene([&] {
        image->FillBackground(PaleGreen);
        image->SetPenColor(clSilver);
        image->SetPenWidth(1);
        image->SetPenStyle(psDot);
        image->DrawGrid(l, r, b, t);
        image->SetPenColor(clBlack);
        image->SetPenStyle(psSolid);
        image->DrawAxes(l, r, b, t);
        image->SetPenColor(clBlue);
        image->PlotFunction(EvalF, l, r);
        image->SetPenWidth(2);
        image->PlotFunction(EvalF, l, cursor);
        image->SetPenColor(clBlack);
        image->DrawLine(l, 0, cursor, 0);
        image->SetPenColor(clRed);
        image->SetPenWidth(3);
        image->PlotFunction(EvalSlope, l, cursor);
    });

    TPlain plain(*image, device);
    const std::string plainError = DrawScene([&] {
        plain.Fill(PaleGreen);
        plain.Pen = {clSilver, psDot, 1, pmCopy};
        plain.Grid(l, r, b, t);
        plain.Pen = {clBlack, psSolid, 1, pmCopy};
        plain.Axes(l, r, b, t);
        plain.Pen.Color = clBlue;
        plain.Curve(EvalF, l, r);
        plain.Pen.Width = 2;
        plain.Curve(EvalF, l, cursor);
        plain.Pen.Color = clBlack;
        plain.Line(l, 0, cursor, 0);
        plain.Pen = {clRed, psSolid, 3, pmCopy};
        plain.Curve(EvalSlope, l, cursor);
    });

    EXPECT_EQ(fastError, plainError);
    EXPECT_EQ(image->Canvas().PenPos(), plain.Pos);
    const QImage &fast = Drawn(image->Canvas());
    if (fast != plain.Picture) {
        long long differ = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x)
                if (fast.pixel(x, y) != plain.Picture.pixel(x, y) && differ++ == 0)
                    first = {x, y};
        ADD_FAILURE() << differ << " pixels differ, the first at " << first.x() << "," << first.y();
    }
}

std::vector<TView> Views()
{
    // Above a ratio of 1 the largest view would be a picture of hundreds of megabytes.
    const bool scaled = qGuiApp->devicePixelRatio() != 1;
    std::vector<TView> views;
    for (int scale : {2, 3, 16, 80, 126})
        for (TSize size :
             {TSize{1, 1}, TSize{2, 3}, TSize{17, 9}, TSize{640, 480}, TSize{1920, 1080}, TSize{3840, 2160}})
            for (int parity : {0, 1})
                for (bool overflows : {false, true})
                    if (!scaled || size.Width < 3840)
                        views.push_back({scale, size, parity, overflows});
    return views;
}

INSTANTIATE_TEST_SUITE_P(Views, Scene, testing::ValuesIn(Views()), Name);

// Grid and axes where the ends shared by all the lines, or some lines' own pixels, fall off the
// 32-bit grid: the error and the lines drawn before it are those of the lines drawn one by one.
struct TExtent {
    const char *Name;
    int Scale;
    double Left, Right, Bottom, Top;
};

class Extents : public testing::TestWithParam<TExtent> {};

TEST_P(Extents, GridAndAxesMatchTheLinesDrawnOneByOne)
{
    const TExtent e = GetParam();
    auto owner = std::make_unique<TPanel>(nullptr);
    owner->SetBevel(false);
    owner->resize(120, 90);
    auto *image = new TMyImage(owner.get());
    image->SetScale(e.Scale);
    image->SetOrigin(61, 44);
    TPlain plain(*image, image->Canvas().Size());
    image->ClearWhite();
    const std::string fastError = DrawScene([&] {
        image->SetPenStyle(psDot);
        image->DrawGrid(e.Left, e.Right, e.Bottom, e.Top);
        image->SetPenStyle(psSolid);
        image->SetPenColor(clRed);
        image->DrawAxes(e.Left, e.Right, e.Bottom, e.Top);
    });
    const std::string plainError = DrawScene([&] {
        plain.Pen.Style = psDot;
        plain.Grid(e.Left, e.Right, e.Bottom, e.Top);
        plain.Pen = {clRed, psSolid, 1, pmCopy};
        plain.Axes(e.Left, e.Right, e.Bottom, e.Top);
    });
    EXPECT_EQ(fastError, plainError);
    EXPECT_EQ(Drawn(image->Canvas()), plain.Picture);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    OffTheGrid, Extents,
    testing::Values(TExtent{"inside", 7, -9.5, 9.5, -7.2, 7.2},
                    TExtent{"rows_of_the_ends_off", 40, -1.5, 1.5, -1e8, 1e8},
                    TExtent{"columns_of_the_ends_off", 40, -1e8, 1e8, -1.5, 1.5},
                    TExtent{"outer_lines_off", 1 << 29, -5.5, 5.5, -0.5, 0.5},
                    TExtent{"outer_rows_off", 1 << 29, -0.5, 0.5, -5.5, 5.5},
                    TExtent{"infinite_ends", 7, -9.5, 9.5, -INFINITY, 7.2}),
    [](const auto &info) { return std::string(info.param.Name); });
// clang-format on

} // namespace
