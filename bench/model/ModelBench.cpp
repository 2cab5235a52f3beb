// The model's per-call costs, against the same Horner steps in plain doubles.
#include "Paired.h"
#include "Polynomial.h"

#include <benchmark/benchmark.h>

namespace {

void Defaults()
{
    SetCoefficients(u"1", u"1", u"-9", u"-9", u"0", u"0.1");
}

// The floor: the same Horner steps in plain doubles.
void PlainHorner()
{
    const TPolynomial &p = Polynomial();
    double x = -5.3;
    benchmark::DoNotOptimize(x);
    double r = x * p.a4;
    r = (r + p.a3) * x;
    r = (r + p.a2) * x;
    r = (r + p.a1) * x;
    r = (r + p.a0) * p.k;
    benchmark::DoNotOptimize(r);
}

void BM_PlainHorner(benchmark::State &state)
{
    Defaults();
    for (auto _ : state)
        PlainHorner();
}
BENCHMARK(BM_PlainHorner);

// Calls this short are timed a thousand at a time, in pairs with as many floor steps.
constexpr int Batch = 1000;

void BM_EvalF(benchmark::State &state)
{
    Defaults();
    double x = -5.3;
    Paired(
        state, PlainHorner,
        [&] {
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(EvalF(x));
        },
        Batch);
}
BENCHMARK(BM_EvalF)->UseManualTime();

void BM_ParseNumber(benchmark::State &state)
{
    Defaults();
    const QString text = QStringLiteral("-1.2345678e-3");
    Paired(
        state, PlainHorner, [&] { benchmark::DoNotOptimize(ParseNumber(text, u'.')); }, Batch);
}
BENCHMARK(BM_ParseNumber)->UseManualTime();

// A 10 MB text: ten million significant digits, the last of them needed to settle the rounding.
QString LongText()
{
    QString text = QStringLiteral("1.");
    text.reserve(10'000'002);
    for (int i = 0; i < 10'000'000; ++i)
        text += QChar(u'0' + (i * 7 + 3) % 10);
    return text;
}

// Against its floor: one plain pass over its characters.
void BM_ParseLongText(benchmark::State &state)
{
    const QString text = LongText();
    Paired(
        state,
        [&] {
            int digits = 0;
            for (const QChar c : text)
                digits += c.isDigit();
            benchmark::DoNotOptimize(digits);
        },
        [&] { benchmark::DoNotOptimize(ParseNumber(text, u'.')); });
}
BENCHMARK(BM_ParseLongText)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FormatNumber(benchmark::State &state)
{
    Defaults();
    double value = -42.483799999999995;
    Paired(
        state, PlainHorner,
        [&] {
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(FormatNumber(value, u'.'));
        },
        Batch);
}
BENCHMARK(BM_FormatNumber)->UseManualTime();

} // namespace
