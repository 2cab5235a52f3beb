#pragma once
// A main window whose plot surface measures 1920 × 1080 logical pixels (device pixels at the ratio of
// QT_SCALE_FACTOR), shown on the platform in use (offscreen, or an X server, where it waits until the
// window is exposed). The controls a benchmark touches are found once, outside any timing.

#include "Controls.h"
#include "MyImageU.h"
#include "VelkariU.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <initializer_list>
#include <memory>

class WindowRig {
public:
    WindowRig()
        : Form(std::make_unique<TFormMain>())
    {
        Form->SetFrameWait([](int) {});
        Form->setWindowState(Qt::WindowNoState);
        Form->resize(1920 + 33 + 17 + 2 + 134, 1080 + 96 + 17 + 2);
        Form->show();
        QApplication::processEvents();
        QElapsedTimer waited;
        waited.start();
        while (Form->windowHandle() && !Form->windowHandle()->isExposed() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        Graph = Form->findChild<TMyImage *>("Graph");
        Yoko = Form->findChild<TScrollBar *>("ScrollBarYoko");
    }

    TFormMain &form() { return *Form; }
    TMyImage &graph() { return *Graph; }
    template <class T>
    T *find(const char *name)
    {
        return Form->findChild<T *>(QString::fromLatin1(name));
    }

    // Types the coefficients of F, a4 to a0 and the factor, into their boxes and leaves them.
    void coefficients(std::initializer_list<const char *> texts)
    {
        const char *boxes[] = {"EditF4", "EditF3", "EditF2", "EditF1", "EditF0", "EditFBai"};
        int i = 0;
        for (const char *text : texts)
            find<TEdit>(boxes[i++])->setText(QString::fromLatin1(text));
        emit find<TEdit>("EditFBai")->Exit();
    }

    // Centres the view on x, in whole units, as letting go of the horizontal scroll bar there does:
    // a pan and a full redraw, with nothing of the benchmark's own around it but a signal.
    void scrollTo(int x)
    {
        Yoko->setValue(x);
        emit Yoko->EndScroll();
    }

    // A press, move or release of the left button on the graph at `at` (logical pixels), told to the
    // window the way the graph tells it: through the graph's mouse signals, which the window's drag
    // handlers answer.
    void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys)
    {
        TMyImage &g = graph();
        if (type == QEvent::MouseButtonPress)
            emit g.MouseDown(Qt::LeftButton, keys, at.x(), at.y());
        else if (type == QEvent::MouseMove)
            emit g.MouseMove(keys, at.x(), at.y());
        else
            emit g.MouseUp(Qt::LeftButton, keys, at.x(), at.y());
    }

private:
    std::unique_ptr<TFormMain> Form;
    TMyImage *Graph = nullptr;
    TScrollBar *Yoko = nullptr;
};
