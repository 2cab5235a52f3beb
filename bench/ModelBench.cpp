// The model's per-call costs, against the same Horner steps in plain doubles.
#include "Polynomial.h"

#include <benchmark/benchmark.h>

namespace {

void Defaults()
{
    SetCoefficients(u"1", u"1", u"-9", u"-9", u"0", u"0.1");
}

void BM_PlainHorner(benchmark::State &state)
{
    Defaults();
    const TPolynomial &p = Polynomial();
    double x = -5.3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        double r = x * p.a4;
        r = (r + p.a3) * x;
        r = (r + p.a2) * x;
        r = (r + p.a1) * x;
        r = (r + p.a0) * p.k;
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PlainHorner);

void BM_EvalF(benchmark::State &state)
{
    Defaults();
    double x = -5.3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(EvalF(x));
    }
}
BENCHMARK(BM_EvalF);

void BM_ParseNumber(benchmark::State &state)
{
    const QString text = QStringLiteral("-1.2345678e-3");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseNumber(text, u'.'));
}
BENCHMARK(BM_ParseNumber);

// A 10 MB text: ten million significant digits, the last of them needed to settle the rounding.
QString LongText()
{
    QString text = QStringLiteral("1.");
    text.reserve(10'000'002);
    for (int i = 0; i < 10'000'000; ++i)
        text += QChar(u'0' + (i * 7 + 3) % 10);
    return text;
}

// The floor of reading it: one plain pass over its characters.
void BM_ScanLongText(benchmark::State &state)
{
    const QString text = LongText();
    for (auto _ : state) {
        int digits = 0;
        for (const QChar c : text)
            digits += c.isDigit();
        benchmark::DoNotOptimize(digits);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ScanLongText)->Unit(benchmark::kMillisecond);

void BM_ParseLongText(benchmark::State &state)
{
    const QString text = LongText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseNumber(text, u'.'));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ParseLongText)->Unit(benchmark::kMillisecond);

void BM_FormatNumber(benchmark::State &state)
{
    double value = -42.483799999999995;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatNumber(value, u'.'));
    }
}
BENCHMARK(BM_FormatNumber);

} // namespace
