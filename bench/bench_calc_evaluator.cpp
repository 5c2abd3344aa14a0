// How long the calculator takes to answer "=", for ordinary inputs and for the enormous ones the keypad can
// build. Every answer must come well inside one frame (16 ms) so the board never freezes.
#include "widgets/utility/calc_evaluator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
void evaluate(benchmark::State& state, const std::string& expression)
{
    for (auto _ : state) {
        auto result = calc::evaluate(expression);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(calc::evaluate(expression).value_or("Error").substr(0, 24));
}

std::string nines(std::size_t digits)
{
    return std::string(digits, '9');
}

const bool registered = [] {
    benchmark::RegisterBenchmark("ordinary/7/2", evaluate, std::string("7/2"));
    benchmark::RegisterBenchmark("ordinary/0.1+0.2", evaluate, std::string("0.1+0.2"));
    benchmark::RegisterBenchmark("ordinary/22-digit product", evaluate, std::string("99999999999*99999999999"));
    benchmark::RegisterBenchmark("ordinary/mixed chain", evaluate, std::string("12.5*-3+7//2-2**10/3+1e+16*10"));
    benchmark::RegisterBenchmark("huge/9**9**9", evaluate, std::string("9**9**9"));
    benchmark::RegisterBenchmark("huge/9**99999", evaluate, std::string("9**99999"));
    benchmark::RegisterBenchmark("huge/largest power 10**4299", evaluate, std::string("10**4299"));
    benchmark::RegisterBenchmark("huge/4000-digit product", evaluate, nines(2000) + "*" + nines(2000));
    benchmark::RegisterBenchmark("huge/4000-digit operands", evaluate, nines(4000) + "*" + nines(4000));
    benchmark::RegisterBenchmark("huge/4000-digit division", evaluate, nines(4000) + "/" + nines(3990));
    benchmark::RegisterBenchmark("huge/5000 minus keys", evaluate, std::string(5000, '-') + "5");
    return true;
}();
} // namespace

BENCHMARK_MAIN();
