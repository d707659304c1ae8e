#pragma once

#include "quenmark/controls/core/colour.h"

#include <cstddef>
#include <random>
#include <vector>

namespace quenmark {

// The colours of chart-filter rows, curve-fit rows and compared tests: the
// owner's starting colours, each taken once and given back, then random
// colours that stay in the pool. The random colours come from a generator
// seeded once per pool, so a pool hands out the same colours on every run.
class SeriesColorPool
{
public:
    // Appends each colour as a free entry, in order.
    void AddColors(const std::vector<ColorRef>& colours);
    // The first free colour, now in use; without one a new random colour
    // (no byte above 254), appended in use.
    ColorRef TakeColor();
    // Sets the flag of the first entry holding the colour and answers its
    // index; the entry count, nothing changed, when no entry holds it.
    size_t SetColorInUse(ColorRef colour, bool inUse);
    std::vector<ColorRef> GetUsedColors() const;
    size_t GetCount() const { return m_Entries.size(); }

private:
    struct Entry
    {
        ColorRef colour = 0;
        bool inUse = false;
    };
    std::vector<Entry> m_Entries;
    std::mt19937 m_Random;
};

} // namespace quenmark
