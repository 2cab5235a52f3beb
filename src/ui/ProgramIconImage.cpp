/*
 * Draws the icon's picture at any requested size: a rounded frame, two axes, and a blue curve with
 * a red one over it.
 */
#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

QImage ProgramIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on a 32 by 32 grid; at size 64 the factor is 2 and the 2.2 pen becomes
    // 4.4 pixels wide.
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.setBrush(QColor(240, 255, 240));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 4, 4);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawLine(QPointF(3, 16), QPointF(29, 16));
    painter.drawLine(QPointF(16, 3), QPointF(16, 29));
    QPainterPath curve; // a quartic's two valleys
    curve.moveTo(4, 4);
    curve.cubicTo(8, 30, 12, 26, 16, 14);
    curve.cubicTo(20, 4, 24, 30, 28, 6);
    // Without this the frame's pale green brush would fill the open curves.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 255), 2.2));
    painter.drawPath(curve);
    QPainterPath slope; // its cubic derivative
    slope.moveTo(4, 28);
    slope.cubicTo(10, 2, 22, 30, 28, 4);
    painter.setPen(QPen(QColor(255, 0, 0), 2.2));
    painter.drawPath(slope);
    return image;
}
