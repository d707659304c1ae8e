/*
 * Checks the kind codes on a small data set, then reads template lines against a table loaded from
 * a test file. A valid line has to give a fit on the table's rows and write itself back unchanged.
 * The bad lines each have to give null, between them at different steps of the reader.
 */
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/text_helpers.h"

#include "testing/test_paths.h"
#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(CurveFitFactoryTest, KindCodes)
{
    // Four points are just enough for the four coefficients of the cubic.
    const std::vector<double> x = {1, 2, 3, 4}, y = {2, 4, 7, 11};
    EXPECT_EQ(CreateCurveFit(CurveFitLinear, x, y)->GetCoefficients().size(), 2u);
    EXPECT_EQ(CreateCurveFit(CurveFitPolynomial2, x, y)->GetCoefficients().size(), 3u);
    EXPECT_EQ(CreateCurveFit(CurveFitPolynomial3, x, y)->GetCoefficients().size(), 4u);
    EXPECT_NE(CreateCurveFit(CurveFitExponential, x, y)->GetEquation().find("(exp^"), std::string::npos);
    EXPECT_NE(CreateCurveFit(CurveFitLogarithmic, x, y)->GetEquation().find("* lnx"), std::string::npos);
    EXPECT_EQ(CreateCurveFit(5, x, y), nullptr);
}

class TemplateLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on an empty table.
        ASSERT_TRUE(m_Table.Read((orbisk::test::TestDataDir() / "SetsData.csv").string(), {}));
    }
    std::unique_ptr<CurveFit> Read(const std::string& line) const
    {
        // The temporary source lives until the call returns. That is enough, since the fit owns
        // its data and keeps no reference to the source.
        return ReadCurveFitTemplateLine(SplitString(line, ','), DataTableFitSource(m_Table));
    }
    DataTable m_Table;
};

TEST_F(TemplateLineTest, ReloadedFitIsRefittedToTheTestsData)
{
    // The limits carry six decimals because ToTemplateLine writes them with "%f"; "1" and "4"
    // would read the same but not compare equal when written back.
    const std::string line = "CURVEFIT,0,Fit1,Time (S),X Force (mN),1.000000,4.000000,1,Pre,All,All,All";
    const std::unique_ptr<CurveFit> fit = Read(line);
    ASSERT_NE(fit, nullptr);
    // Rows at both limits, 1 and 4, belong to the fit.
    EXPECT_EQ(fit->GetXData(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(fit->GetRange().name, "Fit1");
    EXPECT_EQ(fit->GetXAxisName(), "Time (S)");
    ASSERT_EQ(fit->GetChartFilters().size(), 1u);
    EXPECT_TRUE(fit->GetChartFilters()[0].visible);
    // Written back, it is the same line.
    EXPECT_EQ(fit->ToTemplateLine(), line + "\n");
}

TEST_F(TemplateLineTest, SkippedLines)
{
    EXPECT_EQ(Read("CURVEFIT,0,Fit1,Time (S),X Force (mN),1.0"), nullptr);
    EXPECT_EQ(Read("CURVEFIT,0,Fit1,Time (S),X Force (mN),1,4,9,Pre,All,All,All"), nullptr); // no set 9
    EXPECT_EQ(Read("CURVEFIT,0,Fit1,Time (S),X Force (mN),50,60,0,,All,All,All"), nullptr);  // no data
    // The filter and limits are usable here, so the line gets as far as CreateCurveFit, which
    // returns null for 7.
    EXPECT_EQ(Read("CURVEFIT,7,Fit1,Time (S),X Force (mN),1,4,0,,All,All,All"), nullptr);    // kind
    EXPECT_EQ(Read("CURVEFIT,0,Fit1,Nope,X Force (mN),1,4,0,,All,All,All"), nullptr);
    EXPECT_EQ(Read("CURVEFIT,0,Fit1,Time (S),X Force (mN),1,4,0,,All,All,All,0"), nullptr); // part of a group
    EXPECT_EQ(Read("CURVEFIT,0,Fit1,Time (S),X Force (mN),1,4,x1,,All,All,All"), nullptr);  // set no integer
    // Seven tokens pass the count check and the kind is valid, so the null comes from the table
    // giving no data without a filter.
    EXPECT_EQ(Read("CURVEFIT,0,Fit1,Time (S),X Force (mN),1,4"), nullptr);                  // no filter
}

} // namespace
} // namespace quenmark
