#include "ImageControl.h"

#include "Presenter.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TImageControl::TImageControl(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // moves arrive without a button held, as the handlers expect
    setFocusPolicy(Qt::NoFocus);
    FCanvas.SetOnDirty([this] { QMetaObject::invokeMethod(this, &TImageControl::FlushDirty, Qt::QueuedConnection); });
    Presenter = TPresenter::For(*this);
}

TImageControl::~TImageControl() = default;

void TImageControl::FitPicture()
{
    const qreal ratio = devicePixelRatioF();
    const QSize device = ScreenPixels(ratio);
    if (!Created || FCanvas.LogicalSize() != size() || FCanvas.Ratio() != ratio || FCanvas.Size() != device) {
        // Whoever draws first at a new ratio, the picture now holds the old one's pixels stretched:
        // the graph must be drawn anew.
        const bool newRatio = Created && FCanvas.Ratio() != ratio;
        FCanvas.SetSize(size(), ratio, device);
        Created = true;
        if (newRatio)
            SendRatioChanged();
    }
}

void TImageControl::FlushPicture()
{
    FCanvas.Flush();
}

void TImageControl::Repaint()
{
    const QRect dirty = FCanvas.TakeDirty();
    if (dirty.isEmpty())
        return;
    FlushPicture(); // the kept-back lines too: a piece of the walked axis, say
    Presenter->ShowNow(dirty);
}

void TImageControl::FlushDirty()
{
    const QRect dirty = FCanvas.TakeDirty();
    if (!dirty.isEmpty())
        Presenter->ShowLater(dirty);
}

void TImageControl::hideEvent(QHideEvent *event)
{
    Presenter->Hidden();
    QWidget::hideEvent(event);
}

QRect TImageControl::LogicalArea(const QRect &device) const
{
    const qreal ratio = FCanvas.Ratio();
    if (ratio == 1)
        return device;
    // Device pixel i covers logical [i / ratio, (i + 1) / ratio).
    const int left = int(std::floor(device.left() / ratio)), top = int(std::floor(device.top() / ratio));
    const int right = int(std::ceil((device.right() + 1) / ratio)) - 1;
    const int bottom = int(std::ceil((device.bottom() + 1) / ratio)) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The window's painter clips a control to its rectangle in the window with each edge times the ratio
// rounded to the nearest device pixel, halves up. Where an edge falls between two device pixels, that
// may be one fewer than the control's size times the ratio, rounded up: the 890th row of a picture
// for 593 logical rows at 150 % would never reach the screen.
QSize TImageControl::ScreenPixels(qreal ratio) const
{
    const QPoint at = mapTo(window(), QPoint(0, 0));
    return {qRound((at.x() + width()) * ratio) - qRound(at.x() * ratio),
            qRound((at.y() + height()) * ratio) - qRound(at.y() * ratio)};
}

void TImageControl::CheckRatio()
{
    if (Created && devicePixelRatioF() != FCanvas.Ratio())
        SendRatioChanged();
}

// Once, through the event loop, however many notice the change before it is handled; the redraw
// that answers it finds the picture at the new ratio and sends nothing more.
void TImageControl::SendRatioChanged()
{
    if (RatioChangePending)
        return;
    RatioChangePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit RatioChanged();
            RatioChangePending = false;
        },
        Qt::QueuedConnection);
}

bool TImageControl::event(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        CheckRatio();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange)
        CheckRatio();
#endif
    return QWidget::event(event);
}

void TImageControl::paintEvent(QPaintEvent *event)
{
    CheckRatio();
    QPainter painter(this);
    const QRect area = event->rect(); // logical pixels
    FlushPicture();
    const QImage &picture = FCanvas.Picture();
    const qreal ratio = picture.devicePixelRatio();
    const QRect device =
        QRect(QPoint(int(std::floor(area.left() * ratio)), int(std::floor(area.top() * ratio))),
              QPoint(int(std::ceil((area.right() + 1) * ratio)) - 1, int(std::ceil((area.bottom() + 1) * ratio)) - 1)) &
        picture.rect();
    if (ratio == 1) {
        painter.drawImage(area.topLeft(), picture, area);
    } else {
        // Device pixels onto device pixels: with the painter's scaling undone and the picture read
        // at a ratio of 1, the copy is a plain blit, never a resampling.
        const QImage pixels(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(),
                            picture.format());
        painter.save();
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.drawImage(device.topLeft(), pixels, device);
        painter.restore();
    }
    // Before the first drawing, or for the moment between a resize and the redraw that follows it.
    const QRegion uncovered = QRegion(area) - QRegion(LogicalArea(picture.rect()));
    for (const QRect &rect : uncovered)
        painter.fillRect(rect, Qt::white);
    Presenter->Painted(device);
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
