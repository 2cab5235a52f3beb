// What a screen reader meets of the main window beyond the controls' own names: the formula panels
// named by their formulas, and the graph as a chart whose description tells what is drawn and how the
// walk goes. The description is made only when a reader asks for it; while no reader listens, the
// window's changes cost one check of QAccessible::isActive().

#include "VelkariU.h"

#include "ControlsAccessible.h"
#include "MyImageU.h"
#include "Polynomial.h"
#include "RuntimeErrors.h"

#include <QAccessibleWidget>

namespace {

// A formula as it is read aloud, from the texts of its boxes: the coefficients of the powers from
// the highest down, then the multiplier. An empty box is said to be empty.
QString SpokenFormula(const QString &lead, const QStringList &coefficients, const QString &multiplier)
{
    static const QString powers[] = {QStringLiteral(" x⁴"), QStringLiteral(" x³"), QStringLiteral(" x²"),
                                     QStringLiteral(" x"), QString()};
    auto said = [](const QString &text) { return text.isEmpty() ? QStringLiteral("空欄") : text; };
    QStringList terms;
    const qsizetype first = std::size(powers) - coefficients.size();
    for (qsizetype i = 0; i < coefficients.size(); ++i)
        terms << said(coefficients[i]) + powers[first + i];
    return lead + QStringLiteral(" = (") + terms.join(QStringLiteral(" + ")) + QStringLiteral(") × ") + said(multiplier);
}

// F or f at x as the boxes would show it; a value beyond the double range is said to be so.
QString SpokenValue(double (*fn)(double), double x)
{
    try {
        return FormatNumber(fn(x));
    } catch (const ERuntimeError &) {
        return QStringLiteral("範囲外");
    }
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
}

void TFormMain::NameFormulas()
{
    PanelF->setAccessibleName(SpokenFormula(QStringLiteral("F(x)"),
                                            {EditF4->text(), EditF3->text(), EditF2->text(), EditF1->text(), EditF0->text()},
                                            EditFBai->text()));
    PanelG->setAccessibleName(SpokenFormula(QStringLiteral("f(x) = F'(x)"),
                                            {EditG3->text(), EditG2->text(), EditG1->text(), EditG0->text()},
                                            EditGBai->text()));
}

void TFormMain::GraphChanged()
{
    if (!Graph || !QAccessible::isActive())
        return;
    QAccessibleEvent event(Graph, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QString TFormMain::DescribeGraph() const
{
    if (!Graph)
        return {};
    const TPolynomial &p = Polynomial();
    const TViewState &v = FView;
    // The curve drawn: the coefficients as they were last applied, each written as a box writes it.
    QString text = SpokenFormula(QStringLiteral("F(x)"),
                                 {FormatNumber(p.a4), FormatNumber(p.a3), FormatNumber(p.a2), FormatNumber(p.a1),
                                  FormatNumber(p.a0)},
                                 FormatNumber(p.k))
        + QStringLiteral(" のグラフです。");
    text += QStringLiteral("表示範囲は x が %1 から %2 まで、y が %3 から %4 までです。")
                .arg(FormatNumber(v.ViewLeft), FormatNumber(v.ViewRight), FormatNumber(v.ViewBottom),
                     FormatNumber(v.ViewTop));
    text += QStringLiteral("拡大率は 1 単位あたり %1 ピクセルです。").arg(Graph->Scale());
    if (ButtonStop->Tag() == 0)
        return text + QStringLiteral("「実行」ボタンで歩みが始まります。");
    const double x = FCursor.CursorX;
    text += QStringLiteral("カーソルは x = %1 にあります。F(x) = %2、傾き f(x) = %3 です。")
                .arg(FormatNumber(x), SpokenValue(EvalF, x), SpokenValue(EvalSlope, x));
    if (Timer->isActive())
        text += QStringLiteral("歩みは実行中です。");
    else if (ButtonStop->isEnabled())
        text += QStringLiteral("歩みは一時停止中です。");
    else if (ButtonStop->Tag() == Paused)
        text += QStringLiteral("歩みは右端で終わりました。");
    return text;
}
