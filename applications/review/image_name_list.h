#pragma once

#include <string>
#include <vector>

namespace review {

// The images an export works through, by display name, as its dialog lists
// them: filled from the review browser's selection ("Set"), extended by it
// ("Add"), thinned out ("Delete") or emptied ("Clear").
class ImageNameList
{
public:
    enum class Style
    {
        // In the order given; "Add" passes over a name listed with exactly that text.
        InOrder,
        // Kept in alphabetical order without regard to case; "Add" passes
        // over a name listed in any case.
        SortedIgnoringCase,
    };

    explicit ImageNameList(Style style) : m_Style(style) {}

    void Set(const std::vector<std::string>& names);
    void Add(const std::vector<std::string>& names);
    // Removes the entries at the positions; others are ignored.
    void Remove(std::vector<int> positions);
    void Clear() { m_Names.clear(); }
    const std::vector<std::string>& Names() const { return m_Names; }

private:
    bool Holds(const std::string& name) const;

    Style m_Style;
    std::vector<std::string> m_Names;
};

} // namespace review
