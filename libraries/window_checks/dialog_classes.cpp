#include "window_checks/dialog_classes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace window_checks {

namespace fs = std::filesystem;

namespace {

// Whether `path` lies under one of `folders`.
bool Under(const fs::path& path, const std::vector<fs::path>& folders)
{
    return std::any_of(folders.begin(), folders.end(), [&path](const fs::path& folder) {
        const fs::path relative = path.lexically_relative(folder);
        return !relative.empty() && *relative.begin() != "..";
    });
}

} // namespace

std::string UnqualifiedClassName(const std::string& name)
{
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::set<std::string> DialogClassesIn(const std::vector<fs::path>& folders, const std::vector<fs::path>& code)
{
    // "class Name final : public Base" (its first base is the widget it is).
    static const std::regex kDeclaration(R"(class\s+(\w+)(?:\s+final)?\s*:\s*public\s+([\w:]+))");
    std::multimap<std::string, std::string> derived; // base -> class
    std::map<std::string, fs::path> declaredIn;
    for (const fs::path& folder : code)
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".h")
                continue;
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            for (auto match = std::sregex_iterator(text.begin(), text.end(), kDeclaration);
                 match != std::sregex_iterator(); ++match) {
                derived.emplace(UnqualifiedClassName((*match)[2]), (*match)[1]);
                declaredIn[(*match)[1]] = entry.path();
            }
        }
    std::set<std::string> dialogs;
    std::vector<std::string> bases = {"QDialog", "QWizard"};
    while (!bases.empty()) {
        const std::string base = bases.back();
        bases.pop_back();
        const auto [first, last] = derived.equal_range(base);
        for (auto it = first; it != last; ++it)
            if (dialogs.insert(it->second).second)
                bases.push_back(it->second);
    }
    // A base is shown through the dialogs made of it.
    for (auto it = dialogs.begin(); it != dialogs.end();)
        it = derived.count(*it) || !Under(declaredIn[*it], folders) ? dialogs.erase(it) : std::next(it);
    return dialogs;
}

} // namespace window_checks
