/*
 * Decides whether a name can serve for a test and clears away the files of an earlier test with
 * that name. TestNameProblem first applies the portable rules of PortableNameProblem, then adds
 * the longest ending from TestFileEndings to the name and compares the sum with the limit
 * NameLimit finds for the folder. RemoveTestFiles works by name beginnings instead of those
 * endings, since image names carry varying numbers.
 */
#include "collections/test_folder.h"

#include <algorithm>
#include <climits>
#include <unistd.h>
#include <vector>

namespace orbisk {

namespace fs = std::filesystem;

namespace {

// The file system's longest name where the test folder goes (or the nearest
// folder above it that exists).
size_t NameLimit(fs::path folder)
{
    // Made absolute so that climbing from a relative path can reach an existing folder. The root
    // is its own parent, which is what ends the loop there.
    std::error_code error;
    folder = fs::absolute(folder, error);
    while (!folder.empty() && !fs::is_directory(folder, error) && folder != folder.parent_path())
        folder = folder.parent_path();
    // pathconf returns -1 both on failure and where there is no fixed limit; NAME_MAX then stands
    // in.
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// What both kinds write: the test file (saved under ".part" first), the
// message log and the specimen logs of the control program.
const std::vector<std::string> kCommonEndings{".tst",          ".tst.part",       ".log",
                                              "_Comments.log", "_Dimensions.log", "_ImageScale.log",
                                              "Data.csv",      "_PhaseTiming.csv"};

std::vector<std::string> WithCommon(std::vector<std::string> endings)
{
    endings.insert(endings.end(), kCommonEndings.begin(), kCommonEndings.end());
    return endings;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

// The first rule broken gives the message, so " " is called blank and not a name ending in a
// blank. The early return for an empty name is also what makes name.back() valid further down.
std::string PortableNameProblem(const std::string& name, const std::string& what)
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return what + " must be a plain name, without a path";
    if (name.find_first_not_of(' ') == std::string::npos)
        return what + " is blank";
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, the bytes of a UTF-8 "°" are negative and would count as below
        // 0x20; the cast keeps such letters allowed.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
    if (control || name.find_first_of("<>:\"|?*") != std::string::npos)
        return what + " holds a character a file name cannot hold on every platform (< > : \" | ? * or a "
                      "control character)";
    if (name.back() == ' ' || name.back() == '.')
        return what + " ends in a blank or a dot";
    return {};
}

// The lists are built on first use and live until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& TestFileEndings(TestKind kind)
{
    // Biaxial images: seconds and milliseconds (115 days before an eighth digit).
    static const std::vector<std::string> biaxial =
        WithCommon({"Data.xls", "_ImageCapture.log", "_MoveTable.log", "_AxisInfo.log", "_TrackingPoints.csv",
                    ".0000000.000.tif.part", ".0000000.000.jpg.part", ".0000000.000.png.part"});
    // Micro-compression images: eight digits of the image name's time unit.
    static const std::vector<std::string> micro =
        WithCommon({"_TissueDeformationRatio.csv", "_TrackingPoint.csv", ".00000000.tif.part",
                    ".00000000.jpg.part", ".00000000.png.part"});
    // Holds the common endings twice, which makes no difference to a search for the longest one.
    static const std::vector<std::string> any = [] {
        std::vector<std::string> all = biaxial;
        all.insert(all.end(), micro.begin(), micro.end());
        return all;
    }();
    return kind == TestKind::Biaxial ? biaxial : kind == TestKind::MicroCompression ? micro : any;
}

std::string TestNameProblem(const fs::path& folder, const std::string& name, TestKind kind)
{
    if (std::string problem = PortableNameProblem(name, "the test name"); !problem.empty())
        return problem;
    const size_t limit = NameLimit(folder);
    const std::vector<std::string>& endings = TestFileEndings(kind);
    const size_t ending = std::max_element(endings.begin(), endings.end(), [](const auto& a, const auto& b) {
                              return a.size() < b.size();
                          })->size();
    // Sizes are in bytes, as the file system counts them. With a limit of 255 and the 27 bytes of
    // "_TissueDeformationRatio.csv", a name of 229 gives 256 and is refused with "at most 228".
    if (name.size() + ending > limit)
        return "the test name is " + std::to_string(name.size()) +
               " characters long; its files need it to be at most " +
               std::to_string(limit > ending ? limit - ending : 0);
    return {};
}

std::string RemoveTestFiles(const fs::path& testFolder, const std::string& name)
{
    // Where the test writes, and how its files there begin.
    const std::pair<fs::path, std::vector<std::string>> places[] = {
        {testFolder, {name + ".", name + "Data."}},
        {testFolder / "Logs", {name + ".", name + "_"}},
        {testFolder / "Images", {name + "."}},
        {testFolder / "AuxiliaryImages", {name + "."}},
    };
    std::string left;
    for (const auto& [place, starts] : places) {
        std::error_code error;
        // A folder that does not exist has nothing to clear and is not reported.
        if (!fs::is_directory(place, error))
            continue;
        // Names are collected before anything is deleted, because it is unspecified whether a
        // running directory iterator notices files removed meanwhile.
        std::vector<fs::path> files;
        for (fs::directory_iterator it(place, error), end; !error && it != end; it.increment(error)) {
            const std::string file = it->path().filename().string();
            std::error_code kind;
            for (const std::string& start : starts)
                if (StartsWith(file, start) && it->is_regular_file(kind)) {
                    files.push_back(it->path());
                    break;
                }
        }
        for (const fs::path& file : files) {
            std::error_code removed;
            // remove returns false without an error when the file is already gone, which counts as
            // done.
            if (!fs::remove(file, removed) && removed)
                left += (left.empty() ? "" : ", ") + file.string();
        }
        // Set when the listing could not start or broke off. The files found until then have been
        // removed, but others may remain, so the folder itself is named.
        if (error)
            left += (left.empty() ? "" : ", ") + place.string();
    }
    return left.empty() ? std::string() : "could not remove " + left;
}

} // namespace orbisk
