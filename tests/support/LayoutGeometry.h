#pragma once
// Where every control of the main window belongs for a client area of w × h pixels, worked out from
// the designed layout: aligned controls keep their designed thickness and stretch (never below zero)
// along the other direction; the others keep their designed place and size.

#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <map>

inline std::map<QString, QRect> DesignedGeometry(int w, int h)
{
    auto box = [](int x, int y, int width, int height) { return QRect(x, y, std::max(width, 0), std::max(height, 0)); };
    const int imageWidth = std::max(w - 134, 0); // the image panel, left of the 134-pixel button column
    const int inner = imageWidth - 2;            // inside its bevel
    const int middle = h - 2 - 48 - 48 - 17;     // between the formula panels and the horizontal bar
    std::map<QString, QRect> g{
        {"PanelMain", box(w - 134, 0, 134, h)},
        {"PanelImage", box(0, 0, imageWidth, h)},
        {"PanelF", box(1, 1, inner, 48)},
        {"PanelG", box(1, 49, inner, 48)},
        {"ScrollBarYoko", box(1, h - 1 - 17, inner, 17)},
        {"TrackBarUnit", box(1, 97, 33, middle)},
        {"ScrollBarTate", box(imageWidth - 1 - 17, 97, 17, middle)},
        {"Graph", box(1 + 33, 97, inner - 33 - 17, middle)},
        {"PanelClose", box(1, h - 1 - 50, 132, 50)},
        {"ButtonClose", box(20, 9, 96, 30)},
        {"ButtonBegin", box(24, 72, 89, 33)},
        {"ButtonStop", box(24, 120, 89, 33)},
        {"ButtonContinue", box(24, 240, 89, 33)},
        {"LabelFLine", box(1, 1, 23, 46)},
        {"LabelGLine", box(1, 1, 23, 46)},
        {"LabelFLP", box(110, 8, 15, 27)},
        {"LabelFBeki4", box(198, 8, 8, 13)},
        {"LabelFBeki3", box(301, 8, 8, 13)},
        {"LabelFBeki2", box(406, 9, 8, 13)},
        {"LabelFRP", box(586, 8, 15, 27)},
        {"LabelFX", box(605, 11, 23, 21)},
        {"LabelGLP", box(214, 8, 15, 27)},
        {"LabelGBeki3", box(301, 8, 8, 13)},
        {"LabelGBeki2", box(406, 9, 8, 13)},
        {"LabelGRP", box(586, 8, 15, 27)},
        {"LabelGX", box(605, 11, 23, 21)},
    };
    const int edits[][2] = {{130, 44}, {239, 44}, {345, 44}, {446, 44}, {537, 44}, {641, 64}};
    const char *f[] = {"EditF4", "EditF3", "EditF2", "EditF1", "EditF0", "EditFBai"};
    const char *gBoxes[] = {"EditG3", "EditG2", "EditG1", "EditG0", "EditGBai"};
    for (int i = 0; i < 6; ++i)
        g[QString::fromLatin1(f[i])] = box(edits[i][0], 12, edits[i][1], 24);
    for (int i = 0; i < 5; ++i)
        g[QString::fromLatin1(gBoxes[i])] = box(edits[i + 1][0], 12, edits[i + 1][1], 24);
    return g;
}

// The first control not where the layout puts it, as "name: actual, expected"; empty when all are.
inline QString MisplacedControl(const QWidget &form)
{
    const QSize client = form.size();
    for (const auto &[name, expected] : DesignedGeometry(client.width(), client.height())) {
        const QWidget *control = form.findChild<QWidget *>(name);
        if (!control)
            return name + QStringLiteral(": missing");
        if (control->geometry() != expected)
            return QStringLiteral("%1 at %2×%3: (%4, %5, %6×%7), designed (%8, %9, %10×%11)")
                .arg(name)
                .arg(client.width())
                .arg(client.height())
                .arg(control->x())
                .arg(control->y())
                .arg(control->width())
                .arg(control->height())
                .arg(expected.x())
                .arg(expected.y())
                .arg(expected.width())
                .arg(expected.height());
    }
    return {};
}
