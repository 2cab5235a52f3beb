// The canvas under random pens, modes, device pixel ratios and lines, coordinates anywhere on a
// 32-bit logical grid times the ratio: nothing is written outside the picture (AddressSanitizer
// watches), and a not-xor polyline drawn twice restores every pixel.
#include "Canvas.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class Reader {
public:
    Reader(const std::uint8_t *data, std::size_t size)
        : Data(data)
        , Size(size)
    {
    }
    bool empty() const { return Pos >= Size; }
    std::uint8_t byte() { return Pos < Size ? Data[Pos++] : 0; }
    std::int64_t coordinate(int extent, int ratio)
    {
        // Mostly near the picture, sometimes anywhere a logical pixel of the 32-bit grid lands.
        const std::uint8_t kind = byte();
        std::int32_t raw = 0;
        for (int i = 0; i < 4; ++i)
            raw = std::int32_t(std::uint32_t(raw) << 8 | byte());
        if (kind < 200)
            return std::int32_t(raw % (3 * extent)) - extent;
        return std::int64_t(raw) * ratio + kind % ratio;
    }

private:
    const std::uint8_t *Data;
    std::size_t Size;
    std::size_t Pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Reader in(data, size);
    const int w = 1 + in.byte() % 64, h = 1 + in.byte() % 64;
    constexpr qreal Ratios[] = {1, 1.25, 1.5, 2, 3};
    const qreal ratio = Ratios[in.byte() % 5];
    TCanvas canvas;
    canvas.SetSize(QSize(w, h), ratio);
    const int dw = canvas.Size().width(), dh = canvas.Size().height();
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        canvas.SetPenWidth(1 + in.byte() % 3);
        canvas.SetPenStyle(in.byte() & 1 ? psDot : psSolid);
        canvas.SetPenColor(TColor(in.byte()) * 0x010101u ^ (TColor(in.byte()) << 8));
        const int points = 2 + in.byte() % 4;
        std::vector<TDevicePoint> line;
        for (int i = 0; i < points; ++i)
            line.emplace_back(in.coordinate(dw, 3), in.coordinate(dh, 3));
        auto draw = [&] {
            canvas.MoveTo(line[0]);
            for (size_t i = 1; i < line.size(); ++i)
                canvas.LineTo(line[i]);
        };
        if (op & 1) {
            canvas.SetPenMode(pmCopy);
            draw();
        } else {
            canvas.SetPenMode(pmNotXor);
            canvas.Flush();
            const QImage before = canvas.Picture().copy();
            draw();
            draw();
            canvas.Flush();
            if (canvas.Picture() != before)
                std::abort();
        }
    }
    return 0;
}
