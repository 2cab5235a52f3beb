// Panning: the arrow keys, a Ctrl-drag on the plot surface and the scroll bars move the view.

#include "VelkariU.h"

#include "CheckedMath.h"
#include "MyImageU.h"

void TFormMain::CenterOn(double x, double y)
{
    const long double scale = Graph->Scale();
    const int originX = checked::RoundToInt32(FView.ImageCenterX - scale * x);
    const int originY = checked::RoundToInt32(FView.ImageCenterY + scale * y);
    Graph->SetOrigin(originX, originY);
    UpdateView();
}

void TFormMain::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    constexpr double Step = 2; // world units, whatever the zoom
    double sx = 0, sy = 0;
    switch (key) {
    case Qt::Key_Left:
        sx = -Step;
        break;
    case Qt::Key_Right:
        sx = Step;
        break;
    case Qt::Key_Up:
        sy = Step;
        break;
    case Qt::Key_Down:
        sy = -Step;
        break;
    default:
        break;
    }
    if (shift & Qt::ShiftModifier) {
        sx *= 10;
        sy *= 10;
    }
    key = 0; // handled, whatever happens below
    if ((sx != 0 || sy != 0) && Graph)
        CenterOn(FView.CenterX + sx, FView.CenterY + sy);
}

void TFormMain::GraphMouseDown(Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y)
{
    if (shift & Qt::ControlModifier) {
        Dragging = true;
        LastMouseX = x;
        LastMouseY = y;
    }
}

void TFormMain::GraphMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (!Dragging)
        return;
    // The picture follows the pointer pixel for pixel; the centre moves the other way.
    const long double dx = checked::Subtract(x, LastMouseX);
    const long double dy = checked::Subtract(y, LastMouseY);
    const long double scale = Graph->Scale();
    CenterOn(checked::ToDouble(FView.CenterX - dx / scale), checked::ToDouble(FView.CenterY + dy / scale));
    LastMouseX = x;
    LastMouseY = y;
}

void TFormMain::GraphMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    Dragging = false;
}

void TFormMain::ScrollBarTateScroll()
{
    if (!Graph)
        return;
    // Both bars are read together. A bar that still shows what the view wrote there keeps that
    // axis's exact centre; a moved bar gives its axis a centre in whole world units.
    const double x = ScrollBarYoko->value() == ShownYoko ? FView.CenterX : ScrollBarYoko->value();
    const double y = ScrollBarTate->value() == ShownTate ? FView.CenterY : ScrollBarTate->value();
    CenterOn(x, y);
}
