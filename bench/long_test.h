/*
 * Builds a complete stored test in the temporary folder and hands out its paths, so that a
 * benchmark can open it like one a real run had left. Construction makes the folders, then the
 * test description, the data rows, the phase times and the images; destruction deletes them all.
 * The constants below drive the rows, phase times and images, while the test description repeats
 * the matching figures as literal text, so both have to change together.
 */
#pragma once

// The long test the analysis program's open is measured on: a stored
// biaxial test of 100,000 data rows and 2,000 images.

#include <QImage>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

namespace fs = std::filesystem;

constexpr int kRows = 100000;
// One image a second: 100,000 rows of 0.02 s last 2,000 s. Changing the rows or their spacing
// means changing this count too.
constexpr int kImages = 2000;
// One stretch or one recovery: 500 rows of 0.02 s make 10 s, so a cycle takes 1,000 rows and the
// run holds 100 cycles.
constexpr int kRowsPerPhase = 500;
constexpr double kRowSeconds = 0.02;

// The test "Run1" in a folder of its own named after the benchmark, removed
// when the benchmark ends:
// one set of 100 stretch-and-recover cycles, a data row every 20 ms and an
// image every second.
class LongTest
{
public:
    explicit LongTest(const std::string& benchmark)
        : m_Folder(fs::temp_directory_path() / (benchmark + "_" + std::to_string(::getpid())) / "Run1")
    {
        // The folders come first, because an output stream creates a file but not the directory it
        // goes in.
        fs::create_directories(m_Folder / "Images");
        fs::create_directories(m_Folder / "Logs");
        WriteTestFile();
        WriteDataFile();
        WritePhaseTiming();
        // Small real pictures: an open reads every image's header, and warns
        // of files that hold none.
        QImage picture(64, 48, QImage::Format_Grayscale8);
        picture.fill(128);
        const fs::path first = m_Folder / "Images" / ImageName(0);
        picture.save(QString::fromStdString(first.string()), "JPG");
        // Only the first picture is encoded; the others are byte copies of it, starting at index 1
        // because index 0 is the source.
        for (int i = 1; i < kImages; ++i)
            fs::copy_file(first, m_Folder / "Images" / ImageName(i));
    }
    // The parent folder carries the benchmark's name and the process id, so removing it takes the
    // whole test and leaves other processes' tests alone.
    ~LongTest() { fs::remove_all(m_Folder.parent_path()); }

    const fs::path& Folder() const { return m_Folder; }
    fs::path TestFile() const { return m_Folder / "Run1.tst"; }
    fs::path ImageFolder() const { return m_Folder / "Images"; }
    // The files whose numbers an open converts.
    std::vector<fs::path> NumberFiles() const
    {
        return {m_Folder / "Run1Data.csv", m_Folder / "Logs" / "Run1_PhaseTiming.csv"};
    }

private:
    static std::string ImageName(int index)
    {
        char name[64];
        // The number is the image's time in milliseconds, padded to seven digits: index 5 gives
        // Run1.0005000.000.jpg.
        std::snprintf(name, sizeof name, "Run1.%07d.000.jpg", index * 1000);
        return name;
    }
    void WriteTestFile() const
    {
        std::ofstream out(TestFile(), std::ios::binary);
        // The last line's 10 s stretch, 10 s recovery, 100 repeats, 50 Hz data and 1 Hz images are
        // what the constants work out to.
        out << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\nBEGIN_DEVICES\n"
               "1\tvtGen2\t3\t115200\n\nBEGIN_CHARTS\n"
               "1\tDisplacement_um\tFAuto\t0\t1\tTime_S\tFAuto\t0\t1\tPosition\t0\t0\n"
               "\tSeries\t1\tX\t(74,151,204)\t2\n\tSeries\t2\tY\t(204,51,74)\t2\n\n"
               "BEGIN_HARDWAREOPTS\nTemplateHardwareVersion\t1\nAxisDirections 2 1 1\n\n\n"
               "BEGIN_CONTROLS\nTimestamp\tSeconds\nSampleSizeX_um\t4000\nSampleSizeY_um\t6000\n"
               "NumDataAveragingPoints\t1\nSystemCompensation\t0\n"
               "OutputColumns\tRepeat\tSetName\tCycle\tTime_S\t0XSize_um\t1YSize_um\t0XForce_mN\t1YForce_mN\t"
               "0XDisplacement_um\t1YDisplacement_um\n\nBEGIN_MULTISET\n"
               "Name\tXMode\tXFunction\tXUnits\tXMagnitude\tXPreloadType\tXPreloadMag\tYMode\tYFunction\t"
               "YUnits\tYMagnitude\tYPreloadType\tYPreloadMag\tStretchDurationSec\tRecoveryDurationSec\t"
               "HoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\tSendCOM\t\n"
               "Data1\tDisp\tRamp\t%\t10\tNone\t0\tDisp\tRamp\t%\t10\tNone\t0\t10\t10\t0\t0\t100\t50\t1\t0\t_"
               "\t\n";
    }

    void WriteDataFile() const
    {
        std::ofstream out(m_Folder / "Run1Data.csv", std::ios::binary);
        out << "Repeat,Set Name,Cycle,Time_S,XSize_um,YSize_um,XForce_mN,YForce_mN,XDisplacement_um,"
               "YDisplacement_um\n";
        char line[256];
        for (int r = 0; r < kRows; ++r) {
            // Row 1250, for example, is cycle 2, stretching, step 250: displacement 200.0 at 25.00
            // s.
            const int cycle = r / (2 * kRowsPerPhase) + 1;
            const bool stretch = (r / kRowsPerPhase) % 2 == 0;
            const int step = r % kRowsPerPhase;
            // A stretch climbs from 0 to 399.2 and the recovery starts at 400 and falls to 0.8, so
            // the next stretch goes on from 0 without a jump.
            const double displacement = (stretch ? step : kRowsPerPhase - step) * 0.8;
            const int n =
                std::snprintf(line, sizeof line, "1,Data1,%d-%s,%.2f,%.1f,%.1f,%.3f,%.3f,%.1f,%.1f\n", cycle,
                              stretch ? "Stretch" : "Recover", r * kRowSeconds, 4000 + displacement,
                              6000 + displacement, displacement * 1.013 + 0.1 * (r % 7),
                              displacement * 0.87 + 0.1 * (r % 5), displacement, displacement);
            out.write(line, n);
        }
    }

    void WritePhaseTiming() const
    {
        std::ofstream out(m_Folder / "Logs" / "Run1_PhaseTiming.csv", std::ios::binary);
        out << "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n";
        const int cycles = kRows / (2 * kRowsPerPhase);
        for (int c = 1; c <= cycles; ++c) {
            // Cycle 3 starts at 2 x 1,000 x 0.02 = 40 s and its recovery at 50 s, the times of the
            // matching data rows.
            const double start = (c - 1) * 2 * kRowsPerPhase * kRowSeconds;
            out << "1,Data1," << c << ",Stretch," << start << ',' << start << ",1\n";
            out << "1,Data1," << c << ",Recover," << start + kRowsPerPhase * kRowSeconds << ','
                << start + kRowsPerPhase * kRowSeconds << ",1\n";
        }
        out << "0,Unknown,0,End," << kRows * kRowSeconds << ',' << kRows * kRowSeconds << ",1\n";
    }

    fs::path m_Folder;
};

} // namespace bench
