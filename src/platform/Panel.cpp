/*
 * Docks child widgets along the edges of a rectangle and paints the panels that hold them. Each
 * pass hands out the client rectangle in a fixed order, top, bottom, left, right, then client, and
 * equal alignments go in order of registration. A panel runs its layout when it is resized or its
 * bevel is set, and placing a child panel runs that one's too, so nested panels settle in one
 * call. Registering a child moves nothing by itself.
 */
#include "Panel.h"

#include <QPainter>

void TAlignLayout::Add(QWidget *child, TAlign align)
{
    Entries_.push_back({child, align, 0});
}

void TAlignLayout::AnchorTopRight(QWidget *child, int parentWidth)
{
    // The margin comes from the child's present geometry, so that must be set first. QRect's
    // right() is left + width - 1, hence the 1: a child 96 wide at 20 in a parent 132 wide gives
    // 132 - 115 - 1 = 16.
    Entries_.push_back({child, alNone, parentWidth - child->geometry().right() - 1});
}

void TAlignLayout::Apply(const QRect &client, int parentWidth) const
{
    QRect free = client;
    auto place = [](QWidget *child, const QRect &rect) {
        child->setGeometry(rect);
        if (auto *panel = qobject_cast<TPanel *>(child))
            panel->Realign(); // at once: a hidden panel would only see its resize when shown
    };
    auto each = [&](TAlign align, auto &&body) {
        for (const Entry &entry : Entries_)
            if (entry.Align == align && entry.Child)
                body(entry.Child.data());
    };
    each(alTop, [&](QWidget *child) {
        const int h = std::min(child->height(), free.height());
        place(child, QRect(free.left(), free.top(), free.width(), h));
        free.setTop(free.top() + h);
    });
    each(alBottom, [&](QWidget *child) {
        const int h = std::min(child->height(), free.height());
        // bottom() is the last row inside: with 425 and h = 50 the child starts at 376 and the
        // free area then ends at 375.
        place(child, QRect(free.left(), free.bottom() + 1 - h, free.width(), h));
        free.setBottom(free.bottom() - h);
    });
    each(alLeft, [&](QWidget *child) {
        const int w = std::min(child->width(), free.width());
        place(child, QRect(free.left(), free.top(), w, free.height()));
        free.setLeft(free.left() + w);
    });
    each(alRight, [&](QWidget *child) {
        const int w = std::min(child->width(), free.width());
        place(child, QRect(free.right() + 1 - w, free.top(), w, free.height()));
        free.setRight(free.right() - w);
    });
    // Client children do not use up the area, so several would overlap; with nothing left they get
    // size zero.
    each(alClient, [&](QWidget *child) { place(child, free.isValid() ? free : QRect(free.topLeft(), QSize(0, 0))); });
    // Measured from the parent's full width, not from the client area; y stays as it is.
    for (const Entry &entry : Entries_)
        if (entry.Align == alNone && entry.Child)
            entry.Child->move(parentWidth - entry.RightMargin - entry.Child->width(), entry.Child->y());
}

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void TPanel::Realign()
{
    const QRect client = Bevel_ ? rect().adjusted(1, 1, -1, -1) : rect();
    Layout_.Apply(client, width());
}

void TPanel::SetBevel(bool raised)
{
    Bevel_ = raised;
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
    Caption_ = caption;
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
    if (Bevel_ && r.width() > 1 && r.height() > 1) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, so the dark edges own the bottom-left and top-right corners.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (!Caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        const QRect client = Bevel_ ? r.adjusted(1, 1, -1, -1) : r;
        painter.drawText(client, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Caption_);
    }
}
