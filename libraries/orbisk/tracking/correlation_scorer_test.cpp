#include "tracking/correlation_scorer.h"
#include "tracking/speckle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace orbisk {
namespace {

constexpr int kScorerImageSize = 96;

// The score as defined: every sample blended on its own, rounded, and left
// out when its cell is not usable.
double ReferenceScore(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                      const std::vector<Eigen::Vector2d>& offsets, int mean, double u0, double v0)
{
    CorrelationSums sum;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const double u = offsets[i].x() + u0;
        const double v = offsets[i].y() + v0;
        if (!(u >= 1.0 && u < target.Width() - 1 && v >= 1.0 && v < target.Height() - 1))
            continue;
        const int gx = static_cast<int>(u);
        const int gy = static_cast<int>(v);
        const double fx = u - gx;
        const double fy = v - gy;
        const auto at = [&](int x, int y) {
            const int64_t k = static_cast<int64_t>(y) * target.Width() + x;
            return target.Data8() ? int{target.Data8()[k]} : target.Data16()[k] >> target.Shift();
        };
        const double blend = at(gx, gy) * (1 - fx) * (1 - fy) + at(gx + 1, gy) * fx * (1 - fy) +
                             at(gx, gy + 1) * (1 - fx) * fy + at(gx + 1, gy + 1) * fx * fy;
        const int64_t s = static_cast<int64_t>(blend + 0.5);
        const int64_t t = int64_t{pixels[i].value} - mean;
        ++sum.n;
        sum.s += s;
        sum.ss += s * s;
        sum.ts += t * s;
        sum.t += t;
        sum.tt += t * t;
    }
    return ScoreFromSums(sum);
}

// Every route, one candidate or several at a time, gives the reference score
// to the last bit: turned, stretched and plain templates of sizes that fill
// whole vectors or not, stretched by factors whose blends often land on a
// half (1.2, 0.9) or are exact in whole 1/128ths (1.5, 1.25), on 8- and
// 16-bit targets with samples of 10 bits or more, with windows that reach
// the border or cross powers of two (where the samples' fractions change in
// their last bits) and candidates in runs of every length.
TEST(CorrelationScorer, EveryRouteGivesTheReferenceScore)
{
    const testing::SpeckleField field(kScorerImageSize, kScorerImageSize, 900, 3);
    const auto narrow = field.Render(kScorerImageSize, kScorerImageSize, 0.4, -0.3);
    std::vector<uint16_t> deep(narrow.size());
    std::mt19937 random(5);
    for (size_t k = 0; k < deep.size(); ++k)
        deep[k] = static_cast<uint16_t>(narrow[k] * 256 + random() % 256);
    const TrackingImage eight = testing::View(narrow, kScorerImageSize, kScorerImageSize);
    const TrackingImage sixteen =
        TrackingImage::Wrap16(deep.data(), kScorerImageSize, kScorerImageSize, 16, LinearMapping{});
    const TrackingImage wide =
        TrackingImage::Wrap16(deep.data(), kScorerImageSize, kScorerImageSize, 10, LinearMapping{});
    struct Case
    {
        double a, b, c, d; // template transform
        int half;          // template half-size
        double x, y;       // window centre
        int reach;         // window half-size
    };
    const double c4 = std::cos(0.07), s4 = std::sin(0.07);
    const std::vector<Case> cases = {
        {c4, -s4, s4, c4, 5, 40.3, 50.6, 7}, {1.2, 0, 0, 0.9, 4, 47, 47, 9},
        {1, 0, 0, 1, 3, 30.5, 60.25, 6},     {1.02, 0.01, -0.015, 0.99, 6, 48, 44, 5},
        {c4, s4, -s4, c4, 7, 12, 84, 9},     {1.2, 0, 0, 0.9, 5, 32, 64, 12},
        {1, 0, 0, 1, 2, 64, 64, 20},         {1.5, 0, 0, 1.25, 6, 48, 48, 10},
        {c4, s4, -s4, c4, 6, 64, 64, 12},    {1.2, 0, 0, 0.9, 8, 62, 66, 9},
    };
    for (const TrackingImage* target : {&eight, &sixteen, &wide}) {
        for (const Case& c : cases) {
            std::vector<CfPixel> pixels;
            std::vector<Eigen::Vector2d> offsets;
            int64_t total = 0;
            for (int dy = -c.half; dy <= c.half; ++dy) {
                for (int dx = -c.half; dx <= c.half; ++dx) {
                    const uint16_t value =
                        narrow[static_cast<size_t>((50 + dy) * kScorerImageSize + 45 + dx)];
                    pixels.push_back({static_cast<float>(dx), static_cast<float>(dy), value});
                    offsets.emplace_back(c.a * dx + c.b * dy, c.c * dx + c.d * dy);
                    total += value;
                }
            }
            const int mean = static_cast<int>(total / static_cast<int64_t>(pixels.size()));
            const CorrelationScorer scorer(*target, pixels, offsets, mean);
            CorrelationScorer batch(*target, pixels, offsets, mean);
            std::vector<CnPixelLoc> candidates;
            for (int y = static_cast<int>(c.y) - c.reach; y <= static_cast<int>(c.y) + c.reach; ++y)
                for (int x = static_cast<int>(c.x) - c.reach; x <= static_cast<int>(c.x) + c.reach; ++x)
                    candidates.push_back({x, y});
            batch.SetCandidates(candidates);
            std::vector<double> scores(candidates.size());
            // Pieces of every length from 1 to 19 candidates.
            for (size_t begin = 0, length = 1; begin < candidates.size();
                 begin += length, length = length % 19 + 1)
                batch.ScoreCandidates(begin, std::min(candidates.size(), begin + length), scores.data());
            for (size_t k = 0; k < candidates.size(); ++k) {
                const double u = candidates[k].x, v = candidates[k].y;
                const double expected = ReferenceScore(*target, pixels, offsets, mean, u, v);
                ASSERT_EQ(scores[k], expected) << k << " at " << u << "," << v;
                ASSERT_EQ(batch.ScoreCandidate(k), expected) << k;
                ASSERT_EQ(scorer.ScoreAtPixel(u + 0.375, v - 0.25),
                          ReferenceScore(*target, pixels, offsets, mean, u + 0.375, v - 0.25))
                    << k;
            }
        }
    }
}

} // namespace
} // namespace orbisk
