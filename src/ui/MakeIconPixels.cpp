// Writes the window icon's pixels, drawn by ProgramIconImage, as a C++ source for the program:
//   velkari_icon_pixels OUT.cpp
#include "ProgramIcon.h"

#include <QGuiApplication>

#include <cstdio>
#include <iterator>

// Returns 2 for a wrong call and 1 when the output cannot be opened or completed, so a build step
// can tell failure from success.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkari_icon_pixels OUT.cpp\n");
        return 2;
    }
    // Must be set before QGuiApplication is constructed, which picks the platform then; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "velkari_icon_pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(
        out, "// Written by velkari_icon_pixels: the pixels ProgramIconImage draws.\n#include \"ProgramIcon.h\"\n\n");
    const int sizes[] = {16, 32, 48, 64};
    for (int size : sizes) {
        const QImage image = ProgramIconImage(size).convertToFormat(QImage::Format_ARGB32);
        std::fprintf(out, "static const std::uint32_t Pixels%d[] = {", size);
        // Eight pixels go on a line: x % 8 is 0 at 0 and 8, so a 16-pixel row takes two lines.
        for (int y = 0; y < size; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < size; ++x)
                std::fprintf(out, "%s0x%08xu,", x % 8 ? " " : "\n    ", unsigned(row[x]));
        }
        std::fprintf(out, "\n};\n");
    }
    std::fprintf(out, "\nconst TStoredIcon StoredIcons[] = {");
    for (int size : sizes)
        std::fprintf(out, "{%d, Pixels%d}, ", size, size);
    std::fprintf(out, "};\nconst int StoredIconCount = %d;\n", int(std::size(sizes)));
    // Output is buffered, so a write error such as a full disk may show only when closing flushes
    // it.
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "velkari_icon_pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
