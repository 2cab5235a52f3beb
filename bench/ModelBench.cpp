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
