/*
 * Turns layout files and analysis templates into the records the tabs take, and writes them from
 * the lines the tabs supply. Both readers give ForEachLine a callback; it splits the text line by
 * line, ClassifyKeyword maps the first field to a kind, and the callback sends the line to its
 * parser or skips it. A record reaches a tab only after reading has ended, so a template rejected
 * halfway leaves the data tab as it was. SetDocument has to come before ReadTemplateFile, whose
 * filters and curve fits depend on its source.
 */
#include "quenmark/core/analysis_file_io.h"

#include "platform/number_text.h"
#include "platform/output_file.h"
#include "platform/ui_service.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/record_fields.h"
#include "quenmark/core/template_fields.h"
#include "review/text_file_lines.h"

#include <array>
#include <fstream>
#include <functional>

namespace quenmark {

namespace {

// The position of a word here is its AnalysisLineKind value, as with AXIS at 1 and kLineAxis = 1,
// so the two lists must keep the same order.
constexpr std::array<const char*, 10> kKeywords = {
    "DATALAYOUT",  "AXIS", "FILTER",   "CURVEFIT",      "SPECIMENDIMENSIONS",
    "IMAGELAYOUT", "GRID", "SCALEBAR", "CONTROLPOINTS", "RESULTS",
};

// Calls `line` with the comma-split fields of every line; false when the file cannot be opened.
bool ForEachLine(const std::filesystem::path& path,
                 const std::function<bool(const std::vector<std::string>&)>& line)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string text;
    // A callback that answers false ends the reading early, yet the function still answers true:
    // the result only tells whether the file opened.
    while (review::ReadTextLine(file, text))
        if (!line(SplitTemplateLine(text)))
            break;
    return true;
}

} // namespace

void ApplyLayoutToTabs(const LayoutPreferences& layout, IDataTab* data, IImageTab* image)
{
    if (data)
        data->ApplyLayoutPreferences(layout);
    // A layout that does not arrange the Data tab arranges nothing.
    if (image && layout.graphCount != LayoutPreferences::kGraphCountNotSet)
        image->ApplyLayoutPreferences(layout);
}

// Both pointers are kept, not owned, and either may be null. Without a source a FILTER line makes
// the template unfit and CURVEFIT lines are skipped; without a UI service a failure shows only in
// the return value.
void AnalysisFileIO::SetDocument(const FitDataSource* source, orbisk::UiService* ui)
{
    m_Source = source;
    m_Ui = ui;
}

int AnalysisFileIO::ClassifyKeyword(std::string_view keyword)
{
    for (size_t kind = 0; kind < kKeywords.size(); ++kind)
        if (keyword == kKeywords[kind])
            return static_cast<int>(kind);
    return kLineUnknown;
}

// ---- layout file ----------------------------------------------------------

LayoutPreferences AnalysisFileIO::ReadLayoutFile(const std::filesystem::path& path, IDataTab* data,
                                                 IImageTab* image, bool noApply) const
{
    LayoutPreferences layout;
    const bool read = ForEachLine(path, [&](const std::vector<std::string>& fields) {
        switch (ClassifyKeyword(fields[0])) {
        case kLineDataLayout:
            TakeInt(fields, 1, layout.graphCount);
            break;
        case kLineImageLayout:
            TakeInt(fields, 1, layout.imageLayout);
            break;
        case kLineGrid:
        case kLineScaleBar:
        case kLineControlPoints:
            overlay::ReadTemplateLine(fields, layout.overlays);
            break;
        default:
            break;
        }
        return true;
    });
    // An empty file that opens counts as read, so the data tab is handed the defaults; a missing
    // one leaves it untouched.
    if (read && !noApply)
        ApplyLayoutToTabs(layout, data, image);
    return layout;
}

bool AnalysisFileIO::WriteLayoutFile(const std::filesystem::path& path, const IDataTab& data,
                                     const IImageTab* image) const
{
    std::string text = data.GetLayoutLine();
    if (image)
        text += image->GetLayoutLines();
    return WriteFile(path, text);
}

// ---- analysis template --------------------------------------------------

bool AnalysisFileIO::ParseFilterLine(DataViewLayout& layout, const std::vector<std::string>& fields) const
{
    // The style is field 11, so a whole line has at least 12, as in
    // FILTER,1,1,Pre,2,Stretch,All,2,10,20,30,3: visible, set 1 named Pre, cycle 2, phase Stretch,
    // repeat All, then width 2, colour 10,20,30 and style 3.
    if (fields.size() < 12)
        return false;
    ChartFilter filter;
    if (!orbisk::ParseInt(fields[2], filter.setNumber))
        return false;
    TakeFlag(fields, 1, filter.visible);
    filter.setName = fields[3];
    filter.cycle = fields[4];
    filter.phase = fields[5];
    filter.repeat = fields[6];
    TakeInt(fields, 7, filter.line.width);
    TakeColour(fields, 8, filter.line.colour);
    TakeInt(fields, 11, filter.line.style);
    if (!m_Source || !m_Source->FilterFitsProtocol(filter))
        return false;
    layout.chartFilters.push_back(filter);
    return true;
}

void AnalysisFileIO::ParseCurveFitLine(DataViewLayout& layout, const std::vector<std::string>& fields) const
{
    if (!m_Source)
        return;
    if (std::unique_ptr<CurveFit> fit = ReadCurveFitTemplateLine(fields, *m_Source))
        layout.curveFits.push_back(std::move(fit));
}

void AnalysisFileIO::ParseResultsLine(DataViewLayout& layout, const std::vector<std::string>& fields)
{
    if (fields.size() < 3)
        return;
    const int key = orbisk::LeadingInt(fields[1]);
    const int axis = orbisk::LeadingInt(fields[2]);
    std::vector<std::string> names;
    // RESULTS,0,1 has no names but still records an empty selection for axis 1, which then shuts
    // out a later line for that key and axis.
    if (fields.size() >= 4)
        names.assign(fields.begin() + 3, fields.end());
    layout.resultsSelection[key].try_emplace(axis, std::move(names));
}

DataViewLayout AnalysisFileIO::ReadTemplateFile(const std::filesystem::path& path, IDataTab* data,
                                                bool noApply) const
{
    DataViewLayout layout;
    bool fits = true;
    const bool read = ForEachLine(path, [&](const std::vector<std::string>& fields) {
        switch (ClassifyKeyword(fields[0])) {
        case kLineAxis:
            layout.axisPairs.emplace_back(fields.size() > 1 ? fields[1] : std::string(),
                                          fields.size() > 2 ? fields[2] : std::string());
            break;
        case kLineFilter:
            // A later filter that fits cannot turn this back to true, because the false is
            // returned below and ends the reading.
            fits = ParseFilterLine(layout, fields);
            break;
        case kLineCurveFit:
            ParseCurveFitLine(layout, fields);
            break;
        case kLineResults:
            ParseResultsLine(layout, fields);
            break;
        default:
            break;
        }
        return fits;
    });
    if (!fits) {
        if (m_Ui)
            m_Ui->MessageBox(
                "Template doesn't work with the current test protocol. Please select a different template.",
                "", orbisk::MB_OK);
        // What was parsed before the bad filter is dropped too, so the caller never gets half a
        // template.
        return {};
    }
    if (read && !noApply && data)
        data->ApplyLayout(layout);
    return layout;
}

bool AnalysisFileIO::WriteTemplateFile(const std::filesystem::path& path, const IDataTab& data,
                                       const IResultsTab* results) const
{
    std::string text = data.GetAnalysisLines();
    if (results)
        text += results->GetResultsLines();
    return WriteFile(path, text);
}

bool AnalysisFileIO::WriteFile(const std::filesystem::path& path, const std::string& text) const
{
    return ReportWrite(orbisk::WriteWholeFile(path, text), path);
}

// Takes the outcome instead of writing itself, so that WriteCommentsLog, which saves through
// another writer, gives the user the same message.
bool AnalysisFileIO::ReportWrite(bool written, const std::filesystem::path& path) const
{
    if (!written && m_Ui)
        m_Ui->MessageBox("Cannot write file:\n" + path.string(), "", orbisk::MB_ICONEXCLAMATION);
    return written;
}

} // namespace quenmark
