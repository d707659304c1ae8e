// The analysis program's layout file (".lay") and analysis template
// (".cfrs"): the same text is read as both, the template's filters checked
// against a small test of two sets and its curve fits made again on its data.

#include "fuzz/fuzz_input.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/analysis_file_io.h"
#include "quenmark/core/curve_fit_factory.h"

namespace {

// Two sets (Pre with two cycles, Main), as a test's data table gives them.
const quenmark::DataTable& Table()
{
    static const quenmark::DataTable table = [] {
        const std::filesystem::path path = fuzz::WriteScratchFile(
            "TableData.csv", "Repeat,Set Name,Cycle,Time_S,X_Force_mN,X_Displacement_um\n"
                             "1,Pre,1-Stretch,1,1.0,10\n"
                             "1,Pre,1-Recover,2,0.5,5\n"
                             "1,Pre,2-Stretch,3,1.1,10\n"
                             "1,Pre,2-Recover,4,0.4,5\n"
                             "1,Main,1-Stretch,5,2.0,20\n"
                             "1,Main,1-Hold,6,2.0,20\n"
                             "1,Main,1-Recover,7,1.5,12\n");
        quenmark::DataTable read;
        read.Read(path, {});
        return read;
    }();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const quenmark::DataTable& table = Table();
    const std::filesystem::path path = fuzz::WriteScratchFile("Analysis.cfrs", fuzz::AsText(data, size));
    const quenmark::DataTableFitSource source(table);
    orbisk::HeadlessUiService ui;
    quenmark::AnalysisFileIO files;
    files.SetDocument(&source, &ui);
    files.ReadLayoutFile(path, nullptr, nullptr, true);
    files.ReadTemplateFile(path, nullptr, true);
    return 0;
}
