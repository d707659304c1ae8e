// Start-up of the control program as a person sees it: the real brascot
// process started offscreen on the simulated machine of the Hardware.ini
// beside it, with an empty profile, timed from the start of the process to
// the first paint of the splash ("splash_ms") and of the main window
// (the iteration time). The program reports each first paint on its
// standard error under BRASCOT_STARTUP_MARKS; the process is ended after the
// main window's. The main window waits for the splash's minimum stay.

#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

struct StartupTimes
{
    double splashMs = 0;
    double windowMs = 0;
};

// One start of the program; nothing when a mark did not come within 30 s.
std::optional<StartupTimes> StartOnce(const QString& program)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("BRASCOT_STARTUP_MARKS", "1");
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);

    std::optional<double> splash;
    std::optional<double> window;
    const Clock::time_point start = Clock::now();
    process.start(program, {});
    const auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    QByteArray pending;
    while (!window && elapsedMs() < 30000 && process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(100))
            continue;
        const double now = elapsedMs();
        pending += process.readAllStandardError();
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QByteArray line = pending.left(end);
            if (line == "startup: splash painted" && !splash)
                splash = now;
            else if (line == "startup: main window painted" && !window)
                window = now;
        }
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    if (!splash || !window)
        return std::nullopt;
    return StartupTimes{*splash, *window};
}

void BM_BrascotStartup(benchmark::State& state)
{
    const QString program = QString::fromStdString((orbisk::ProgramFolder() / "brascot").string());
    double splashTotal = 0;
    for (auto _ : state) {
        const std::optional<StartupTimes> times = StartOnce(program);
        if (!times) {
            state.SkipWithError("the program did not show its windows within 30 s");
            return;
        }
        splashTotal += times->splashMs;
        state.SetIterationTime(times->windowMs / 1000.0);
    }
    state.counters["splash_ms"] = splashTotal / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BrascotStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
