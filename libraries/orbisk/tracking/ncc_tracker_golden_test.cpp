// Positions and scores of the tracker on a speckle sequence, recorded once and
// compared bit for bit: the fast paths of the search must give exactly what the
// plain per-sample computation gives, for every kind of template and image.

#include "tracking/ncc_tracker.h"
#include "tracking/search_fixture.h"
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

using testing::PointAt;
using testing::SpeckleField;
using testing::SquareSearch;

// Side of every image here, in pixels. The positions below are chosen for it: the deformation uses
// (100, 100), and the border searches at x = 190.5 and y = 197 only reach past the edge while the
// last pixel is 199.
constexpr int kGoldenImageSize = 200;

// The pixel buffers behind the images of GoldenSearches. All renders come from one speckle field,
// so any two of them show the same pattern and differ only by the mapping given to Render.
struct Sequence
{
    std::vector<uint8_t> source, shifted, deformed, rotated;
    std::vector<uint16_t> source16, shifted16;

    Sequence()
    {
        const SpeckleField field(kGoldenImageSize, kGoldenImageSize, 2500, 31);
        source = field.Render(kGoldenImageSize, kGoldenImageSize);
        // Fractional in both axes, so the best match lies between whole pixels: the pattern at
        // (97.37, 103.81) moves to (99.97, 102.51).
        shifted = field.Render(kGoldenImageSize, kGoldenImageSize, 2.6, -1.3);
        // The factors 1.02, 0.01, -0.015 and 0.99 are, row by row, the transform that the
        // "sheared" template gets in TemplatesAndBorders; change both together.
        deformed =
            field.Render(kGoldenImageSize, kGoldenImageSize, 0.4, 0.7, 1.02, 0.01, -0.015, 0.99, 100, 100);
        // Four degrees in radians, about 0.0698, the angle that the rotated and polygon templates
        // pass to SetRotation.
        const double r = 4.0 * 3.141592653589793 / 180.0;
        rotated = field.Render(kGoldenImageSize, kGoldenImageSize, 0, 0, std::cos(r), -std::sin(r),
                               std::sin(r), std::cos(r), 100, 100);
        // 12 significant bits with low bits that the tracker drops.
        for (uint8_t v : source)
            source16.push_back(static_cast<uint16_t>(v * 16 + (v % 16)));
        // The low four bits run against those of source16, so a tracker that kept them would see
        // different data. For v = 100 the source holds 1600 + 4 = 1604 and this one 1600 + 15 - 4
        // = 1611; both give 100 once the low bits are gone. The largest value, 255 * 16 + 15 =
        // 4095, still fits 12 bits.
        for (uint8_t v : shifted)
            shifted16.push_back(static_cast<uint16_t>(v * 16 + 15 - (v % 16)));
    }
};

// Exact values, without the locale.
std::string Line(const std::string& name, int code, const Point& r)
{
    // %a writes a double in hexadecimal without rounding, so comparing the texts compares the
    // bits, down to the sign of a zero.
    return FormatC("%s %d %a %a %a", name.c_str(), code, r.x, r.y, r.value);
}

// The searches of the recorded table, each adding its lines in the table's order.
class GoldenSearches
{
public:
    GoldenSearches()
        : a(View(m_Sequence.source)), b(View(m_Sequence.shifted)), c(View(m_Sequence.deformed)),
          d(View(m_Sequence.rotated)), a16(TrackingImage::Wrap16(m_Sequence.source16.data(), kGoldenImageSize,
                                                                 kGoldenImageSize, 12, LinearMapping{})),
          b16(TrackingImage::Wrap16(m_Sequence.shifted16.data(), kGoldenImageSize, kGoldenImageSize, 12,
                                    LinearMapping{})),
          au(TrackingImage::Wrap8(m_Sequence.source.data(), kGoldenImageSize, kGoldenImageSize, kUnits)),
          bu(TrackingImage::Wrap8(m_Sequence.shifted.data(), kGoldenImageSize, kGoldenImageSize, kUnits)),
          f(View(m_Flat))
    {
    }

    // Adds 5 centres * 2 steps * 3 variants = 30 lines, then 5 step pairs * 2 points = 10. A value
    // inserted anywhere but at the end of a list shifts the recorded lines after it.
    void CentresAndSteps()
    {
        // Integer, fractional and binade-crossing centres on the plain rectangle.
        for (const auto& [x, y] : std::vector<std::pair<double, double>>{
                 {100, 100}, {97.37, 103.81}, {127.6, 63.7}, {64.5, 90.25}, {31.0625, 128.3}}) {
            for (double minStep : {1.0, 0.125}) {
                // The name is part of the compared text, such as "rect(97.37,103.81)/0.125", so
                // rewording it needs a new table even when no number changes.
                const std::string name = FormatC("rect(%g,%g)/%g", x, y, minStep);
                Serial(name, a, b, SquareSearch(x, y, 10, 6, minStep), PointAt(x, y));
                Serial(name + "/16bit", a16, b16, SquareSearch(x, y, 10, 6, minStep), PointAt(x, y));
                // The point lies 3.25 right of the template centre and 1 off in y, so the result
                // has to be the match plus that offset.
                Serial(name + "/offset-point", a, b, SquareSearch(x, y, 7.5, 4, minStep),
                       PointAt(x + 3.25, y - 1));
            }
        }
        // Sampling and candidate steps.
        for (const auto& [templateStep, searchStep] :
             std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {3, 2}, {4, 4}, {2, 3}}) {
            for (const auto& [x, y] : std::vector<std::pair<double, double>>{{100, 100}, {97.37, 103.81}}) {
                // Half-widths of 14 and 9 are not multiples of every step used, so steps that fit
                // the template or window unevenly are covered too.
                CSearchParam param = SquareSearch(x, y, 14, 9, 0.125);
                param.templateStep = templateStep;
                param.searchStep = searchStep;
                Serial(FormatC("steps%d%d(%g)", templateStep, searchStep, x), a, b, param, PointAt(x, y));
            }
        }
    }

    void TemplatesAndBorders()
    {
        // Deformed, rotated and sheared templates.
        {
            CSearchParam param = SquareSearch(96.3, 104.2, 12, 5, 0.125);
            param.transform(0, 0) = 1.02;
            param.transform(1, 1) = 0.99;
            Serial("deformable", a, c, param, PointAt(96.3, 104.2));
            // The diagonal set above stays, so the template now carries the whole matrix with
            // which the deformed image was rendered.
            param.transform(0, 1) = 0.01;
            param.transform(1, 0) = -0.015;
            Serial("sheared", a, c, param, PointAt(96.3, 104.2));
            param = SquareSearch(120, 80, 12, 5, 0.125);
            param.SetRotation(4);
            Serial("rotated", a, d, param, PointAt(120, 80));
        }
        // A turned polygon template.
        {
            CSearchParam param = SquareSearch(100, 100, 10, 4, 0.125);
            param.polygon.Build({{90, 92}, {112, 95}, {108, 111}, {95, 113}, {86, 101}}, 2);
            param.usePolygon = true;
            // Template and search window move to the centroid while the tracked point stays at
            // (100, 100); the distance between them is carried into the result.
            param.templ.centre = param.polygon.centroid;
            param.searchRegion.centre = param.polygon.centroid;
            param.SetRotation(4);
            Serial("polygon", a, d, param, PointAt(100, 100));
            param.minStep = 1.0;
            Serial("polygon/1", a, d, param, PointAt(100, 100));
        }
        // Templates and windows that leave the image, a flat image, image units.
        Serial("border-left", a, b, SquareSearch(12, 15, 10, 6, 0.125), PointAt(12, 15));
        // At the right and bottom the template itself leaves the image: 190.5 + 10 = 200.5 and 197
        // + 10 = 207. At the left only the moved template does: 12 - 10 - 6 = -4.
        Serial("border-right", a, b, SquareSearch(190.5, 100, 10, 6, 0.125), PointAt(190.5, 100));
        Serial("border-bottom", a, b, SquareSearch(80, 197, 10, 6, 0.125), PointAt(80, 197));
        Serial("flat", f, f, SquareSearch(100, 100, 10, 6, 0.125), PointAt(100, 100));
        // With the kUnits mapping, the centre and the half-widths 4.1 and 2.3 are image units and
        // not pixel counts.
        Serial("units", au, bu, SquareSearch(30.1, 40.3, 4.1, 2.3, 0.125), PointAt(30.1, 40.3));
        Serial("units/1", au, bu, SquareSearch(30.1, 40.3, 4.1, 2.3, 1.0), PointAt(30.1, 40.3));
    }

    void SearchKinds()
    {
        // Early acceptance, local and nearest-first searches, parallel search.
        {
            Point r;
            CSearchParam param = SquareSearch(103, 98, 9, 8, 0.125);
            int code = m_Tracker.SearchSerial(a, b, param, PointAt(103, 98), r, true, 0.9, false);
            m_Lines.push_back(Line("accept", code, r));
            code = m_Tracker.SearchNearestFirst(a, b, param, PointAt(103, 98), r, 0.9, 3);
            m_Lines.push_back(Line("nearest-first", code, r));
            // A new record, because SearchNearestFirst takes its parameters by mutable reference
            // and the local search must not depend on what it left there.
            param = SquareSearch(101.4, 99.2, 9, 2, 0.125);
            code = m_Tracker.SearchLocal(a, b, param, PointAt(101.4, 99.2), r, 2);
            m_Lines.push_back(Line("local", code, r));
            for (int threads : {2, 5}) {
                // The same search as "rect(97.37,103.81)/0.125", so these lines must repeat its
                // code and numbers for either thread count.
                code = m_Tracker.SearchParallel(a, b, SquareSearch(97.37, 103.81, 10, 6, 0.125),
                                                PointAt(97.37, 103.81), r, threads, false);
                m_Lines.push_back(Line(FormatC("parallel%d", threads), code, r));
            }
        }
        // Coarse to fine, several points in a row through one parameter record, as
        // the runner does (the template's axes carry the rounding of each pass).
        for (bool nearestFirst : {false, true}) {
            for (int threads : {1, 3}) {
                CSearchParam param = SquareSearch(100, 100, 15, 12, 0.125);
                for (const auto& [x, y] : std::vector<std::pair<double, double>>{
                         {100, 100}, {97.37, 103.81}, {60.5, 140.25}, {130.2, 70.9}}) {
                    // TrackPoint leaves the search centre on its last result, so both centres are
                    // set again for each point. The axes are deliberately not reset, which makes
                    // the order of the points part of the recorded values.
                    param.templ.centre = {x, y};
                    param.searchRegion.centre = {x, y};
                    Point r;
                    const int code =
                        m_Tracker.TrackPoint(a, b, param, PointAt(x, y), r, nearestFirst, 0.8, 5, threads);
                    m_Lines.push_back(Line(FormatC("pyramid%d%d", nearestFirst, threads), code, r));
                }
                // Written once after the four points, so it shows the rounding that has built up
                // in the axes over all of them.
                m_Lines.push_back(
                    FormatC("axes %a %a %a", param.templ.axis1.x(), param.templ.axis2.y(), param.minStep));
            }
        }
    }

    void Scores()
    {
        // Scores at fractional positions.
        {
            // The first position is the true match, 97.37 + 2.6 and 103.81 - 1.3; the second lies
            // slightly beside it.
            CSearchParam param = SquareSearch(97.37, 103.81, 10, 6, 0.125);
            std::vector<CfPixel> pixels;
            const int mean = param.templ.ExtractPixels(a, pixels, 1);
            for (const auto& [x, y] :
                 std::vector<std::pair<double, double>>{{99.97, 102.51}, {100.1, 102.4}}) {
                Point r;
                r.x = x;
                r.y = y;
                r.value = CNCCTracker::Score(b, pixels, param.templ.centre, param.transform, mean, x, y);
                m_Lines.push_back(Line("score", 0, r));
            }
        }
    }

    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    static constexpr LinearMapping kUnits{0.37, 0.41, -3.7, 5.2};
    static TrackingImage View(const std::vector<uint8_t>& p)
    {
        return testing::View(p, kGoldenImageSize, kGoldenImageSize);
    }

    // Runs the exhaustive search and records it. The threshold 0.8 has no effect while
    // nearest-first is off, and with writeLog false these searches add nothing to the captured
    // log.
    void Serial(const std::string& name, const TrackingImage& from, const TrackingImage& to,
                const CSearchParam& param, Point point)
    {
        Point r;
        const int code = m_Tracker.SearchSerial(from, to, param, point, r, false, 0.8, false);
        m_Lines.push_back(Line(name, code, r));
    }

    // Members are initialised in the order of declaration, so the buffers must stay above the
    // images, whose initialisers read them.
    const Sequence m_Sequence;
    const std::vector<uint8_t> m_Flat = std::vector<uint8_t>(kGoldenImageSize * kGoldenImageSize, 77);
    const TrackingImage a, b, c, d, a16, b16, au, bu, f;
    CNCCTracker m_Tracker;
    std::vector<std::string> m_Lines;
};

TEST(NccTrackerGolden, ResultsMatchTheRecordedTable)
{
    std::ostringstream log;
    // Redirected before the first search, because the captured log lines are compared as well;
    // detached again before the local stream goes out of scope.
    MessageLog::SetConsole(&log);
    GoldenSearches searches;
    // The order of these four calls is the order of the recorded table.
    searches.CentresAndSteps();
    searches.TemplatesAndBorders();
    searches.SearchKinds();
    searches.Scores();
    MessageLog::SetConsole(nullptr);
    std::ostringstream actual;
    for (const std::string& line : searches.Lines())
        actual << line << '\n';
    // The log lines of the searches that write one, in order.
    actual << log.str();
    // If the file cannot be opened, the expected text stays empty and the comparison fails, since
    // the searches always add lines.
    std::ifstream file((orbisk::test::TestDataDir() / "ncc_tracker_golden.txt").string());
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(expected.str(), actual.str());
}

} // namespace
} // namespace orbisk
