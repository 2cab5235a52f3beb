#include "ImageControl.h"

#include "WaylandFrames.h"

#include <QMouseEvent>
#include <QPainter>

TImageControl::TImageControl(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // moves arrive without a button held, as the handlers expect
    setFocusPolicy(Qt::NoFocus);
    Canvas_.SetOnDirty([this] { QMetaObject::invokeMethod(this, &TImageControl::FlushDirty, Qt::QueuedConnection); });
}

TCanvas &TImageControl::Canvas()
{
    if (!Created_ || Canvas_.Size() != size()) {
        Canvas_.SetSize(size());
        Created_ = true;
    }
    return Canvas_;
}

void TImageControl::Repaint()
{
    const QRect dirty = Canvas_.TakeDirty();
    if (!dirty.isEmpty()) {
        repaint(dirty);
        SendWaylandFrame(); // on Wayland only: the frame goes out now, not when the event loop next runs
    }
}

void TImageControl::FlushDirty()
{
    const QRect dirty = Canvas_.TakeDirty();
    if (!dirty.isEmpty())
        update(dirty);
}

void TImageControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    const QImage &picture = Canvas_.Picture();
    painter.drawImage(area.topLeft(), picture, area);
    // Before the first drawing, or for the moment between a resize and the redraw that follows it.
    const QRegion uncovered = QRegion(area) - QRegion(picture.rect());
    for (const QRect &rect : uncovered)
        painter.fillRect(rect, Qt::white);
}

void TImageControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TImageControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit MouseMove(event->modifiers(), p.x(), p.y());
}

void TImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}
