/*
 * Lays out a panel's children by alignment and paints its bevel and caption. Controls are
 * registered with the layout once, at their designed geometry, and every later resize or bevel
 * change runs Realign, which places them again from those stored numbers. Nested panels are laid
 * out in the same pass, from the outside in. A control must therefore have its designed size
 * before it is added.
 */
#include "Panel.h"

#include <QPainter>

#include <algorithm>

void TAlignLayout::Add(QWidget *child, TAlign align)
{
    const int thickness = align == alTop || align == alBottom ? child->height() : child->width();
    Entries.push_back({child, align, thickness, 0});
}

void TAlignLayout::AnchorTopRight(QWidget *child, int parentWidth)
{
    // QRect's right() is the last pixel inside, hence the extra 1: a child at x 100, 80 wide, in a
    // parent of 200 has right() 179 and margin 20. In a parent of 300 it moves to 300 - 20 - 80 =
    // 200.
    Entries.push_back({child, alNone, 0, parentWidth - child->geometry().right() - 1});
}

void TAlignLayout::Apply(const QRect &client, int parentWidth) const
{
    // The free area shrinks by each aligned control's designed thickness, even past empty: a control
    // squeezed by a tiny parent must come back at its own size, so the room left is never read back.
    int left = client.left(), top = client.top();
    int right = client.left() + client.width(), bottom = client.top() + client.height(); // exclusive
    auto place = [](QWidget *child, int x, int y, int w, int h) {
        // Room may be negative here: in a client 50 high, a top and a bottom control of 30 each
        // leave 20 - 30 = -10, which becomes height 0.
        child->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
        if (auto *panel = qobject_cast<TPanel *>(child))
            panel->Realign(); // at once: a hidden panel would only see its resize when shown
    };
    auto each = [&](TAlign align, auto &&body) {
        for (const Entry &entry : Entries)
            if (entry.Align == align && entry.Child)
                body(entry.Child.data(), entry.Thickness);
    };
    each(alTop, [&](QWidget *child, int h) {
        place(child, left, top, right - left, h);
        top += h;
    });
    each(alBottom, [&](QWidget *child, int h) {
        place(child, left, bottom - h, right - left, h);
        bottom -= h;
    });
    each(alLeft, [&](QWidget *child, int w) {
        place(child, left, top, w, bottom - top);
        left += w;
    });
    each(alRight, [&](QWidget *child, int w) {
        place(child, right - w, top, w, bottom - top);
        right -= w;
    });
    // Nothing is subtracted here, so several client controls would share the same rectangle.
    each(alClient, [&](QWidget *child, int) { place(child, left, top, right - left, bottom - top); });
    for (const Entry &entry : Entries)
        if (entry.Align == alNone && entry.Child)
            entry.Child->move(parentWidth - entry.RightMargin - entry.Child->width(), entry.Child->y());
}

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    // A child widget does not fill its background by default; without this the colour from
    // SetColor would not show.
    setAutoFillBackground(true);
}

void TPanel::Realign()
{
    const QRect client = Bevel ? rect().adjusted(1, 1, -1, -1) : rect();
    FLayout.Apply(client, width());
}

void TPanel::SetBevel(bool raised)
{
    Bevel = raised;
    // The bevel takes one pixel on each side, so the children's room changes with it.
    Realign();
    update();
}

void TPanel::SetColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void TPanel::SetCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Realign();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    if (Bevel && r.width() > 1 && r.height() > 1) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn after the light lines, so the two corners they share end up dark.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (!FCaption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        // The same inset as in Realign, so the text keeps off the bevel lines.
        const QRect client = Bevel ? r.adjusted(1, 1, -1, -1) : r;
        painter.drawText(client, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCaption);
    }
}
