#pragma once

// Times a benchmark's body beside a reference run right after each run, so
// that a machine whose speed drifts still gives a fair ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The middle value (the upper one of an even count); 0 when there is none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Runs `body` as the benchmark's timed body and `reference` after each run
// (untimed), and reports the median of the pairs' time ratios as `counter`.
// Between the two, timed in neither, `tidy` frees what the body made and
// `settle` brings the reference to the steady state it has when it runs on
// its own (a run of it whose time is not kept).
template <class Body, class Reference, class Tidy, class Settle>
void MeasurePaired(benchmark::State& state, const std::string& counter, Body&& body, Reference&& reference,
                   Tidy&& tidy, Settle&& settle)
{
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        state.PauseTiming();
        const double bodySeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        tidy();
        settle();
        const auto middle = std::chrono::steady_clock::now();
        reference();
        const auto end = std::chrono::steady_clock::now();
        ratios.push_back(bodySeconds / std::chrono::duration<double>(end - middle).count());
        state.ResumeTiming();
    }
    if (!ratios.empty())
        state.counters[counter] = Median(std::move(ratios));
}

template <class Body, class Reference, class Tidy>
void MeasurePaired(benchmark::State& state, const std::string& counter, Body&& body, Reference&& reference,
                   Tidy&& tidy)
{
    MeasurePaired(state, counter, std::forward<Body>(body), std::forward<Reference>(reference),
                  std::forward<Tidy>(tidy), [] {});
}

template <class Body, class Reference>
void MeasurePaired(benchmark::State& state, const std::string& counter, Body&& body, Reference&& reference)
{
    MeasurePaired(state, counter, std::forward<Body>(body), std::forward<Reference>(reference), [] {});
}

} // namespace bench
