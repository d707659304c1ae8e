#pragma once

#include "quenmark/core/material_results.h"

#include <string>
#include <vector>

namespace quenmark {

class CurveFit;

// Two cells of a result table's row: the name and the value text.
struct ResultRow
{
    std::string name;
    std::string value;
};

// Every text followed by ",", then the last character removed; empty for no text.
std::string JoinWithCommas(const std::vector<std::string>& texts);

// The axis panel's table: one row per kind 0 to 5. A present kind shows its
// display name and its value ("True"/"False" for the break, else
// NumberText); an absent one its plain name and "N/A".
std::vector<ResultRow> MaterialResultRows(const MaterialResults& results);

// The modulus's unit: the fit's y unit over its x unit ("MPa" over a strain
// without unit); empty when neither axis names one.
std::string ModulusUnit(const CurveFit& fit);

// The curve-fit panel's table: the modulus of elasticity with its unit (the slope of a
// linear fit; "N/A" for other kinds and for a fit without coefficients), R²,
// and the fit's sets, cycles, phases and repeats (each ascending, once). There
// is no Repeat row when the repeats are just "All".
std::vector<ResultRow> CurveFitResultRows(const CurveFit& fit);

// "RESULTS,<model>,<axis>[,<fit>...]" and a line feed: the analysis template's
// record of an axis panel and the fits it shows.
std::string FormatResultsLine(int model, int axis, const std::vector<std::string>& fitNames);

} // namespace quenmark
