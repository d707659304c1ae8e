// Opens a stored test as the analysis program does, without a window, and
// prints what it read: a quick check of a test folder from the command line.
//
//   quenmark-open --test PATH [--hardware FILE]
//
// PATH is a test file (.tst) or a test folder holding one. Exit code 0 when the
// test opened; otherwise the program's message goes to stderr and the code is 1
// (64 for a wrong command line).
#include "platform/headless_ui_service.h"
#include "quenmark/core/stored_test.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

int Usage(const std::string& problem)
{
    std::cerr << "quenmark-open: " << problem << "\n"
              << "usage: quenmark-open --test PATH [--hardware FILE]\n";
    return 64;
}

void PrintTest(const quenmark::StoredTest& test)
{
    const quenmark::DataTable& table = test.GetDataTable();
    std::cout << "Test: " << test.GetLocation().testName << "\n"
              << "Folder: " << test.GetLocation().testFolder.string() << "\n"
              << "Data file: " << test.FindDataFile().filename().string() << "\n"
              << "Rows: " << table.GetRowCount() << "\n"
              << "Columns:";
    for (const std::string& label : table.GetColumnLabels())
        std::cout << " [" << label << "]";
    std::cout << "\nSets:";
    for (const quenmark::SetSummary& set : table.GetSetSummaries())
        std::cout << " [" << set.setNumber << " " << set.setName << "]";
    std::cout << "\nImages: " << test.GetImages().size() << "\n"
              << "Second camera images: " << test.GetAuxImages().size() << "\n"
              << "Tracking sets: " << test.GetTrackingSets().size() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path path;
    std::filesystem::path hardware;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--test" && i + 1 < argc)
            path = argv[++i];
        else if (arg == "--hardware" && i + 1 < argc)
            hardware = argv[++i];
        else
            return Usage("unknown or incomplete argument " + arg);
    }
    if (path.empty())
        return Usage("--test is required");
    const std::filesystem::path testFile = quenmark::TestFileOf(path);
    if (testFile.empty()) {
        std::cerr << quenmark::NoTestFileReason(path) << "\n";
        return 1;
    }
    orbisk::HeadlessUiService ui(&std::cerr);
    quenmark::StoredTest test;
    if (test.Open(testFile, ui, hardware) != quenmark::kOpenOk)
        return 1;
    PrintTest(test);
    return 0;
}
