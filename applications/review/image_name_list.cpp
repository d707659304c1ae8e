/*
 * Keeps a list of image names without duplicates; the style given at construction decides both
 * what counts as a duplicate and whether the list is sorted. Set empties the list and goes through
 * Add, which checks each name against those already accepted, so repeats within one call are
 * dropped too.
 */
#include "review/image_name_list.h"

#include "review/folder_files.h"

#include <algorithm>
#include <cctype>

namespace review {
namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is defined only for unsigned char values and EOF, and a plain char above 127 can
        // be negative.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

void ImageNameList::Set(const std::vector<std::string>& names)
{
    m_Names.clear();
    Add(names);
}

void ImageNameList::Add(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (!Holds(name))
            m_Names.push_back(name);
    if (m_Style == Style::SortedIgnoringCase)
        std::stable_sort(m_Names.begin(), m_Names.end(), LessIgnoringCase);
}

void ImageNameList::Remove(std::vector<int> positions)
{
    // From the last to the first, so that the positions still to go stay valid.
    std::sort(positions.begin(), positions.end());
    // A position given twice would otherwise also take out the entry that moved into the gap.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(m_Names.size()))
            m_Names.erase(m_Names.begin() + *it);
}

bool ImageNameList::Holds(const std::string& name) const
{
    return std::any_of(m_Names.begin(), m_Names.end(), [&](const std::string& listed) {
        return m_Style == Style::InOrder ? listed == name : EqualsNoCase(listed, name);
    });
}

} // namespace review
