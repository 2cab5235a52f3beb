#pragma once
// A main window driven as a user would, on the offscreen platform.

#include "Drawn.h"
#include "MyImageU.h"
#include "Polynomial.h"
#include "VelkariU.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <memory>

// The window client size that leaves the plot surface w × h pixels: the track bar (33), the vertical
// scroll bar (17) and the image panel's bevel (2) beside it, the button column (134); the formula
// panels (96), the horizontal scroll bar (17) and the bevel (2) above and below.
inline QSize ClientForSurface(int w, int h)
{
    return {w + 33 + 17 + 2 + 134, h + 96 + 17 + 2};
}

// The offscreen platform warns on every message box it shows; nothing to learn from that.
inline void QuietOffscreenWarnings()
{
    static const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.contains(QLatin1String("propagateSizeHints")))
                previous(type, context, message);
        });
}

class FormFixture {
public:
    // Shown at its restored size with a plot surface of w × h pixels, active, the focus on Run.
    explicit FormFixture(int w = 800, int h = 600)
        : Form(std::make_unique<TFormMain>())
    {
        QuietOffscreenWarnings();
        Form->setWindowState(Qt::WindowNoState);
        Form->resize(ClientForSurface(w, h));
        Form->show();
        Form->activateWindow();
        Active = QTest::qWaitForWindowActive(Form.get());
    }

    bool active() const { return Active; }

    TFormMain &form() { return *Form; }
    template <class T>
    T *find(const char *name) const
    {
        return Form->findChild<T *>(QString::fromLatin1(name));
    }
    TMyImage *graph() const { return find<TMyImage>("Graph"); }
    QImage picture() const { return Drawn(graph()->Canvas()); }
    QString text(const char *edit) const { return find<QLineEdit>(edit)->text(); }

    // The scene and the trace drawn afresh on a surface of the same size, origin and scale, at the
    // ratio of the screen, and at the same place in a window: the device pixels a window shows a
    // control on depend on where its edges fall.
    QImage freshRedraw() const
    {
        const TMyImage *g = graph();
        const TViewState &v = Form->View();
        const double cursor = Form->Cursor().CursorX;
        QWidget window;
        window.winId(); // on the form's screen, at its ratio
        window.windowHandle()->setScreen(Form->windowHandle()->screen());
        TPanel owner(&window);
        owner.SetBevel(false);
        owner.setGeometry(QRect(g->mapTo(g->window(), QPoint(0, 0)), g->size()));
        auto *fresh = new TMyImage(&owner);
        fresh->SetOrigin(g->OriginX(), g->OriginY());
        fresh->SetScale(g->Scale());
        fresh->FillBackground(0xF0FFF0);
        fresh->SetPenColor(clSilver);
        fresh->SetPenWidth(1);
        fresh->SetPenStyle(psDot);
        fresh->DrawGrid(v.ViewLeft, v.ViewRight, v.ViewBottom, v.ViewTop);
        fresh->SetPenColor(clBlack);
        fresh->SetPenStyle(psSolid);
        fresh->DrawAxes(v.ViewLeft, v.ViewRight, v.ViewBottom, v.ViewTop);
        fresh->SetPenColor(clBlue);
        fresh->PlotFunction(EvalF, v.ViewLeft, v.ViewRight);
        fresh->SetPenWidth(2);
        fresh->PlotFunction(EvalF, v.ViewLeft, cursor);
        fresh->SetPenColor(clBlack);
        fresh->DrawLine(v.ViewLeft, 0, cursor, 0);
        fresh->SetPenColor(clRed);
        fresh->SetPenWidth(3);
        fresh->PlotFunction(EvalSlope, v.ViewLeft, cursor);
        return Drawn(fresh->Canvas());
    }

    // Moves the focus as a click would, so that the box it leaves sees a real exit.
    void focus(const char *name) { find<QWidget>(name)->setFocus(Qt::MouseFocusReason); }

    // Mouse events on the plot surface with the given buttons and keys held.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, graph()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          keys);
        QApplication::sendEvent(graph(), &event);
    }

    static QList<QMessageBox *> errorBoxes()
    {
        QList<QMessageBox *> boxes;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->objectName() == "ErrorBox")
                boxes << box;
        return boxes;
    }
    static void closeErrorBoxes()
    {
        for (QMessageBox *box : errorBoxes())
            box->close();
        QApplication::processEvents();
    }

    // One of the colours a scene is drawn in; a step's marks, drawn in not-xor, make others. White is
    // allowed where a failed redraw may have left a grown picture's new part blank.
    static bool isSceneColour(QRgb pixel, bool allowWhite = false)
    {
        switch (pixel | 0xff000000u) {
        case 0xfff0fff0u: // the background
        case 0xffc0c0c0u: // the grid
        case 0xff000000u: // the axes
        case 0xff0000ffu: // F
        case 0xffff0000u: // f
            return true;
        case 0xffffffffu:
            return allowWhite;
        default:
            return false;
        }
    }
    static bool onlySceneColours(const QImage &picture, bool allowWhite = false)
    {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32); // shared, not copied, when it is
        const int width = rgb.width(), height = rgb.height();
        for (int y = 0; y < height; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x)
                if (!isSceneColour(row[x], allowWhite))
                    return false;
        }
        return true;
    }

    static int count(const QImage &image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }

private:
    std::unique_ptr<TFormMain> Form;
    bool Active = false;
};
