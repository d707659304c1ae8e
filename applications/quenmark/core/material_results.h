#pragma once

#include "quenmark/core/data_view_layout.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quenmark {

class CQuenmarkDoc;
class CurveFit;
class CurveFitRows;
class DataTable;

// The six material results of an axis.
enum MaterialResultKind : int
{
    MaximumLoad = 0,
    MaximumStress = 1,
    MaximumStrain = 2,
    BreakDetected = 3,
    MaximumElongation = 4,
    UltimateStrength = 5,
};
constexpr int kMaterialResultKinds = 6;

// The only material model there is.
constexpr int kLinearElastic = 0;

// A result as the Results tab shows it: the name with the channel's unit, and its value.
struct MaterialResult
{
    std::string displayName;
    double value = 0;
    int unit = -1; // UnitCode of the channel it was read from; -1 without one
};
// Kind -> result; a kind the axis cannot give is absent.
using MaterialResults = std::map<int, MaterialResult>;
using CurveFitList = std::vector<std::shared_ptr<const CurveFit>>;

// "Maximum Load" ... "Ultimate Strength" for kinds 0 to 5; empty for any other.
std::string MaterialResultName(int kind);
// "Modulus Of Elasticity", "R²", "Set", "Cycle", "Phase", "Repeat" for 0 to 5; empty for any other.
std::string CurveFitResultName(int index);
// "Linear Elastic" for model 0; empty for any other.
std::string MaterialModelName(int model);

// The material results of one axis from the table's channels (the derived
// stress and strain included). A maximum needs a channel with a finite value;
// the elongation and strength at the break need the Size and Stress channels.
MaterialResults ComputeAxisResults(const DataTable& table, int axis);

// The fits of the table named in `names`, in that order: for each name the
// first row of exactly that name; names without one are skipped.
CurveFitList FindCurveFits(const CurveFitRows& fitTable, const std::vector<std::string>& names);

// The material modelling of a test for the model: every axis in turn gets its
// results and chosen fits, handed to the test window's Results tab (shown when
// `showResults`) before the next axis is computed. Nothing is computed for a
// model other than Linear Elastic. The test's analysis template is saved
// afterwards whatever the model.
void ComputeMaterialResults(CQuenmarkDoc& document, const CurveFitRows& fitTable, int model,
                            const CurveFitSelection& selection, bool showResults);

} // namespace quenmark
