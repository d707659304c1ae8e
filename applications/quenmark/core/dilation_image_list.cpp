#include "quenmark/core/dilation_image_list.h"

#include <algorithm>
#include <cctype>

namespace quenmark {
namespace {

unsigned char Lower(char c)
{
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

} // namespace

void DilationImageList::Add(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        // Equal ignoring case is neither less nor greater: that name is listed.
        const auto at = std::lower_bound(m_Names.begin(), m_Names.end(), name, LessNoCase);
        if (at == m_Names.end() || LessNoCase(name, *at))
            m_Names.insert(at, name);
    }
}

void DilationImageList::Remove(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the last, so the rows before stay where they are.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row >= 0 && static_cast<size_t>(*row) < m_Names.size())
            m_Names.erase(m_Names.begin() + *row);
}

} // namespace quenmark
