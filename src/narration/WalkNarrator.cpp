#include "WalkNarrator.h"

#include "Polynomial.h"
#include "RuntimeErrors.h"
#include "SpokenText.h"
#include "WalkSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <QStringList>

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

// The parts that are not empty, a space between two: the voice pauses there, where a "。" or "、"
// would reach it as a word ("マル", "テン") through speech-dispatcher's symbol tables.
QString Joined(const QStringList &parts)
{
    QStringList said;
    for (const QString &part : parts)
        if (!part.isEmpty())
            said << part;
    return said.join(QLatin1Char(' '));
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
    return SpokenNumber(value, maxDecimals);
}

qint64 TWalkNarrator::SpeakingMs(const QString &text)
{
    static const QString smallKana = QStringLiteral("ャュョァィゥェォゃゅょぁぃぅぇぉ");
    qint64 halfMorae = 0, pauses = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.isSpace())
            ++pauses;
        else if (smallKana.contains(c)) // one mora with the kana before it
            continue;
        else if (u >= 0x3040 && u <= 0x30FF) // a kana, "ー" and "ン" too
            halfMorae += 2;
        else if (u >= 0x4E00 && u <= 0x9FFF) // a kanji
            halfMorae += 4;
        else if (c.isDigit())
            halfMorae += 5; // "なな", "に", with "じゅう", "ひゃく" between them
        else if (u < 0x80 && (c.isLetter() || u == u'='))
            halfMorae += 8; // "エックス", "イコール"
        else
            halfMorae += 2;
    }
    return StartMs + halfMorae * MsPerMora / 2 + pauses * PauseMs;
}

QString TWalkNarrator::Said(const QString &text, bool key, qint64 now)
{
    LastKey = key && !text.isEmpty();
    if (!text.isEmpty())
        FVoiceFreeAt = std::max(now, FVoiceFreeAt) + SpeakingMs(text);
    return text;
}

QString TWalkNarrator::Rested(double x, const TViewBand &view, qint64 now, bool routineHeld)
{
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
        key = QStringLiteral("%1 から始めます").arg(Number(Origin));
    const QString turns = TurningPoints(RestStep, step);
    QString routine;
    if (step - RestStep > 1)
        routine = QStringLiteral("表示範囲に戻りました");
    const bool leavesAhead = ValueOr(
        [&] {
            const double next = WalkPosition(Origin, step + 1);
            return next < view.ViewRight && PassedBy(next, view);
        },
        false);
    if (leavesAhead)
        routine = Joined({routine, QStringLiteral("この先は表示範囲の外です")});
    const std::optional<QString> passed = ValueOr([&] { return std::optional(WholeUnit(step, x)); }, std::nullopt);
    if (!passed)
        UnitPending = false;
    QString unit = passed.value_or(QString());
    if (starting) // the start says where the walk began: the units on the way to its first rest are not news
        unit.clear();
    Starting = false;
    RestStep = step;
    if (!key.isEmpty() || !turns.isEmpty()) {
        // Only a unit passed on the way to this rest is news here, said where it lies among the turns;
        // what the band does here is said after them.
        const bool passedHere = UnitPending && double(PendingUnit) > WalkPosition(Origin, from);
        UnitPending = false;
        if (!passedHere)
            unit.clear();
        const bool unitFirst = !unit.isEmpty() && double(PendingUnit) < FirstTurnX;
        return Said(Joined({key, unitFirst ? unit : QString(), turns, unitFirst ? QString() : unit, routine}), true,
                    now);
    }
    const QString text = Joined({unit, routine});
    if (routineHeld || now < FVoiceFreeAt || text.isEmpty() || !HeardBeforeTurn(step, view, SpeakingMs(text))) {
        LastKey = false;
        return {};
    }
    UnitPending = false;
    return Said(text, false, now);
}

// How many advances a routine text looks ahead for a turning point at most (a view some 10 000 units
// wide).
constexpr long long MaxLookAhead = 100000;

// Whether a routine text that takes `speakingMs` to say, said at this rest, is over before the walk
// reaches a turning point or its end: f changes sign, or the right edge comes. The walk takes at least
// a slide's frames at each rest where F is in view, and no time to speak of elsewhere.
bool TWalkNarrator::HeardBeforeTurn(long long step, const TViewBand &view, qint64 speakingMs) const
{
    return ValueOr(
        [&] {
            int sign = LastSign; // where f was last not 0, up to this rest
            qint64 walked = 0;
            for (long long i = step + 1; walked < speakingMs; ++i) {
                const double x = WalkPosition(Origin, i);
                // Far from the origin an advance may no longer move x: looked at no further.
                if (x >= view.ViewRight || i - step > MaxLookAhead)
                    return false;
                const double f = EvalF(x);
                const double slope = EvalSlope(x);
                const int s = SignOf(slope);
                if (s != 0 && sign != 0 && s != sign)
                    return false;
                if (s != 0)
                    sign = s;
                if (!PassesBy(f, slope, view) && SlidesAt(f, view))
                    walked += SlideMs;
            }
            return true;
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
        if (sign != 0 && s != sign)
            text = Joined({text, TurningPoint(signX, x, sign > 0)});
        sign = s;
        signX = x;
    }
    return text;
}

QString TWalkNarrator::TurningPoint(double a, double b, bool maximum)
{
    const double root = ValueOr([&] { return Bisect(a, b); }, a + (b - a) / 2);
    FirstTurnX = std::min(FirstTurnX, root);
    return QStringLiteral("%1 で%2").arg(Number(root, 2), maximum ? QStringLiteral("極大") : QStringLiteral("極小"));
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
    return QStringLiteral("%1 %2").arg(Number(u), way);
}

QString TWalkNarrator::Paused(double x, qint64 now)
{
    return Said(QStringLiteral("%1 で停止").arg(Number(WalkX(x))), true, now);
}

QString TWalkNarrator::Continued(double, qint64 now)
{
    return Said(QStringLiteral("続けます"), true, now);
}

QString TWalkNarrator::Ended(double x, qint64 now)
{
    QString text;
    if (Starting) // the first step already reached the right edge
        text = QStringLiteral("%1 から始めます").arg(Number(Origin));
    Starting = false;
    // The last stretch, walked without a rest, may hold turning points too.
    const long long step = WalkSteps(Origin, x);
    if (step > RestStep)
        text = Joined({text, TurningPoints(RestStep, step)});
    RestStep = std::max(RestStep, step);
    return Said(Joined({text, QStringLiteral("右端で終わりました")}), true, now);
}
