#include "Canvas.h"

#include "LineRaster.h"

#include <QPainter>

#include <algorithm>

void TCanvas::SetSize(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (Picture_.size() == size)
        return;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (!Picture_.isNull()) {
        QPainter painter(&picture);
        painter.drawImage(0, 0, Picture_);
    }
    Picture_ = std::move(picture);
    MarkDirty(Picture_.rect());
}

void TCanvas::FillRect(const QRect &rect)
{
    const QRect area = rect.normalized() & Picture_.rect();
    if (Brush_.Style == bsClear || area.isEmpty())
        return;
    const std::uint32_t pixel = ColorToPixel(Brush_.Color);
    if (area == Picture_.rect()) {
        Picture_.fill(pixel);
    } else {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto *row = reinterpret_cast<std::uint32_t *>(Picture_.scanLine(y));
            std::fill(row + area.left(), row + area.right() + 1, pixel);
        }
    }
    MarkDirty(area);
}

void TCanvas::MoveTo(int x, int y)
{
    PenPos_ = QPoint(x, y);
    DotPhase_ = 0;
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    if (!Picture_.isNull())
        MarkDirty(RasterLine(Picture_, ClipRect(), PenPos_, to, Pen_, DotPhase_));
    PenPos_ = to;
}

QRect TCanvas::TakeDirty()
{
    return std::exchange(Dirty_, QRect());
}

void TCanvas::MarkDirty(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    const bool first = Dirty_.isEmpty();
    Dirty_ |= rect;
    if (first && OnDirty_)
        OnDirty_();
}
