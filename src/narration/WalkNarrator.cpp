#include "WalkNarrator.h"

#include "Polynomial.h"
#include "RuntimeErrors.h"
#include "SpokenText.h"
#include "WalkSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

// Whether the walk passes x by without a rest.
bool PassedBy(double x, const TViewBand &view)
{
    return PassesBy(EvalF(x), EvalSlope(x), view);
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
    LastSign = ValueOr([&] { return SignOf(EvalSlope(origin)); }, 0);
}

void TWalkNarrator::JoinAt(double x)
{
    RestStep = WalkSteps(Origin, x);
    Starting = false;
    UnitPending = false;
    LastSign = ValueOr([&] { return SignOf(EvalSlope(WalkPosition(Origin, RestStep))); }, 0);
}

double TWalkNarrator::WalkX(double x) const
{
    return WalkPosition(Origin, WalkSteps(Origin, x));
}

QString TWalkNarrator::Number(double value, int maxDecimals) const
{
    return SpokenNumber(value, Separator, maxDecimals);
}

qint64 TWalkNarrator::SpeakingMs(const QString &text)
{
    qint64 halfMorae = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.isSpace())
            continue;
        if (u >= 0x4E00 && u <= 0x9FFF) // kanji
            halfMorae += 4;
        else if (c.isDigit())
            halfMorae += 3; // "なな", "に"
        else if (u == u'.' || u == u',')
            halfMorae += 4; // "てん"
        else if (u < 0x80 && c.isLetter())
            halfMorae += 6; // "エックス"
        else if (u == u'=')
            halfMorae += 8; // "イコール"
        else if (u == u'、' || u == u'。')
            halfMorae += 4; // a pause
        else
            halfMorae += 2;
    }
    return StartMs + halfMorae * MsPerMora / 2;
}

QString TWalkNarrator::Said(const QString &text, bool key, qint64 now)
{
    LastKey = key && !text.isEmpty();
    if (!text.isEmpty())
        FVoiceFreeAt = std::max(now, FVoiceFreeAt) + SpeakingMs(text);
    return text;
}

QString TWalkNarrator::Rested(double x, const TViewBand &view, qint64 now)
{
    Separator = LocaleDecimalSeparator();
    const long long step = WalkSteps(Origin, x), from = RestStep;
    if (step <= RestStep) { // not past the last rest: nothing walked to speak of
        RestStep = step;
        LastKey = false;
        return {};
    }
    // Said at once: the start and the turning points, with the whole unit passed. Routine waits until
    // the voice is free, or is left out. A value beyond the double range (the walk itself reports it)
    // leaves out only what needed it.
    QString key;
    const bool starting = Starting;
    if (Starting)
        key = QStringLiteral("%1 から始めます。").arg(Number(Origin));
    const QString turns = TurningPoints(RestStep, step);
    QString routine;
    if (step - RestStep > 1)
        routine += QStringLiteral("表示範囲に戻りました。");
    const bool leavesAhead = ValueOr(
        [&] {
            const double next = WalkPosition(Origin, step + 1);
            return next < view.ViewRight && PassedBy(next, view);
        },
        false);
    if (leavesAhead)
        routine += QStringLiteral("この先は表示範囲の外です。");
    const std::optional<QString> passed = ValueOr([&] { return std::optional(WholeUnit(step, x)); }, std::nullopt);
    if (!passed)
        UnitPending = false;
    QString unit = passed.value_or(QString());
    if (starting) // the start says where the walk began: the units on the way to its first rest are not news
        unit.clear();
    Starting = false;
    RestStep = step;
    if (!key.isEmpty() || !turns.isEmpty()) {
        // Only a unit passed on the way to this rest is news here, said where it lies among the turns.
        const bool passedHere = UnitPending && double(PendingUnit) > WalkPosition(Origin, from);
        UnitPending = false;
        if (!passedHere)
            unit.clear();
        const bool unitFirst = !unit.isEmpty() && double(PendingUnit) < FirstTurnX;
        return Said(key + (unitFirst ? unit + turns : turns + unit), true, now);
    }
    if (now < FVoiceFreeAt || (routine.isEmpty() && unit.isEmpty()) || TurnAhead(step, view)) {
        LastKey = false;
        return {};
    }
    UnitPending = false;
    return Said(unit + routine, false, now);
}

// A routine text said now would still be heard when the walk reaches a turning point or its end: f
// changes sign, or the right edge comes, within the next unit of advances or on a stretch beyond it
// that the walk crosses without a rest.
bool TWalkNarrator::TurnAhead(long long step, const TViewBand &view) const
{
    return ValueOr(
        [&] {
            int sign = LastSign; // where f was last not 0, up to this rest
            for (long long i = step + 1;; ++i) {
                const double x = WalkPosition(Origin, i);
                if (x >= view.ViewRight)
                    return true;
                const int s = SignOf(EvalSlope(x));
                if (s != 0 && sign != 0 && s != sign)
                    return true;
                if (s != 0)
                    sign = s;
                if (i - step >= AdvancesAhead && !PassedBy(x, view))
                    return false;
            }
        },
        false);
}

// Each change of sign of f between the advances `from` and `to`: where F turns. A point where f
// cannot be evaluated is passed over; a turning point whose F cannot be is said without it.
QString TWalkNarrator::TurningPoints(long long from, long long to)
{
    QString text;
    FirstTurnX = std::numeric_limits<double>::infinity();
    int &sign = LastSign;
    double signX = WalkPosition(Origin, from); // the last point where f had `sign`
    for (long long i = from + 1; i <= to; ++i) {
        const double x = WalkPosition(Origin, i);
        const int s = ValueOr([&] { return SignOf(EvalSlope(x)); }, 0);
        if (s == 0)
            continue;
        if (sign != 0 && s != sign) {
            text += TurningPoint(signX, x, sign > 0);
        }
        sign = s;
        signX = x;
    }
    return text;
}

QString TWalkNarrator::TurningPoint(double a, double b, bool maximum)
{
    const double root = ValueOr([&] { return Bisect(a, b); }, a + (b - a) / 2);
    FirstTurnX = std::min(FirstTurnX, root);
    return QStringLiteral("%1 で%2。").arg(Number(root, 2), maximum ? QStringLiteral("極大") : QStringLiteral("極小"));
}

QString TWalkNarrator::WholeUnit(long long to, double x)
{
    const double from = WalkPosition(Origin, RestStep), here = WalkPosition(Origin, to);
    const double unit = std::floor(here);
    if (unit > from) {
        PendingUnit = static_cast<long long>(unit);
        UnitPending = true;
    }
    if (!UnitPending)
        return {};
    if (std::fabs(x - double(PendingUnit)) >= 1) { // a unit behind: no longer news
        UnitPending = false;
        return {};
    }
    const double u = double(PendingUnit);
    const double slope = EvalSlope(u);
    const QString way = Number(slope) == QStringLiteral("0") ? QStringLiteral("平ら")
                        : slope > 0                          ? QStringLiteral("上り坂")
                                                             : QStringLiteral("下り坂");
    return QStringLiteral("%1、%2。").arg(Number(u), way);
}

QString TWalkNarrator::Paused(double x, qint64 now)
{
    Separator = LocaleDecimalSeparator();
    return Said(QStringLiteral("%1 で停止。").arg(Number(WalkX(x))), true, now);
}

QString TWalkNarrator::Continued(double, qint64 now)
{
    Separator = LocaleDecimalSeparator();
    return Said(QStringLiteral("続けます。"), true, now);
}

QString TWalkNarrator::Ended(double x, qint64 now)
{
    Separator = LocaleDecimalSeparator();
    QString text;
    if (Starting) // the first step already reached the right edge
        text = QStringLiteral("%1 から始めます。").arg(Number(Origin));
    Starting = false;
    // The last stretch, walked without a rest, may hold turning points too.
    const long long step = WalkSteps(Origin, x);
    if (step > RestStep)
        text += TurningPoints(RestStep, step);
    RestStep = std::max(RestStep, step);
    return Said(text + QStringLiteral("右端で終わりました。"), true, now);
}
