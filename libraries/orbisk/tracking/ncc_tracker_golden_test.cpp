// Positions and scores of the tracker on a speckle sequence, recorded once and
// compared bit for bit: the fast paths of the search must give exactly what the
// plain per-sample computation gives, for every kind of template and image.

#include "tracking/ncc_tracker.h"
#include "tracking/speckle_fixture.h"

#include "platform/message_log.h"
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace orbisk {
namespace {

using testing::SpeckleField;

constexpr int kSize = 200;

struct Sequence
{
    std::vector<uint8_t> source, shifted, deformed, rotated;
    std::vector<uint16_t> source16, shifted16;

    Sequence()
    {
        const SpeckleField field(kSize, kSize, 2500, 31);
        source = field.Render(kSize, kSize);
        shifted = field.Render(kSize, kSize, 2.6, -1.3);
        deformed = field.Render(kSize, kSize, 0.4, 0.7, 1.02, 0.01, -0.015, 0.99, 100, 100);
        const double r = 4.0 * 3.141592653589793 / 180.0;
        rotated =
            field.Render(kSize, kSize, 0, 0, std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 100, 100);
        // 12 significant bits with low bits that the tracker drops.
        for (uint8_t v : source)
            source16.push_back(static_cast<uint16_t>(v * 16 + (v % 16)));
        for (uint8_t v : shifted)
            shifted16.push_back(static_cast<uint16_t>(v * 16 + 15 - (v % 16)));
    }
};

CSearchParam Param(double x, double y, double templateHalf, double searchHalf, double minStep)
{
    CSearchParam param;
    param.templ.centre = {x, y};
    param.templ.axis1 = {templateHalf, 0};
    param.templ.axis2 = {0, templateHalf};
    param.searchRegion.centre = {x, y};
    param.searchRegion.axis1 = {searchHalf, 0};
    param.searchRegion.axis2 = {0, searchHalf};
    param.transform.setIdentity();
    param.minStep = minStep;
    return param;
}

Point At(double x, double y)
{
    Point p;
    p.x = x;
    p.y = y;
    return p;
}

// Exact values, without the locale.
std::string Line(const std::string& name, int code, const Point& r)
{
    return FormatC("%s %d %a %a %a", name.c_str(), code, r.x, r.y, r.value);
}

TEST(NccTrackerGolden, ResultsMatchTheRecordedTable)
{
    const Sequence s;
    const auto view = [](const std::vector<uint8_t>& p) { return testing::View(p, kSize, kSize); };
    const TrackingImage a = view(s.source), b = view(s.shifted), c = view(s.deformed), d = view(s.rotated);
    const TrackingImage a16 = TrackingImage::Wrap16(s.source16.data(), kSize, kSize, 12, LinearMapping{});
    const TrackingImage b16 = TrackingImage::Wrap16(s.shifted16.data(), kSize, kSize, 12, LinearMapping{});
    const LinearMapping units{0.37, 0.41, -3.7, 5.2};
    const TrackingImage au = TrackingImage::Wrap8(s.source.data(), kSize, kSize, units);
    const TrackingImage bu = TrackingImage::Wrap8(s.shifted.data(), kSize, kSize, units);
    const std::vector<uint8_t> flat(kSize * kSize, 77);
    const TrackingImage f = view(flat);

    std::ostringstream log;
    MessageLog::SetConsole(&log);
    CNCCTracker tracker;
    std::vector<std::string> lines;
    const auto serial = [&](const std::string& name, const TrackingImage& from, const TrackingImage& to,
                            const CSearchParam& param, Point point) {
        Point r;
        const int code = tracker.SearchSerial(from, to, param, point, r, false, 0.8, false);
        lines.push_back(Line(name, code, r));
    };

    // Integer, fractional and binade-crossing centres on the plain rectangle.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {100, 100}, {97.37, 103.81}, {127.6, 63.7}, {64.5, 90.25}, {31.0625, 128.3}}) {
        for (double minStep : {1.0, 0.125}) {
            const std::string name = FormatC("rect(%g,%g)/%g", x, y, minStep);
            serial(name, a, b, Param(x, y, 10, 6, minStep), At(x, y));
            serial(name + "/16bit", a16, b16, Param(x, y, 10, 6, minStep), At(x, y));
            serial(name + "/offset-point", a, b, Param(x, y, 7.5, 4, minStep), At(x + 3.25, y - 1));
        }
    }
    // Sampling and candidate steps.
    for (const auto& [templateStep, searchStep] :
         std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {3, 2}, {4, 4}, {2, 3}}) {
        for (const auto& [x, y] : std::vector<std::pair<double, double>>{{100, 100}, {97.37, 103.81}}) {
            CSearchParam param = Param(x, y, 14, 9, 0.125);
            param.templateStep = templateStep;
            param.searchStep = searchStep;
            serial(FormatC("steps%d%d(%g)", templateStep, searchStep, x), a, b, param, At(x, y));
        }
    }
    // Deformed, rotated and sheared templates.
    {
        CSearchParam param = Param(96.3, 104.2, 12, 5, 0.125);
        param.transform(0, 0) = 1.02;
        param.transform(1, 1) = 0.99;
        serial("deformable", a, c, param, At(96.3, 104.2));
        param.transform(0, 1) = 0.01;
        param.transform(1, 0) = -0.015;
        serial("sheared", a, c, param, At(96.3, 104.2));
        param = Param(120, 80, 12, 5, 0.125);
        param.SetRotation(4);
        serial("rotated", a, d, param, At(120, 80));
    }
    // A turned polygon template.
    {
        CSearchParam param = Param(100, 100, 10, 4, 0.125);
        param.polygon.Build({{90, 92}, {112, 95}, {108, 111}, {95, 113}, {86, 101}}, 2);
        param.usePolygon = true;
        param.templ.centre = param.polygon.centroid;
        param.searchRegion.centre = param.polygon.centroid;
        param.SetRotation(4);
        serial("polygon", a, d, param, At(100, 100));
        param.minStep = 1.0;
        serial("polygon/1", a, d, param, At(100, 100));
    }
    // Templates and windows that leave the image, a flat image, image units.
    serial("border-left", a, b, Param(12, 15, 10, 6, 0.125), At(12, 15));
    serial("border-right", a, b, Param(190.5, 100, 10, 6, 0.125), At(190.5, 100));
    serial("border-bottom", a, b, Param(80, 197, 10, 6, 0.125), At(80, 197));
    serial("flat", f, f, Param(100, 100, 10, 6, 0.125), At(100, 100));
    serial("units", au, bu, Param(30.1, 40.3, 4.1, 2.3, 0.125), At(30.1, 40.3));
    serial("units/1", au, bu, Param(30.1, 40.3, 4.1, 2.3, 1.0), At(30.1, 40.3));

    // Early acceptance, local and nearest-first searches, parallel search.
    {
        Point r;
        CSearchParam param = Param(103, 98, 9, 8, 0.125);
        int code = tracker.SearchSerial(a, b, param, At(103, 98), r, true, 0.9, false);
        lines.push_back(Line("accept", code, r));
        code = tracker.SearchNearestFirst(a, b, param, At(103, 98), r, 0.9, 3);
        lines.push_back(Line("nearest-first", code, r));
        param = Param(101.4, 99.2, 9, 2, 0.125);
        code = tracker.SearchLocal(a, b, param, At(101.4, 99.2), r, 2);
        lines.push_back(Line("local", code, r));
        for (int threads : {2, 5}) {
            code = tracker.SearchParallel(a, b, Param(97.37, 103.81, 10, 6, 0.125), At(97.37, 103.81), r,
                                          threads, false);
            lines.push_back(Line(FormatC("parallel%d", threads), code, r));
        }
    }
    // Coarse to fine, several points in a row through one parameter record, as
    // the runner does (the template's axes carry the rounding of each pass).
    for (bool nearestFirst : {false, true}) {
        for (int threads : {1, 3}) {
            CSearchParam param = Param(100, 100, 15, 12, 0.125);
            for (const auto& [x, y] : std::vector<std::pair<double, double>>{
                     {100, 100}, {97.37, 103.81}, {60.5, 140.25}, {130.2, 70.9}}) {
                param.templ.centre = {x, y};
                param.searchRegion.centre = {x, y};
                Point r;
                const int code = tracker.TrackPoint(a, b, param, At(x, y), r, nearestFirst, 0.8, 5, threads);
                lines.push_back(Line(FormatC("pyramid%d%d", nearestFirst, threads), code, r));
            }
            lines.push_back(
                FormatC("axes %a %a %a", param.templ.axis1.x(), param.templ.axis2.y(), param.minStep));
        }
    }
    // Scores at fractional positions.
    {
        CSearchParam param = Param(97.37, 103.81, 10, 6, 0.125);
        std::vector<CfPixel> pixels;
        const int mean = param.templ.ExtractPixels(a, pixels, 1);
        for (const auto& [x, y] : std::vector<std::pair<double, double>>{{99.97, 102.51}, {100.1, 102.4}}) {
            Point r;
            r.x = x;
            r.y = y;
            r.value = CNCCTracker::Score(b, pixels, param.templ.centre, param.transform, mean, x, y);
            lines.push_back(Line("score", 0, r));
        }
    }

    MessageLog::SetConsole(nullptr);
    std::ostringstream actual;
    for (const std::string& line : lines)
        actual << line << '\n';
    // The log lines of the searches that write one, in order.
    actual << log.str();
    std::ifstream file((orbisk::test::TestDataDir() / "ncc_tracker_golden.txt").string());
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(expected.str(), actual.str());
}

} // namespace
} // namespace orbisk
