#include "Polynomial.h"
#include "ReaderTiming.h"
#include "SpokenDecimal.h"
#include "SpokenText.h"
#include "WalkNarrator.h"
#include "WalkSteps.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A walk as the window runs it with a screen reader: advances of 0.1 added one by one, going on while
// F or f is outside the band, a rest every 460 ms (a slide and its drawing), held after a key moment
// until the voice is estimated to have said it (MaxSayingHoldMs at most), and what the narrator says
// at each rest and at the end (an empty text where it says nothing).
struct Said {
    qint64 At;
    double RestX;
    QString Text;
};

std::vector<Said> WalkAndListen(double left, double right, double top)
{
    TWalkNarrator narrator;
    narrator.Start(left);
    double x = left;
    const TViewBand view{left, right, -top, top};
    qint64 now = 0;
    std::vector<Said> said;
    for (;;) {
        do {
            x = x + 0.1;
        } while (x < right && PassesBy(EvalF(x), EvalSlope(x), view));
        if (x >= right) {
            said.push_back({now, x, narrator.Ended(x, now)});
            return said;
        }
        now += 460;
        said.push_back({now, x, narrator.Rested(x, view, now)}); // silent rests too
        if (narrator.LastWasKey())
            now = std::min(narrator.VoiceFreeAt(), now + MaxSayingHoldMs);
    }
}

struct Coefficients {
    double a4, a3, a2, a1, a0, k;
};

// f = F' by plain powers, and its changes of sign in (left, right) found on a fine grid and bisected:
// a method of its own, not the narrator's.
struct Turn {
    double X;
    bool Maximum;
};

std::vector<Turn> Turns(const Coefficients &p, double left, double right)
{
    auto f = [&p](double x) { return (4 * p.a4 * x * x * x + 3 * p.a3 * x * x + 2 * p.a2 * x + p.a1) * p.k; };
    std::vector<Turn> turns;
    const int n = 99991; // no grid point on a root given in round numbers
    for (int i = 0; i < n; ++i) {
        double a = left + (right - left) * i / n, b = left + (right - left) * (i + 1) / n;
        if (f(a) * f(b) >= 0)
            continue;
        const bool maximum = f(a) > 0;
        for (int j = 0; j < 80; ++j) {
            const double m = (a + b) / 2;
            (f(a) * f(m) <= 0 ? b : a) = m;
        }
        turns.push_back({(a + b) / 2, maximum});
    }
    return turns;
}

struct NarrationCase {
    const char *name;
    Coefficients p;
    double left, right, top;
};

class Narration : public testing::TestWithParam<NarrationCase> {
protected:
    void SetUp() override
    {
        const Coefficients &p = GetParam().p;
        auto text = [](double v) { return QString::number(v, 'g', 17); };
        SetCoefficients(text(p.a4), text(p.a3), text(p.a2), text(p.a1), text(p.a0), text(p.k));
    }
};

// A number as the narration says it: digits, the readings of digits, 点.
const QString SaidNumber = QStringLiteral("((?:マイナス )?[0-9ゼロイチニーサンヨンゴロクナキュハレ点]+)");
const QRegularExpression TurnSaid(SaidNumber + QStringLiteral(" で(極大|極小)"));

TEST_P(Narration, EveryTurningPointIsSaidOnceAtTheFirstRestPastIt)
{
    const NarrationCase &c = GetParam();
    const std::vector<Said> said = WalkAndListen(c.left, c.right, c.top);
    const std::vector<Turn> turns = Turns(c.p, c.left, c.right);
    std::vector<std::pair<double, const Said *>> heard;
    for (const Said &s : said)
        for (auto m = TurnSaid.globalMatch(s.Text); m.hasNext();) {
            const auto match = m.next();
            heard.push_back({SpokenValue(match.captured(1)), &s});
            ASSERT_LT(heard.size(), turns.size() + 1) << s.Text.toStdString();
            const Turn &t = turns[heard.size() - 1];
            EXPECT_NEAR(heard.back().first, t.X, 0.0051) << s.Text.toStdString();
            EXPECT_EQ(match.captured(2), t.Maximum ? QStringLiteral("極大") : QStringLiteral("極小"));
            // Said where the walk first stops past it: no rest lies between.
            EXPECT_GE(s.RestX, t.X);
            for (const Said &other : said) {
                if (other.RestX > t.X) {
                    EXPECT_GE(other.RestX, s.RestX) << "said late: " << s.Text.toStdString();
                }
            }
        }
    EXPECT_EQ(heard.size(), turns.size());
}

// Routine is said only once the voice has said what came before it, and only when it is over before
// the walk reaches a turning point or its end: by the test walk's own clock, the first rest past the
// turn (found by the test's own bisection) or the end comes after the routine text is said.
TEST_P(Narration, RoutineTextsWaitForTheVoiceAndGiveWayToKeyMoments)
{
    const NarrationCase &c = GetParam();
    const std::vector<Said> said = WalkAndListen(c.left, c.right, c.top);
    const std::vector<Turn> turns = Turns(c.p, c.left, c.right);
    qint64 voiceFree = 0;
    for (const Said &s : said) {
        if (s.Text.isEmpty())
            continue;
        const bool routine = !s.Text.contains(QStringLiteral("極")) && !s.Text.contains(QStringLiteral("終わり")) &&
                             !s.Text.contains(QStringLiteral("始めます"));
        if (routine) {
            EXPECT_GE(s.At, voiceFree) << s.Text.toStdString();
            const qint64 over = s.At + TWalkNarrator::SpeakingMs(s.Text);
            for (const Said &later : said) {
                const bool keyMoment = later.RestX >= c.right ||
                                       std::any_of(turns.begin(), turns.end(),
                                                   [&](const Turn &t) { return t.X > s.RestX && t.X <= later.RestX; });
                if (later.At > s.At && keyMoment) {
                    EXPECT_LE(over, later.At) << "still said at a key moment: " << s.Text.toStdString();
                    break;
                }
            }
        }
        voiceFree = std::max(voiceFree, s.At) + TWalkNarrator::SpeakingMs(s.Text);
    }
}

TEST_P(Narration, WholeUnitsAreSaidWithTheWayFGoesThere)
{
    const NarrationCase &c = GetParam();
    const QRegularExpression unit(QStringLiteral("(?:^| )((?:マイナス )?[0-9]+) (上り坂|下り坂|平ら)(?: |$)"));
    const Coefficients &p = c.p;
    auto f = [&p](double x) { return (4 * p.a4 * x * x * x + 3 * p.a3 * x * x + 2 * p.a2 * x + p.a1) * p.k; };
    int units = 0;
    for (const Said &s : WalkAndListen(c.left, c.right, c.top)) {
        const auto m = unit.match(s.Text);
        if (!m.hasMatch()) {
            continue;
        }
        ++units;
        const double x = SpokenValue(m.captured(1));
        EXPECT_EQ(x, std::round(x));
        // The slope by plain powers; one that rounds to 0 for the ear is flat.
        const QString way = std::fabs(f(x)) < 5e-7 ? QStringLiteral("平ら")
                            : f(x) > 0             ? QStringLiteral("上り坂")
                                                   : QStringLiteral("下り坂");
        EXPECT_EQ(m.captured(2), way) << s.Text.toStdString();
        // Passed, by the decimal the rest stands for.
        EXPECT_LE(x, s.RestX + 1e-9);
        EXPECT_GT(x, s.RestX - 1);
    }
    EXPECT_GT(units, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Walks, Narration, testing::Values(
    // Its last minimum (F ≈ -3) lies outside the band: walked without a rest.
    NarrationCase{"default_F", {1, 1, -9, -9, 0, 0.1}, -4.4125, 4.4875, 1.95},
    // The walk flies from the last rest to the right edge over the last minimum.
    NarrationCase{"last_turn_in_the_flight_to_the_end", {1, 1, -9, -9, 0, 0.1}, -4.4125, 2.1, 1.95},
    NarrationCase{"cubic", {0, 1, 0, -3, 0, 1}, -5, 5, 3.75},
    // f = x² touches 0 without changing sign: F does not turn.
    NarrationCase{"touching_zero", {0, 1.0 / 3, 0, 0, 0, 1}, -3, 3, 3.75},
    NarrationCase{"flat", {0, 0, 0, 0, 1, 1}, -3, 3, 3.75}),
    [](const testing::TestParamInfo<NarrationCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(Narration, SaysWhereTheWalkStartsAndEnds)
{
    SetCoefficients(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("-9"), QStringLiteral("-9"),
                    QStringLiteral("0"), QStringLiteral("0.1"));
    QString all;
    for (const Said &s : WalkAndListen(-4.4125, 4.4875, 1.95))
        all += s.Text + QLatin1Char('\n');
    EXPECT_TRUE(all.startsWith(QStringLiteral("マイナス 4点ヨンイチニーゴー から始めます"))) << all.toStdString();
    EXPECT_TRUE(all.endsWith(QStringLiteral("右端で終わりました\n"))) << all.toStdString();
    // Leaving the band on the way to the end is not said: the end comes before it would be heard.
    EXPECT_FALSE(all.contains(QStringLiteral("この先は表示範囲の外"))) << all.toStdString();
}

// A rest after a stretch walked without rests says the walk is back in view, once the voice is free.
TEST(Narration, SaysWhereTheWalkComesBackIntoTheBand)
{
    SetCoefficients(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                    QStringLiteral("0"), QStringLiteral("1")); // F = x: no turning point
    TWalkNarrator narrator;
    narrator.Start(-5);
    const TViewBand view{-5, 5, -9, 9}; // a band of |y| < 10
    auto rest = [&](long long steps, qint64 now) { return narrator.Rested(WalkPosition(-5, steps), view, now); };
    EXPECT_EQ(rest(1, 0), QStringLiteral("マイナス 5 から始めます"));
    EXPECT_EQ(rest(7, 1000), QString()); // the voice is still saying the start
    EXPECT_EQ(rest(13, 60000), QStringLiteral("マイナス 4 上り坂 表示範囲に戻りました"));
}

// F = x² + 9.985 lies in the band (|y| < 10) only for |x| < 0.13 and turns at 0: the start comes after a
// stretch walked without a rest, and F leaves the band right after the turn. What the band does is said
// with the key moment of the same rest.
TEST(Narration, TheBandIsSaidWithTheKeyMomentOfItsRest)
{
    SetCoefficients(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
                    QStringLiteral("9.985"), QStringLiteral("1"));
    TWalkNarrator narrator;
    narrator.Start(-5);
    const TViewBand view{-5, 5, -9, 9};
    auto rest = [&](long long steps, qint64 now) { return narrator.Rested(WalkPosition(-5, steps), view, now); };
    EXPECT_EQ(rest(49, 0), QStringLiteral("マイナス 5 から始めます 表示範囲に戻りました")); // x = -0.1
    EXPECT_EQ(rest(50, 60000), QString()); // x = 0: the unit 0 is said no more, the turn is at hand
    EXPECT_EQ(rest(51, 120000), QStringLiteral("0 で極小 この先は表示範囲の外です"));
}

// A whole unit is said where the walk, at the pace of its slides, reaches the next turning point only
// after the voice has said it, however few advances away the turn is; not where it reaches it sooner.
// F = x² - bx turns at b/2; from the rest 1.0875, every rest has a slide (F is in view).
struct UnitCase {
    const char *name;
    const char *b;
    bool said;
};

class UnitBeforeATurn : public testing::TestWithParam<UnitCase> {};

TEST_P(UnitBeforeATurn, IsSaidWhenItEndsBeforeTheWalkGetsThere)
{
    SetCoefficients(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                    QStringLiteral("-") + QLatin1String(GetParam().b), QStringLiteral("0"), QStringLiteral("1"));
    TWalkNarrator narrator;
    narrator.Start(-0.4125);
    const TViewBand view{-0.4125, 5, -9, 9};
    narrator.Rested(WalkPosition(-0.4125, 1), view, 0); // the start
    for (long long step = 2; step < 15; ++step)
        narrator.Rested(WalkPosition(-0.4125, step), view, 1000 * step);          // all said long ago
    const QString unit = narrator.Rested(WalkPosition(-0.4125, 15), view, 60000); // x = 1.0875
    EXPECT_EQ(unit == QStringLiteral("1 下り坂"), GetParam().said) << unit.toStdString();
    // The estimate the narrator went by, against eight slides before the turn at 1.95 and four before 1.55.
    const qint64 speaking = TWalkNarrator::SpeakingMs(QStringLiteral("1 下り坂"));
    EXPECT_LE(speaking, 8 * SlideMs);
    EXPECT_GT(speaking, 4 * SlideMs);
}

// Far from the origin an advance barely moves x (1e17 + 0.1 is 1e17): a routine text looks ahead for a
// turn a bounded way, and leaves itself out, rather than walking the whole view (which would not end).
TEST(Narration, LookingAheadEndsFarFromTheOrigin)
{
    SetCoefficients(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("-4.5"), QStringLiteral("1")); // in the band, below the view: no slide
    TWalkNarrator narrator;
    narrator.Start(1e17);
    const TViewBand view{1e17, 2e17, -4, 4};
    EXPECT_TRUE(narrator.Rested(1e17 + 64, view, 0).contains(QStringLiteral("から始めます")));
    EXPECT_EQ(narrator.Rested(1e17 + 4096, view, 60000), QString()); // "表示範囲に戻りました" left out
}

// While the student presses a button (the reader has stopped speaking for the press), routine is left
// out, so that it is not heard before what the press says; a key moment is still said.
TEST(Narration, RoutineWaitsWhileAButtonIsPressed)
{
    SetCoefficients(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-3.9"),
                    QStringLiteral("0"), QStringLiteral("1"));
    TWalkNarrator narrator;
    narrator.Start(-0.4125);
    const TViewBand view{-0.4125, 5, -9, 9};
    for (long long step = 1; step < 15; ++step)
        narrator.Rested(WalkPosition(-0.4125, step), view, 1000 * step);
    EXPECT_EQ(narrator.Rested(WalkPosition(-0.4125, 15), view, 60000, true), QString()); // "1 下り坂" held
    for (long long step = 16; step < 24; ++step)
        narrator.Rested(WalkPosition(-0.4125, step), view, 60000 + step, true);
    EXPECT_EQ(narrator.Rested(WalkPosition(-0.4125, 24), view, 70000, true), QStringLiteral("1点キューゴー で極小"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Turns, UnitBeforeATurn, testing::Values(
    UnitCase{"turn_nine_advances_ahead", "3.9", true},
    UnitCase{"turn_five_advances_ahead", "3.1", false}),
    [](const testing::TestParamInfo<UnitCase> &info) { return std::string(info.param.name); });
// clang-format on

// F = x² - 2.06x turns at x = 1.03, between the rests 0.9875 and 1.0875, on the same stretch as the
// whole unit 1: both are said, the unit first, as they come.
TEST(Narration, AWholeUnitAtARestWithATurningPointIsSaidWithIt)
{
    SetCoefficients(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-2.06"),
                    QStringLiteral("0"), QStringLiteral("1"));
    QString all;
    for (const Said &s : WalkAndListen(-0.4125, 3, 10))
        all += s.Text + QLatin1Char('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("\n1 下り坂 1点ゼロサン で極小\n"))) << all.toStdString();
}

// A reader that starts listening in the middle of a walk (past the first minimum, near -2.29) hears
// what comes from there: not the start, not the turning points walked before it listened.
TEST(Narration, AReaderJoiningMidWalkHearsWhatComesFromThere)
{
    SetCoefficients(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("-9"), QStringLiteral("-9"),
                    QStringLiteral("0"), QStringLiteral("0.1"));
    TWalkNarrator narrator;
    narrator.Start(-4.4125);
    double x = -4.4125;
    for (int i = 0; i < 24; ++i)
        x += 0.1; // -2.0125, no rest narrated on the way
    narrator.JoinAt(x);
    QString all;
    for (qint64 now = 10000; x < 0; now += 460) {
        x += 0.1;
        all += narrator.Rested(x, TViewBand{-4.4125, 4.4875, -1.95, 1.95}, now);
    }
    EXPECT_FALSE(all.contains(QStringLiteral("始めます"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("極小"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("マイナス レー点ヨンキュー で極大"))) << all.toStdString();
}

TEST(Narration, PauseAndContinueAreSaidAtOnceWithTheDecimalX)
{
    SetCoefficients(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                    QStringLiteral("0"), QStringLiteral("1"));
    TWalkNarrator narrator;
    narrator.Start(-5);
    double x = -5;
    for (int i = 0; i < 37; ++i)
        x += 0.1;
    EXPECT_EQ(narrator.Paused(x, 1), QStringLiteral("マイナス 1点サン で停止"));
    EXPECT_TRUE(narrator.LastWasKey());
    EXPECT_EQ(narrator.Continued(x, 2), QStringLiteral("続けます"));
    EXPECT_TRUE(narrator.LastWasKey());
}

// When the walk waits for a reader between two steps. Only a screen reader that runs is ever waited
// for (the window asks WalkWaitsForReader only then); a client that keeps reading the notification
// without being one holds nothing, however often it asks.
struct HoldCase {
    const char *name;
    TReaderMoment moment;
    bool waits;
};

class ReaderHold : public testing::TestWithParam<HoldCase> {};

TEST_P(ReaderHold, WaitsOnlyWhileTheReaderAsksOrSaysAKeyMoment)
{
    EXPECT_EQ(WalkWaitsForReader(GetParam().moment), GetParam().waits);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Moments, ReaderHold, testing::Values(
    HoldCase{"nothing_announced", {-1, -1, 0}, false},
    HoldCase{"just_announced", {100, -1, 0}, true},
    HoldCase{"none_asked_within_250_ms", {250, -1, 0}, false},
    HoldCase{"still_asking", {900, 100, 0}, true},
    HoldCase{"done_asking", {900, 250, 0}, false},
    HoldCase{"asking_past_2_s", {2000, 10, 0}, false},
    HoldCase{"saying_a_key_moment", {3000, -1, 1}, true},
    HoldCase{"key_moment_said", {3000, -1, 0}, false}),
    [](const testing::TestParamInfo<HoldCase> &info) { return std::string(info.param.name); });
// clang-format on

// The estimate of how long a text takes to say, against Open JTalk, Debian's Japanese voice, at its
// default rate: what it took to make each text's sound and play it (`open_jtalk -ow`, then `soxi -D`,
// milliseconds). The estimate may run long, by up to a second, never short.
struct SpeakingCase {
    const char *name;
    const char *text;
    qint64 measuredMs;
};

class SpeakingTime : public testing::TestWithParam<SpeakingCase> {};

TEST_P(SpeakingTime, CoversWhatTheVoiceTakes)
{
    const SpeakingCase &c = GetParam();
    const qint64 estimate = TWalkNarrator::SpeakingMs(QString::fromUtf8(c.text));
    EXPECT_GE(estimate, c.measuredMs);
    EXPECT_LE(estimate, c.measuredMs + 1000);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(OpenJTalk, SpeakingTime, testing::Values(
    SpeakingCase{"continue", "続けます", 1746},
    SpeakingCase{"end", "右端で終わりました", 2443},
    SpeakingCase{"back_in_view", "表示範囲に戻りました", 2571},
    SpeakingCase{"leaving_the_view", "この先は表示範囲の外です", 3201},
    SpeakingCase{"unit", "マイナス 3 下り坂", 3559},
    SpeakingCase{"unit_zero", "0 下り坂", 2544},
    SpeakingCase{"turn", "マイナス ニー点ニーキュー で極小", 4219},
    SpeakingCase{"start", "マイナス 4点ヨンイチニーゴー から始めます", 5001},
    SpeakingCase{"pause", "マイナス 8点ヨンハチキューナナ で停止", 4599},
    SpeakingCase{"start_and_unit", "マイナス 4点ヨンイチニーゴー から始めます マイナス 4 下り坂", 7861},
    SpeakingCase{"larger_unit", "1234 下り坂", 3651}),
    [](const testing::TestParamInfo<SpeakingCase> &info) { return std::string(info.param.name); });
// clang-format on

} // namespace
