#pragma once

#include "quenmark/core/curve_fit.h"
#include "quenmark/core/data_table.h"

#include <memory>
#include <string>
#include <vector>

namespace quenmark {

// The fit of a kind code (0 linear, 1 and 2 polynomials of degree 2 and 3,
// 3 exponential, 4 logarithmic) made on the data; null for any other code.
std::unique_ptr<CurveFit> CreateCurveFit(int kind, std::vector<double> xData, std::vector<double> yData);

// The test a template's fits are made again on.
class FitDataSource
{
public:
    virtual ~FitDataSource() = default;
    // Whether the test has the set, cycle, phase and repeat the filter names.
    virtual bool FilterFitsProtocol(const ChartFilter& filter) const = 0;
    // The rows a fit is made on; a source may tell the user why there are none.
    virtual FitData GetFitData(const std::string& xName, const std::string& yName, double lower, double upper,
                               const std::vector<ChartFilter>& filters) const = 0;
};

// A data table as the source, telling nobody.
class DataTableFitSource final : public FitDataSource
{
public:
    explicit DataTableFitSource(const DataTable& table) : m_Table(table) {}
    bool FilterFitsProtocol(const ChartFilter& filter) const override
    {
        return m_Table.FilterFitsProtocol(filter);
    }
    FitData GetFitData(const std::string& xName, const std::string& yName, double lower, double upper,
                       const std::vector<ChartFilter>& filters) const override
    {
        return m_Table.CollectFitData(xName, yName, lower, upper, filters);
    }

private:
    const DataTable& m_Table;
};

// A fit from the comma-split tokens of a "CURVEFIT," template line, made again
// on the source's data. Null when the line is skipped: fewer than seven fields,
// a filter part that is not whole groups of five, a set number that is no
// integer, a filter the test does not have, no data, or an unknown kind.
std::unique_ptr<CurveFit> ReadCurveFitTemplateLine(const std::vector<std::string>& tokens,
                                                   const FitDataSource& source);

} // namespace quenmark
