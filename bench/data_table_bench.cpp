// Opening a long test reads its whole data table: the reader should cost little
// more than converting every number of the file once (the plain scan below).
// The table is read on the pool's threads, one per processor this process
// may run on, and so is the scan; freeing the table is left out of the timing.
#include "convert_fields.h"
#include "paired_ratio.h"
#include "platform/worker_pool.h"
#include "quenmark/core/data_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100000;

// 100,000 rows of 20 columns as a long biaxial test writes them: repeat, set
// name, cycle and phase, time, and four axes of displacement, size, strain and
// force. Removed when the benchmark ends.
class BenchDataFile
{
public:
    BenchDataFile()
        : m_Path(fs::temp_directory_path() / ("data_table_bench_" + std::to_string(::getpid()) + "Data.csv"))
    {
        std::ofstream out(m_Path, std::ios::binary);
        out << "Repeat,Set Name,Cycle,Time_S";
        for (const char* axis : {"X", "Y", "Z", "4"})
            out << ',' << axis << "_Displacement_um," << axis << "_Size_um," << axis << "_NominalStrain_%,"
                << axis << "_Force_mN";
        out << '\n';
        char line[512];
        for (int r = 0; r < kRows; ++r) {
            const int cycle = r / 1000 + 1;
            int n = std::snprintf(line, sizeof line, "1,Data1,%d-%s,%.3f", cycle,
                                  (r / 500) % 2 == 0 ? "Stretch" : "Recover", r * 0.01);
            for (int a = 0; a < 4; ++a) {
                const int displacement = (r % 500) * (a + 1);
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ",%d,%d,%.2f,%.1f",
                                   displacement, 5000 + displacement, displacement / 50.0,
                                   displacement * 1.013 + 0.1 * (r % 7));
            }
            out.write(line, n);
            out.put('\n');
        }
    }
    ~BenchDataFile() { fs::remove(m_Path); }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

const fs::path& DataFile()
{
    static const BenchDataFile file;
    return file.Path();
}

// The yardstick, on as many threads as the reader uses: read the file as a
// plain program does and convert every field with from_chars, a piece of
// about 256 KiB (cut after a line end) on each thread at a time.
double ScanWithFromChars(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    constexpr size_t kPiece = 256 * 1024;
    std::vector<size_t> starts{0};
    for (size_t end = text.find('\n', kPiece); end != std::string::npos; end = text.find('\n', end + kPiece))
        starts.push_back(end + 1);
    starts.push_back(text.size());
    std::vector<double> sums(starts.size() - 1);
    orbisk::WorkerPool::Shared().ParallelFor(sums.size(), orbisk::WorkerPool::Processors(), [&](size_t i) {
        sums[i] = ConvertFields(text.data() + starts[i], text.data() + starts[i + 1]);
    });
    return std::accumulate(sums.begin(), sums.end(), 0.0);
}

// Each read is followed by the yardstick; "vs_from_chars" is the median ratio of the pairs.
void DataTableRead(benchmark::State& state)
{
    const fs::path& file = DataFile();
    auto table = std::make_unique<quenmark::DataTable>();
    double sink = 0;
    bench::MeasurePaired(
        state, "vs_from_chars",
        [&] {
            table = std::make_unique<quenmark::DataTable>();
            benchmark::DoNotOptimize(table->Read(file, {}));
            benchmark::DoNotOptimize(table->GetRowCount());
        },
        [&] { sink += ScanWithFromChars(file); }, [&] { table.reset(); });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(DataTableRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void FromCharsScan(benchmark::State& state)
{
    const fs::path& file = DataFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanWithFromChars(file));
}
BENCHMARK(FromCharsScan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
