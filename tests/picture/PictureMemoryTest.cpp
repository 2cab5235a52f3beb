// The canvas's picture memory: large pictures live in a mapping of their own, small ones in the usual
// memory, and either way a new picture is an ordinary white 32-bit image that is written in place,
// copied on write when shared, and gives its memory back.
#include "Canvas.h"
#include "Drawn.h"
#include "PictureMemory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

namespace {

struct PictureSize {
    const char *name;
    QSize device;
};

void PrintTo(const PictureSize &size, std::ostream *out)
{
    *out << size.name;
}

class NewPictures : public testing::TestWithParam<PictureSize> {};

TEST_P(NewPictures, AreWhiteImagesWrittenInPlace)
{
    const QSize device = GetParam().device;
    QImage picture = NewPicture(device);
    ASSERT_EQ(picture.size(), device);
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.bytesPerLine(), qsizetype(device.width()) * 4);
    QImage white(device, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(picture == white);

    // Written in place while it is the only one; a copy taken before a write keeps the old pixel.
    const uchar *before = picture.constBits();
    picture.setPixel(device.width() - 1, device.height() - 1, qRgb(0, 0, 255));
    EXPECT_EQ(picture.constBits(), before);
    const QImage kept = picture;
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    EXPECT_EQ(kept.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(kept.pixel(device.width() - 1, device.height() - 1), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sizes, NewPictures,
    testing::Values(PictureSize{"Small", {40, 30}}, PictureSize{"OneByteShortOfTwoHugePages", {1024, 1023}},
                    PictureSize{"TwoHugePages", {1024, 1024}}, PictureSize{"OddWidth", {1001, 1501}},
                    PictureSize{"FullHd", {1920, 1080}}, PictureSize{"FourK", {3840, 2160}}),
    [](const testing::TestParamInfo<PictureSize> &info) { return std::string(info.param.name); });
// clang-format on

// Bytes of address space the process holds.
long long AddressSpace()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoll(line.substr(7)) * 1024;
    return -1;
}

TEST(PictureMemory, GoesBackWhenThePictureIsDropped)
{
    const long long before = AddressSpace();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 64; ++i) {
        QImage picture = NewPicture({1920, 1080});
        picture.setPixel(i, i, qRgb(0, 0, 0));
    }
    // 64 full-screen pictures kept would be 512 MiB, and their spare alignment alone 128 MiB.
    EXPECT_LT(AddressSpace() - before, 32ll << 20);
}

TEST(PictureMemory, ACanvasGrownPastTheMappedSizeKeepsWhatFits)
{
    TCanvas canvas;
    canvas.SetSize(QSize(300, 200));
    canvas.SetBrushColor(clBlack);
    canvas.FillRect(canvas.ClipRect());
    canvas.SetSize(QSize(1920, 1080));
    EXPECT_EQ(Drawn(canvas).pixel(299, 199), qRgb(0, 0, 0));
    EXPECT_EQ(Drawn(canvas).pixel(300, 199), qRgb(255, 255, 255));
    EXPECT_EQ(Drawn(canvas).pixel(1919, 1079), qRgb(255, 255, 255));
    canvas.SetSize(QSize(1000, 1000));
    EXPECT_EQ(Drawn(canvas).pixel(299, 199), qRgb(0, 0, 0));
    EXPECT_EQ(Drawn(canvas).pixel(999, 999), qRgb(255, 255, 255));
}

} // namespace
