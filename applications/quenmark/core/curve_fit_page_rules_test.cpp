/*
 * Checks the strain sources offered for two axes of a small table, the page title and the
 * case-blind sort.
 */
#include "quenmark/core/curve_fit_page_rules.h"

#include "quenmark/core/data_table.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(CurveFitPageRulesTest, MeasuredStrainIsOfferedOnTheAxisThatHasIt)
{
    DataTable table;
    // Measured strain sits on axis 1 alone, so axis 0 must not offer it.
    table.ReadText("Time_S,X_Force_N,Y_MeasuredStrain_%\n0,1,2\n", ',', {});
    EXPECT_EQ(StrainSourceNames(table, 0), std::vector<std::string>{"Grip Displacements"});
    EXPECT_EQ(StrainSourceNames(table, 1),
              (std::vector<std::string>{"Grip Displacements", "Measured from Images"}));
    EXPECT_EQ(CurveFitPageTitle("X"), "Select A Curve Fit For X Axis");
}

TEST(CurveFitPageRulesTest, SortIgnoresCase)
{
    // By character code, Beta and Fit1 would come before alpha.
    std::vector<std::string> names = {"fit2", "Fit1", "alpha", "Beta"};
    SortIgnoringCase(names);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Fit1", "fit2"}));
}

} // namespace
} // namespace quenmark
