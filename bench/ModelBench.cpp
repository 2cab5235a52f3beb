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
    Paired(state, PlainHorner, [&] {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(EvalF(x));
    }, Batch);
}
BENCHMARK(BM_EvalF)->UseManualTime();

void BM_ParseNumber(benchmark::State &state)
{
    Defaults();
    const QString text = QStringLiteral("-1.2345678e-3");
    Paired(state, PlainHorner, [&] { benchmark::DoNotOptimize(ParseNumber(text, u'.')); }, Batch);
}
BENCHMARK(BM_ParseNumber)->UseManualTime();

void BM_FormatNumber(benchmark::State &state)
{
    Defaults();
    double value = -42.483799999999995;
    Paired(state, PlainHorner, [&] {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(FormatNumber(value, u'.'));
    }, Batch);
}
BENCHMARK(BM_FormatNumber)->UseManualTime();

} // namespace
