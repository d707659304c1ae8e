#pragma once

#include "quenmark/core/data_view_layout.h"
#include "quenmark/core/layout_preferences.h"
#include "quenmark/core/specimen_dimensions.h"
#include "quenmark/core/tab_interfaces.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orbisk {
class UiService;
}

namespace quenmark {

class FitDataSource;

// Kinds of the lines of the analysis template and the layout file, by their
// first field; kLineUnknown for any other.
enum AnalysisLineKind : int
{
    kLineUnknown = -1,
    kLineDataLayout = 0,
    kLineAxis = 1,
    kLineFilter = 2,
    kLineCurveFit = 3,
    kLineSpecimenDimensions = 4, // read by neither file
    kLineImageLayout = 5,
    kLineGrid = 6,
    kLineScaleBar = 7,
    kLineControlPoints = 8,
    kLineResults = 9,
};

// A layout as the tabs take it: the Data tab first; the Image tab only when
// the layout sets a graph count.
void ApplyLayoutToTabs(const LayoutPreferences& layout, IDataTab* data, IImageTab* image);

// Reads and writes a test's analysis files: the layout file (".lay": how the
// tabs are arranged) and the analysis template (".cfrs": the Data tab's
// set-up), one record per line, fields split at ",", written with "\n" and
// read with either line end. Also the three specimen logs of a test folder.
//
// A template read into a test other than the one it was saved from is checked
// against it: its chart filters must fit the test's protocol and its curve
// fits are made again on the test's data (the source set with SetDocument).
// Writers that cannot write their file say "Cannot write file:\n<path>" to the
// user and answer false; the earlier file then stays as it was.
class AnalysisFileIO
{
public:
    // The test templates are read into and the user's messages.
    void SetDocument(const FitDataSource* source, orbisk::UiService* ui);

    // The test's own layout, as read when it was opened.
    const LayoutPreferences& GetLayoutPreferences() const { return m_Layout; }
    void SetLayoutPreferences(const LayoutPreferences& layout) { m_Layout = layout; }

    // The record of a layout file; the defaults when it cannot be read. Unless
    // `noApply`, the data tab and then the image tab take it.
    LayoutPreferences ReadLayoutFile(const std::filesystem::path& path, IDataTab* data, IImageTab* image,
                                     bool noApply) const;
    bool WriteLayoutFile(const std::filesystem::path& path, const IDataTab& data,
                         const IImageTab* image) const;

    // The set-up of a template; empty when it cannot be read or when one of
    // its chart filters does not fit the test (after telling the user).
    // Unless `noApply`, the data tab takes it.
    DataViewLayout ReadTemplateFile(const std::filesystem::path& path, IDataTab* data, bool noApply) const;
    bool WriteTemplateFile(const std::filesystem::path& path, const IDataTab& data,
                           const IResultsTab* results) const;

    static int ClassifyKeyword(std::string_view keyword);
    // Line parsers over the comma-split fields (field 0 the keyword).
    // False when the filter cannot occur in the test (a short line, a set
    // number that is no integer, or a set, cycle, phase or repeat it lacks).
    bool ParseFilterLine(DataViewLayout& layout, const std::vector<std::string>& fields) const;
    // Adds the fit made again on the test's data; a line that makes none adds nothing.
    void ParseCurveFitLine(DataViewLayout& layout, const std::vector<std::string>& fields) const;
    // The first line of a model and axis wins.
    static void ParseResultsLine(DataViewLayout& layout, const std::vector<std::string>& fields);

    // ---- specimen logs ------------------------------------------------------
    // Every line of the file ended by a line feed (CR LF or LF in the file);
    // empty without a file.
    static std::string ReadCommentsLog(const std::filesystem::path& path);
    bool WriteCommentsLog(const std::filesystem::path& path, const std::string& text) const;
    // Pixels per µm: the first number of the file; 1.0 without one.
    static double ReadImageScaleLog(const std::filesystem::path& path);
    // Six significant digits, no line end.
    bool WriteImageScaleLog(const std::filesystem::path& path, double scale) const;
    // Shape, size, thickness, unit, gauge length, unit (the units stored less 4).
    static SpecimenDimensions ReadDimensionsLog(const std::filesystem::path& path);
    // Writes only a record the file does not already hold, with the file's own line ends.
    bool WriteDimensionsLog(const std::filesystem::path& path, const SpecimenDimensions& dimensions) const;

private:
    // Writes the whole file, or tells the user it could not.
    bool WriteFile(const std::filesystem::path& path, const std::string& text) const;
    // `written`, after telling the user when the file could not be written.
    bool ReportWrite(bool written, const std::filesystem::path& path) const;

    const FitDataSource* m_Source = nullptr;
    orbisk::UiService* m_Ui = nullptr;
    LayoutPreferences m_Layout;
};

} // namespace quenmark
