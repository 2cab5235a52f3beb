// What a screen reader meets of the main window beyond the controls' own names: the formula panels
// named by their formulas, and the graph as a chart whose description tells what is drawn and how the
// walk goes. The description is made only when a reader asks for it; while no reader listens, the
// window's changes cost one check of QAccessible::isActive().

#include "VelkariU.h"

#include "Announcer.h"
#include "ControlsAccessible.h"
#include "MyImageU.h"
#include "Polynomial.h"
#include "ReaderSession.h"
#include "RuntimeErrors.h"
#include "SpokenText.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace {

// A coefficient box's text as it is said: its value as the model reads it, an empty box as empty, a
// text the model cannot read as such, with the text, so that the student hears the slip.
TSpokenCoefficient SaidBox(const QString &text)
{
    if (text.isEmpty())
        return {0, QStringLiteral("空欄")};
    return ValueOr(
        [&]() -> TSpokenCoefficient {
            if (const std::optional<double> value = ReadNumber(text, LocaleDecimalSeparator()))
                return {*value, {}};
            return {0, QStringLiteral("読めない値「%1」").arg(text)};
        },
        TSpokenCoefficient{0, QStringLiteral("範囲外")});
}

QList<TSpokenCoefficient> SaidBoxes(const QStringList &texts)
{
    QList<TSpokenCoefficient> said;
    for (const QString &text : texts)
        said << SaidBox(text);
    return said;
}

// F or f at x as it is said; a value beyond the double range is said to be so.
QString SpokenValue(double (*fn)(double), double x)
{
    return ValueOr([&] { return SpokenNumber(fn(x)); }, QStringLiteral("範囲外"));
}

// The graph: a chart named グラフ, described by the window it belongs to.
class TGraphAccessible : public QAccessibleWidget {
public:
    explicit TGraphAccessible(QWidget *graph)
        : QAccessibleWidget(graph, QAccessible::Chart, QStringLiteral("グラフ"))
    {
    }

    QString text(QAccessible::Text text) const override
    {
        if (text == QAccessible::Description)
            if (const auto *form = qobject_cast<const TFormMain *>(widget()->window()))
                return form->DescribeGraph();
        return QAccessibleWidget::text(text);
    }
};

// The main window as a window (Qt would take a plain widget for a filler), and its graph.
QAccessibleInterface *WindowAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TFormMain"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == QLatin1String("TMyImage"))
        return new TGraphAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    // Qt keeps each factory once, however often it is installed.
    QAccessible::installFactory(ControlsAccessibleFactory);
    QAccessible::installFactory(WindowAccessibleFactory);
    QAccessible::installFactory(AnnouncerAccessibleFactory);
}

void TFormMain::NameFormulas()
{
    const QString f = SpokenFormula(
        SpokenF, SaidBoxes({EditF4->text(), EditF3->text(), EditF2->text(), EditF1->text(), EditF0->text()}), 0,
        SaidBox(EditFBai->text()));
    const QString g =
        SpokenFormula(SpokenSlopeF, SaidBoxes({EditG3->text(), EditG2->text(), EditG1->text(), EditG0->text()}), 0,
                      SaidBox(EditGBai->text()));
    // Each change of a name is an event a reader has to ask about: only real changes are sent.
    if (PanelF->accessibleName() != f)
        PanelF->setAccessibleName(f);
    if (PanelG->accessibleName() != g)
        PanelG->setAccessibleName(g);
}

void TFormMain::GraphChanged()
{
    if (!Graph || !QAccessible::isActive())
        return;
    Reader->AskAhead();
    QAccessibleEvent event(Graph, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QString TFormMain::DescribeGraph() const
{
    if (!Graph)
        return {};
    auto said = [](double value) { return SpokenNumber(value); };
    const TPolynomial &p = Polynomial();
    const TViewState &v = FView;
    // The curve drawn: the coefficients as they were last applied.
    QString text = SpokenFormula(SpokenF, {{p.a4, {}}, {p.a3, {}}, {p.a2, {}}, {p.a1, {}}, {p.a0, {}}}, 0, {p.k, {}}) +
                   QStringLiteral(" のグラフです");
    text += QStringLiteral(" 表示範囲は x が %1 から %2 まで y が %3 から %4 までです")
                .arg(said(v.ViewLeft), said(v.ViewRight), said(v.ViewBottom), said(v.ViewTop));
    text += QStringLiteral(" 拡大率は 1 単位あたり %1 ピクセルです").arg(Graph->Scale());
    if (ButtonStop->Tag() == 0)
        return text + QStringLiteral(" 実行 ボタンで歩みが始まります");
    // Where the cursor stands, as the decimal it stands for, and F and the slope there.
    const double x = Reader->WalkX(FCursor.CursorX);
    text += QStringLiteral(" カーソルは x = %1 にあります %2 の値は %3 傾き つまり %4 の値は %5 です")
                .arg(said(x), SpokenF, SpokenValue(EvalF, x), SpokenSlopeF, SpokenValue(EvalSlope, x));
    if (Timer->isActive())
        text += QStringLiteral(" 歩みは実行中です");
    else if (ButtonStop->isEnabled())
        text += QStringLiteral(" 歩みは一時停止中です");
    else if (ButtonStop->Tag() == Paused)
        text += QStringLiteral(" 歩みは右端で終わりました");
    return text;
}
