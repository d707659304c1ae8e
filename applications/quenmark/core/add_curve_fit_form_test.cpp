#include "quenmark/core/add_curve_fit_form.h"

#include "quenmark/core/curve_fit_rows.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/series_color_pool.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

constexpr const char* kRows = "Repeat,Set Name,Cycle,Time_S,X_Force_mN\n"
                              "1,A,1-Stretch,0,0\n"
                              "1,A,1-Stretch,1,2\n"
                              "1,A,1-Stretch,2,4\n"
                              "1,A,1-Stretch,3,6\n"
                              "1,A,1-Stretch,4,8\n"
                              "1,A,1-Stretch,5,10\n";

TEST(AddCurveFitFormTest, ClicksMoveThePointBeingPicked)
{
    AddCurveFitForm form;
    EXPECT_EQ(form.SetPointFromGraph(1, 0), ""); // no pick mode: nothing
    EXPECT_TRUE(form.startText.empty());
    form.OnPickStartPoint();
    for (double x : {1.0, 2.0, 3.5})
        EXPECT_EQ(form.SetPointFromGraph(x, 0), "");
    EXPECT_EQ(form.startText, "3.500000");
    EXPECT_TRUE(form.endText.empty());
    form.OnPickEndPoint();
    EXPECT_EQ(form.SetPointFromGraph(4, 1),
              "Error: end point must be set on the same graph as the start point.");
    EXPECT_TRUE(form.endText.empty());
    EXPECT_EQ(form.SetPointFromGraph(4, 0), "");
    EXPECT_EQ(form.endText, "4.000000");
    form.OnPickStartPoint();
    EXPECT_EQ(form.SetPointFromGraph(1, 2),
              "Error: start point must be set on the same graph as the end point.");
}

TEST(AddCurveFitFormTest, OkChecksInOrder)
{
    AddCurveFitForm form;
    std::string message;
    const auto check = [&](const std::string& start, const std::string& end, const std::string& name) {
        form.startText = start;
        form.endText = end;
        form.name = name;
        message.clear();
        return form.Validate(0, 10, message);
    };
    EXPECT_FALSE(check("a", "2", "n"));
    EXPECT_EQ(message, "Error missing data.");
    EXPECT_FALSE(check("2", "2", "n"));
    EXPECT_EQ(message, "Both start point and end point is the same");
    EXPECT_FALSE(check("-1", "2", "n"));
    EXPECT_EQ(message, "Starting point X value is out of range.");
    EXPECT_FALSE(check("1", "11", "n"));
    EXPECT_EQ(message, "End point X value is out of range.");
    EXPECT_FALSE(check("1", "2", ""));
    EXPECT_EQ(message, "Curve fit name can't be blank.");
    const auto range = check("5", " 2xyz", "a,b");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->startX, 2);
    EXPECT_EQ(range->endX, 5);
    EXPECT_EQ(range->name, "a_b");
    EXPECT_TRUE(check("0.1", "0.10", "n")); // only the texts are compared
    EXPECT_EQ(LeadingNumber("1e999"), std::nullopt);
    EXPECT_EQ(LeadingNumber("+.5x"), 0.5);
}

TEST(AddCurveFitFormTest, CreationRefusesWhatCannotBeFitted)
{
    DataTable table;
    table.ReadText(kRows, ',', {});
    SeriesColorPool pool;
    CurveFitRows rows(pool);
    ChartFilter all;
    all.visible = true;
    const std::string x = "Time (S)";
    const std::string y = "X Force (mN)";

    CurveFitCreation made = CreateCurveFitFor({2, 5, "fit", CurveFitLinear}, table, x, y, {all}, rows);
    ASSERT_TRUE(made.fit);
    EXPECT_TRUE(made.messages.empty());
    EXPECT_EQ(made.fit->GetXData(), (std::vector<double>{2, 3, 4, 5}));
    EXPECT_EQ(made.fit->GetXAxisName(), x);
    EXPECT_EQ(made.fit->GetChartFilters().size(), 1u);
    rows.Add(made.fit);

    made = CreateCurveFitFor({2, 5, "fit", CurveFitLinear}, table, x, y, {all}, rows);
    EXPECT_TRUE(made.refused);
    EXPECT_EQ(made.messages,
              (std::vector<std::string>{"Curve fit name already in use. Please pick a different name."}));
    made = CreateCurveFitFor({2, 5, "Curve Fits", CurveFitLinear}, table, x, y, {all}, rows);
    EXPECT_TRUE(made.refused);

    made = CreateCurveFitFor({0.1, 0.1, "thin", CurveFitLinear}, table, x, y, {all}, rows);
    EXPECT_EQ(made.messages,
              (std::vector<std::string>{"Error not enough data to compute a proper curve fit"}));
    made = CreateCurveFitFor({0, 5, "lost", CurveFitLinear}, table, "Nope", y, {all}, rows);
    EXPECT_EQ(made.messages,
              (std::vector<std::string>{"Error X Axis can't be found",
                                        "Error not enough data to compute a proper curve fit"}));
    made = CreateCurveFitFor({0, 5, "exp", CurveFitExponential}, table, x, y, {all}, rows);
    EXPECT_TRUE(made.refused);
    EXPECT_FALSE(made.fit);
    EXPECT_EQ(made.messages.at(0).substr(0, 54), "Error: Can't create exponential curve fit due to negat");
    made = CreateCurveFitFor({0, 5, "odd", 9}, table, x, y, {all}, rows);
    EXPECT_FALSE(made.refused);
    EXPECT_FALSE(made.fit);
}

} // namespace
} // namespace quenmark
