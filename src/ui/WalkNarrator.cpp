#include "WalkNarrator.h"

#include "Polynomial.h"
#include "RuntimeErrors.h"
#include "SpokenText.h"

#include <algorithm>
#include <cmath>

namespace {

int SignOf(double value)
{
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

// A root of f between a and b, where f has opposite signs at the two ends (or is 0 at one of them).
double Bisect(double a, double b)
{
    double fa = EvalSlope(a);
    for (int i = 0; i < 60 && a != b; ++i) {
        const double middle = a + (b - a) / 2;
        if (middle == a || middle == b)
            break;
        const double fm = EvalSlope(middle);
        if (fm == 0)
            return middle;
        if (SignOf(fm) == SignOf(fa)) {
            a = middle;
            fa = fm;
        } else {
            b = middle;
        }
    }
    return a + (b - a) / 2;
}

bool Outside(double x, double band)
{
    return std::fabs(EvalF(x)) >= band || std::fabs(EvalSlope(x)) >= band;
}

} // namespace

void TWalkNarrator::Start(double origin)
{
    Reset(origin);
    Starting = true;
}

void TWalkNarrator::Reset(double origin)
{
    Origin = origin;
    RestStep = 0;
    Starting = false;
    UnitPending = false;
    try {
        LastSign = SignOf(EvalSlope(origin));
    } catch (const ERuntimeError &) {
        LastSign = 0;
    }
}

void TWalkNarrator::JoinAt(double x)
{
    RestStep = WalkSteps(Origin, x);
    Starting = false;
    UnitPending = false;
    try {
        LastSign = SignOf(EvalSlope(WalkPosition(Origin, RestStep)));
    } catch (const ERuntimeError &) {
        LastSign = 0;
    }
}

double TWalkNarrator::WalkX(double x) const
{
    return WalkPosition(Origin, WalkSteps(Origin, x));
}

QString TWalkNarrator::Number(double value, int maxDecimals) const
{
    return SpokenNumber(value, Separator, maxDecimals);
}

QString TWalkNarrator::Said(const QString &text, qint64 now)
{
    if (!text.isEmpty()) {
        LastSaid = now;
        LastLength = int(text.size());
    }
    return text;
}

QString TWalkNarrator::Rested(const TAnimationCursor &c, double band, double viewRight, qint64 now)
{
    Separator = LocaleDecimalSeparator();
    const long long step = WalkSteps(Origin, c.CursorX);
    if (step <= RestStep) { // not past the last rest: nothing walked to speak of
        RestStep = step;
        return {};
    }
    // Said at once: the start and the turning points, with what else this rest has to tell. The
    // rest waits for the gap after the last text, so that it does not cut that text off. A value
    // beyond the double range (the walk itself reports it) leaves out only what needed it.
    QString urgent, routine;
    if (Starting)
        urgent += QStringLiteral("歩みを始めます。x = %1 から 0.1 ずつ進みます。").arg(Number(Origin));
    if (step - RestStep > 1)
        routine += QStringLiteral("x = %1 から表示範囲の外を休まずに進み、x = %2 で戻りました。")
                       .arg(Number(WalkPosition(Origin, RestStep + 1)), Number(WalkPosition(Origin, step)));
    const QString turns = TurningPoints(RestStep, step);
    try {
        const double next = WalkPosition(Origin, step + 1);
        if (next < viewRight && Outside(next, band))
            routine += QStringLiteral("この先は表示範囲の外なので、休まずに進みます。");
    } catch (const ERuntimeError &) {
    }
    QString unit;
    try {
        unit = WholeUnit(step, c.CursorX, now);
    } catch (const ERuntimeError &) {
    }
    if (!urgent.isEmpty() || !turns.isEmpty())
        urgent += routine + turns;
    else if (now - LastSaid >= Gap())
        urgent = routine.isEmpty() ? unit : routine;
    Starting = false;
    RestStep = step;
    return Said(urgent, now);
}

qint64 TWalkNarrator::Gap() const
{
    return std::max<qint64>(RoutineGapMs, qint64(LastLength) * SpeechMsPerCharacter);
}

// Each change of sign of f between the advances `from` and `to`: where F turns. A point where f
// cannot be evaluated is passed over; a turning point whose F cannot be is said without it.
QString TWalkNarrator::TurningPoints(long long from, long long to)
{
    QString text;
    int &sign = LastSign;
    double signX = WalkPosition(Origin, from); // the last point where f had `sign`
    for (long long i = from + 1; i <= to; ++i) {
        const double x = WalkPosition(Origin, i);
        int s = 0;
        try {
            s = SignOf(EvalSlope(x));
        } catch (const ERuntimeError &) {
        }
        if (s == 0)
            continue;
        if (sign != 0 && s != sign)
            text += TurningPoint(signX, x, sign > 0);
        sign = s;
        signX = x;
    }
    return text;
}

QString TWalkNarrator::TurningPoint(double a, double b, bool maximum) const
{
    double root = a + (b - a) / 2;
    try {
        root = Bisect(a, b);
    } catch (const ERuntimeError &) {
    }
    QString value;
    try {
        value = QStringLiteral("（およそ %1）").arg(Number(EvalF(root), 2));
    } catch (const ERuntimeError &) {
    }
    return QStringLiteral("x がおよそ %1 で%2 が%3%4、傾きが 0 になり%5 が x 軸を横切ります。")
        .arg(Number(root, 2), SpokenF, maximum ? QStringLiteral("極大") : QStringLiteral("極小"), value, SpokenSlopeF);
}

// The last whole unit of x passed, once the routine gap has passed and while the cursor is near it.
QString TWalkNarrator::WholeUnit(long long to, double x, qint64 now)
{
    const double from = WalkPosition(Origin, RestStep), here = WalkPosition(Origin, to);
    const double unit = std::floor(here);
    if (unit > from) {
        PendingUnit = static_cast<long long>(unit);
        UnitPending = true;
    }
    if (!UnitPending || now - LastSaid < Gap())
        return {};
    if (std::fabs(x - double(PendingUnit)) >= 1) { // a unit behind: no longer news
        UnitPending = false;
        return {};
    }
    UnitPending = false;
    const double u = double(PendingUnit);
    const QString slope = Number(EvalSlope(u));
    const QString way = slope == QStringLiteral("0") ? QStringLiteral("平ら")
                        : EvalSlope(u) > 0           ? QStringLiteral("上り坂")
                                                     : QStringLiteral("下り坂");
    return QStringLiteral("x = %1。%2 は %3、傾き %4、%5。")
        .arg(Number(u), SpokenF, Number(EvalF(u)), slope, way);
}

QString TWalkNarrator::Paused(double x, qint64 now)
{
    Separator = LocaleDecimalSeparator();
    return Said(QStringLiteral("x = %1 で一時停止しました。").arg(Number(WalkX(x))), now);
}

QString TWalkNarrator::Continued(double x, qint64 now)
{
    Separator = LocaleDecimalSeparator();
    return Said(QStringLiteral("x = %1 から続けます。").arg(Number(WalkX(x))), now);
}

QString TWalkNarrator::Ended(double x, qint64 now)
{
    Separator = LocaleDecimalSeparator();
    QString text;
    if (Starting) // the first step already reached the right edge
        text = QStringLiteral("歩みを始めます。x = %1 から 0.1 ずつ進みます。").arg(Number(Origin));
    Starting = false;
    // The last stretch, walked without a rest, may hold turning points too.
    const long long step = WalkSteps(Origin, x);
    if (step > RestStep)
        text += TurningPoints(RestStep, step);
    RestStep = std::max(RestStep, step);
    return Said(text + QStringLiteral("右端の x = %1 に着き、歩みが終わりました。").arg(Number(WalkX(x))), now);
}
