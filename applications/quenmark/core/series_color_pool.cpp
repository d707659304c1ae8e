/*
 * Hands out colours from a list of entries flagged free or in use. The scan starts at the front,
 * so a colour given back is preferred to later free ones, and random colours are made only when
 * nothing is free.
 */
#include "quenmark/core/series_color_pool.h"

namespace quenmark {

void SeriesColorPool::AddColors(const std::vector<ColorRef>& colours)
{
    for (ColorRef colour : colours)
        m_Entries.push_back({colour, false});
}

ColorRef SeriesColorPool::TakeColor()
{
    for (Entry& entry : m_Entries) {
        if (!entry.inUse) {
            entry.inUse = true;
            return entry.colour;
        }
    }
    // Three statements fix the order of the draws; inside one call the order of evaluating
    // arguments is unspecified, and the colours could differ between compilers.
    const int blue = static_cast<int>(m_Random() % 255);
    const int green = static_cast<int>(m_Random() % 255);
    const int red = static_cast<int>(m_Random() % 255);
    const ColorRef colour = Rgb(red, green, blue);
    m_Entries.push_back({colour, true});
    return colour;
}

size_t SeriesColorPool::SetColorInUse(ColorRef colour, bool inUse)
{
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].colour == colour) {
            m_Entries[i].inUse = inUse;
            return i;
        }
    }
    return m_Entries.size();
}

std::vector<ColorRef> SeriesColorPool::GetUsedColors() const
{
    std::vector<ColorRef> used;
    for (const Entry& entry : m_Entries)
        if (entry.inUse)
            used.push_back(entry.colour);
    return used;
}

} // namespace quenmark
