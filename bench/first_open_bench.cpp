// The analysis program's first open of a long test as a fresh process: the
// long test ("long_test.h") opened from the command line by a new process
// started as the program starts (quenmark_first_open: the program's own start
// that reports its steps and ends at its first data graph drawn), offscreen
// with an empty profile, beside a new process of the plain yardstick program
// (read_and_convert_once) that reads and converts the same files on the same
// threads. Both are timed from their start to their end, paired round by
// round after one untimed round of each.
//   vs_read_and_convert   median ratio of the program's time to the yardstick's
//   cpu_vs_read_and_convert  the same for their processor time
//   graph_after_open_ms   median time from the open's start (the main window
//                         shown) to the first graph drawn
//   graph_after_table_ms  median time from the open done (its data table read
//                         before) to the first graph drawn: the table's read
//                         ended before that
//   *_at_ms               median time from the start to each of the program's
//                         steps (quenmark_first_open.cpp)
//   yardstick_ms          median time of the yardstick's process
//   load                  median of the machine's one-minute load at each round
// Each round's figures and load go to the standard error. Both programs read
// on one thread per processor they may run on: run it pinned to the
// processors they may use.

#include "long_test.h"
#include "paired_ratio.h"
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

using Nanoseconds = long long;

Nanoseconds Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Nanoseconds>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double Milliseconds(Nanoseconds span)
{
    return static_cast<double>(span) / 1e6;
}

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

// One run of a program from its start to its end.
struct Run
{
    double wallMs = 0;
    double cpuMs = 0; // user and system, all its threads
    // The steps it wrote ("STEP NANOSECONDS"), from its start.
    std::map<std::string, double> stepsMs;
};

// Runs `program` with `arguments` and `environment` to its end, its standard
// output read as steps; nothing when it could not start or failed.
std::optional<Run> RunOnce(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t child = 0;
    const Nanoseconds start = Now();
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    if (spawned == 0) {
        std::array<char, 4096> buffer;
        for (ssize_t got; (got = read(output[0], buffer.data(), buffer.size())) > 0;)
            text.append(buffer.data(), static_cast<size_t>(got));
    }
    close(output[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return std::nullopt;
    const Nanoseconds end = Now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;

    Run run;
    run.wallMs = Milliseconds(end - start);
    run.cpuMs = 1000 * (Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.rfind(' ');
        if (space != std::string::npos)
            run.stepsMs[line.substr(0, space)] = Milliseconds(std::stoll(line.substr(space + 1)) - start);
    }
    return run;
}

double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// The program's steps, as quenmark_first_open writes them, and their counters.
constexpr std::array<std::pair<const char*, const char*>, 6> kSteps{{
    {"main", "main_at_ms"},
    {"application", "application_at_ms"},
    {"window shown", "window_shown_at_ms"},
    {"window drawn", "window_drawn_at_ms"},
    {"test window made", "test_window_at_ms"},
    {"graph drawn", "graph_at_ms"},
}};

void BM_FirstOpenLongTest(benchmark::State& state)
{
    const bench::LongTest test("first_open_bench");
    const QTemporaryDir home;
    const std::string bin = orbisk::ProgramFolder().string();
    const std::string program = bin + "/quenmark_first_open";
    const std::string yardstick = bin + "/read_and_convert_once";
    // An empty profile, offscreen; the rest of the environment as the bench's.
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen", "HOME=" + home.path().toStdString(),
                                         "XDG_CONFIG_HOME=" + home.path().toStdString() + "/config"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "HOME" && name != "XDG_CONFIG_HOME")
            environment.push_back(entry);
    }
    const std::vector<std::string> programArguments{"--test", test.TestFile().string()};
    std::vector<std::string> yardstickArguments{test.ImageFolder().string()};
    for (const auto& file : test.NumberFiles())
        yardstickArguments.push_back(file.string());

    // One untimed round: the files and libraries in the page cache.
    if (!RunOnce(program, programArguments, environment) ||
        !RunOnce(yardstick, yardstickArguments, environment)) {
        state.SkipWithError("the program or the yardstick did not run");
        return;
    }
    std::vector<double> ratios, cpuRatios, afterOpen, afterTable, loads, yardstickMs;
    std::map<std::string, std::vector<double>> steps;
    for (auto _ : state) {
        const double load = LoadAverage();
        const std::optional<Run> opened = RunOnce(program, programArguments, environment);
        const std::optional<Run> read = RunOnce(yardstick, yardstickArguments, environment);
        const auto stepped = [&opened] {
            return std::ranges::all_of(
                kSteps, [&opened](const auto& step) { return opened->stepsMs.contains(step.first); });
        };
        if (!opened || !read || !stepped()) {
            state.SkipWithError("the program missed a step before its first graph, or the yardstick failed");
            return;
        }
        state.SetIterationTime(opened->wallMs / 1000);
        ratios.push_back(opened->wallMs / read->wallMs);
        cpuRatios.push_back(opened->cpuMs / read->cpuMs);
        const double graph = opened->stepsMs.at("graph drawn");
        afterOpen.push_back(graph - opened->stepsMs.at("window shown"));
        afterTable.push_back(graph - opened->stepsMs.at("test window made"));
        loads.push_back(load);
        yardstickMs.push_back(read->wallMs);
        for (const auto& [step, counter] : kSteps)
            steps[counter].push_back(opened->stepsMs.at(step));
        std::fprintf(stderr,
                     "round %zu: load %.2f  program %.0f ms (cpu %.0f)  yardstick %.0f ms (cpu %.0f)  "
                     "ratio %.2f (cpu %.2f)  graph %.0f ms after the open began, %.0f after it was done\n",
                     ratios.size(), load, opened->wallMs, opened->cpuMs, read->wallMs, read->cpuMs,
                     ratios.back(), cpuRatios.back(), afterOpen.back(), afterTable.back());
    }
    state.counters["vs_read_and_convert"] = bench::Median(ratios);
    state.counters["cpu_vs_read_and_convert"] = bench::Median(cpuRatios);
    state.counters["graph_after_open_ms"] = bench::Median(afterOpen);
    state.counters["graph_after_table_ms"] = bench::Median(afterTable);
    state.counters["load"] = bench::Median(loads);
    state.counters["yardstick_ms"] = bench::Median(yardstickMs);
    for (const auto& [counter, values] : steps)
        state.counters[counter] = bench::Median(values);
}
BENCHMARK(BM_FirstOpenLongTest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    // The test's pictures are written through Qt's image plugins.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
