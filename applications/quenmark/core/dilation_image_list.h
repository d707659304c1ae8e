#pragma once

#include <string>
#include <vector>

namespace quenmark {

// The images a dilation export measures, by display name: each name once
// (compared without regard to case), in alphabetical order ignoring case.
class DilationImageList
{
public:
    // Names already listed are left out.
    void Add(const std::vector<std::string>& names);
    // Removes the entries at these rows; rows out of range are ignored.
    void Remove(std::vector<int> rows);
    void Clear() { m_Names.clear(); }
    const std::vector<std::string>& Names() const { return m_Names; }

private:
    std::vector<std::string> m_Names;
};

} // namespace quenmark
