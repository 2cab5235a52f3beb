/*
 * Builds and shows one form per rig, then drives it with synthetic key and mouse events. sendEvent
 * delivers them synchronously, so a handler's work falls inside the caller's timing. A
 * QApplication must exist first, and references handed out die with the rig.
 */
#pragma once
// A main window whose plot surface measures 1920 × 1080, shown on the offscreen platform.

#include "MyImageU.h"
#include "VelkariU.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

class WindowRig {
public:
    WindowRig()
        : Form(std::make_unique<TFormMain>())
    {
        Form->SetFrameWait([](int) {});
        Form->setWindowState(Qt::WindowNoState);
        // 2106 × 1195 in all: the terms after 1920 and 1080 are the room around the plot surface.
        Form->resize(1920 + 33 + 17 + 2 + 134, 1080 + 96 + 17 + 2);
        Form->show();
        QApplication::processEvents();
    }

    TFormMain &form() { return *Form; }
    TMyImage &graph() { return *Form->findChild<TMyImage *>("Graph"); }
    template <class T>
    T *find(const char *name) { return Form->findChild<T *>(QString::fromLatin1(name)); }

    void key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &press);
    }
    void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys)
    {
        // In Qt a release no longer lists its button as held, and a move names no causing button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, graph().mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, keys);
        QApplication::sendEvent(&graph(), &event);
    }

private:
    std::unique_ptr<TFormMain> Form;
};
