#include "window_checks/dialog_classes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

namespace window_checks {

namespace fs = std::filesystem;

namespace {

// Qt's own windows a program's window may be made of: each of its dialogs
// (every one a QDialog), and the splash screen.
const char* const kQtWindowClasses[] = {
    "QDialog",      "QWizard",          "QFileDialog",         "QMessageBox",   "QProgressDialog",
    "QInputDialog", "QColorDialog",     "QFontDialog",         "QErrorMessage", "QAbstractPrintDialog",
    "QPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog", "QSplashScreen"};

// Whether `path` lies under one of `folders`.
bool Under(const fs::path& path, const std::vector<fs::path>& folders)
{
    return std::any_of(folders.begin(), folders.end(), [&path](const fs::path& folder) {
        const fs::path relative = path.lexically_relative(folder);
        return !relative.empty() && *relative.begin() != "..";
    });
}

// What the sources tell of their classes.
struct ClassFacts
{
    std::multimap<std::string, std::string> derived; // base -> class
    std::map<std::string, fs::path> declaredIn;
    std::map<std::string, fs::path> ownWindows; // classes that give themselves a window's flags
};

// Reads one source: its class declarations, and the window flags its
// classes' own code gives (in a constructor's base call, or a flag set in a
// member function or in the class body). The code of a class runs from a
// line that starts its member function ("X::Name(") or its body ("class X")
// to the next line that starts another function.
void Read(const fs::path& path, ClassFacts& facts)
{
    // "class Name final : public Base" (its first base is the widget it is).
    static const std::regex kDeclaration(
        R"((?:class|struct)\s+(\w+)(?:\s+final)?\s*:\s*(?:public\s+)?([\w:]+))");
    static const std::regex kMemberStart(R"(^(?=\w)(?:.*[^\w:])?(?:\w+::)*(\w+)::~?\w+\s*\()");
    static const std::regex kClassStart(R"(^(?:class|struct)\s+(\w+))");
    static const std::regex kWindowFlag(R"(\bQt::(Tool|Window|Dialog|SplashScreen)\b)");
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto match = std::sregex_iterator(text.begin(), text.end(), kDeclaration);
         match != std::sregex_iterator(); ++match) {
        facts.derived.emplace((*match)[2].str().substr((*match)[2].str().rfind(':') + 1), (*match)[1]);
        facts.declaredIn[(*match)[1]] = path;
    }
    std::istringstream lines(text);
    std::string owner;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, kClassStart) || std::regex_search(line, match, kMemberStart))
            owner = match[1];
        else if (!line.empty() && line[0] != ' ' && line[0] != '}' && line[0] != '{' && line[0] != '#' &&
                 line[0] != '/' && line.find('(') != std::string::npos)
            owner.clear(); // a free function
        if (!owner.empty() && std::regex_search(line, kWindowFlag))
            facts.ownWindows.emplace(owner, path);
    }
}

} // namespace

std::set<std::string> ClassesOf(const WindowsNotToured& windows)
{
    std::set<std::string> classes;
    for (const auto& [name, why] : windows)
        classes.insert(name);
    return classes;
}

std::string UnqualifiedClassName(const std::string& name)
{
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::set<std::string> DialogClassesIn(const std::vector<fs::path>& folders, const std::vector<fs::path>& code)
{
    ClassFacts facts;
    for (const fs::path& folder : code)
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            const fs::path& path = entry.path();
            // A test's own windows are no program's.
            if (entry.is_regular_file() && (path.extension() == ".h" || path.extension() == ".cpp") &&
                !path.stem().string().ends_with("_test"))
                Read(path, facts);
        }
    std::set<std::string> windows;
    std::vector<std::string> bases(std::begin(kQtWindowClasses), std::end(kQtWindowClasses));
    for (const auto& [name, path] : facts.ownWindows)
        if (windows.insert(name).second)
            bases.push_back(name);
    while (!bases.empty()) {
        const std::string base = bases.back();
        bases.pop_back();
        const auto [first, last] = facts.derived.equal_range(base);
        for (auto it = first; it != last; ++it)
            if (windows.insert(it->second).second)
                bases.push_back(it->second);
    }
    // A base is shown through the windows made of it.
    for (auto it = windows.begin(); it != windows.end();)
        it = facts.derived.count(*it) || !Under(facts.declaredIn[*it], folders) ? windows.erase(it)
                                                                                : std::next(it);
    return windows;
}

} // namespace window_checks
