#pragma once
// Panels and the alignment rule of their children: top, bottom, left, right and client aligned
// controls take their places in that order; the others keep their designed offsets and sizes.

#include <QPointer>
#include <QWidget>

#include <vector>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TAlignLayout {
public:
    // Aligned controls of one kind are placed in the order they were added. A top, bottom, left or
    // right control keeps the thickness it has now, whatever room its parent has later.
    void Add(QWidget *child, TAlign align);
    // Keeps the child at its present distance from the parent's right edge (designed for `parentWidth`).
    void AnchorTopRight(QWidget *child, int parentWidth);
    // Places every child inside `client` (parent coordinates) and lays out panels among them.
    void Apply(const QRect &client, int parentWidth) const;

private:
    struct Entry {
        QPointer<QWidget> Child;
        TAlign Align;
        int Thickness;   // designed height (top, bottom) or width (left, right)
        int RightMargin; // for anchored children
    };
    std::vector<Entry> Entries;
};

class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent);

    TAlignLayout &Layout() { return FLayout; }
    // The panel's own controls are laid out again, inside its bevel.
    void Realign();

    void SetBevel(bool raised);
    void SetColor(const QColor &color);
    // Drawn left-justified and centred vertically in the panel's font.
    void SetCaption(const QString &caption);
    QString Caption() const { return FCaption; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TAlignLayout FLayout;
    QString FCaption;
    bool Bevel = true;
};
