/*
 * Turns a TrackingSet into the text of a ".trk" file and back, and converts image names between
 * their full and stored forms. Writing builds the complete text in memory before WriteStoredFile
 * gets it. Reading parses "##" sections into a copy of the caller's set, with the structure list
 * in a local object, and hands both over once the checks have passed. Both directions must agree
 * on section names, field order and the "[_]" escape. Cut image names stay cut after a read until
 * ResolveStoredImageNames looks them up in the image folder.
 */
#include "review/tracking_set_file.h"

#include "review/object_data.h"
#include "review/stored_file.h"
#include "review/text_file_lines.h"

#include "platform/number_text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <map>
#include <sstream>

namespace review {

using orbisk::FormatC;
using orbisk::FormatGeneral;
using orbisk::FormatInt;

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // Resuming behind the inserted text keeps a replacement from being searched again. `from` must
    // not be empty, as it would then match without end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The reader splits on whitespace, so a name with blanks has to become one word: "Run 1" is stored
// as "Run[_]1".
std::string Escape(const std::string& text)
{
    return ReplaceAll(text, " ", "[_]");
}

std::string Unescape(const std::string& text)
{
    return ReplaceAll(text, "[_]", " ");
}

std::string Flag(bool value)
{
    return value ? "1" : "0";
}

// The folder part of a stored path, with either separator.
std::string ParentFolder(const std::string& path)
{
    std::string trimmed = path;
    // Without this, "D:\Tests\Images\" would give "D:\Tests\Images" instead of "D:\Tests". The
    // size check keeps a lone "/" from being emptied.
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    const size_t at = trimmed.find_last_of("/\\");
    return at == std::string::npos ? std::string() : trimmed.substr(0, at);
}

// testFolder, plainImageNames and structure are left out, so the caller's values are still there
// when the sections are read. The lists must be emptied because ReadSections appends to them.
void ResetFileFields(TrackingSet& set)
{
    const TrackingSet defaults;
    set.imageDir = defaults.imageDir;
    set.searchX = defaults.searchX;
    set.searchY = defaults.searchY;
    set.templateX = defaults.templateX;
    set.templateY = defaults.templateY;
    set.templateFrom = defaults.templateFrom;
    set.searchCenterAt = defaults.searchCenterAt;
    set.name = defaults.name;
    set.hybridEvery = defaults.hybridEvery;
    set.useDeformableTemplates = defaults.useDeformableTemplates;
    set.includeRotation = defaults.includeRotation;
    set.rigidGroupSize = defaults.rigidGroupSize;
    set.degreeRange = defaults.degreeRange;
    set.angleIncrement = defaults.angleIncrement;
    set.subPixel = defaults.subPixel;
    set.trackGroupPointsIndependently = defaults.trackGroupPointsIndependently;
    set.expandPixels = defaults.expandPixels;
    set.fromOtherSet = defaults.fromOtherSet;
    set.pointsEdited = defaults.pointsEdited;
    set.otherSetName = defaults.otherSetName;
    set.binningTemplate = defaults.binningTemplate;
    set.binningSearch = defaults.binningSearch;
    set.stretchX.clear();
    set.stretchY.clear();
    set.sourceImage.clear();
    set.targetImages.clear();
}

// Takes typed values off a stream one whitespace-separated word at a time, so tabs and line ends
// separate fields alike. The calls return false at the end of the input or on a word that does not
// parse.
class Reader
{
public:
    explicit Reader(std::istream& in) : m_In(in) {}

    bool Word(std::string& word) { return static_cast<bool>(m_In >> word); }
    bool Int(int32_t& value)
    {
        std::string word;
        return Word(word) && orbisk::ParseInt(word, value);
    }
    bool Bool(bool& value)
    {
        int32_t number = 0;
        if (!Int(number))
            return false;
        value = number != 0;
        return true;
    }
    bool Double(double& value)
    {
        std::string word;
        return Word(word) && orbisk::ParseDouble(word, value);
    }
    // Drops the rest of the current line, then reads the next whole line.
    bool NextLine(std::string& line)
    {
        // After the last number the stream still stands on that number's line; reading a line
        // right away would return its rest instead of the name.
        m_In.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        if (!ReadTextLine(m_In, line))
            return false;
        if (line.size() > 1023)
            line.resize(1023);
        return true;
    }

private:
    std::istream& m_In;
};

// Reads the sections into `set`; false when a section or the structure list
// is cut short or a number does not parse.
bool ReadSections(std::istream& in, TrackingSet& set, objectdata& structure, bool& hasTestFolder)
{
    Reader r(in);
    std::string word;
    // A word that is no known section header matches no branch and is dropped, which is how
    // unknown sections are passed over.
    while (r.Word(word)) {
        if (word == "##ImageDir") {
            if (!r.Word(word))
                return false;
            set.imageDir = Unescape(word);
        } else if (word == "##TestFolder") {
            if (!r.Word(word))
                return false;
            set.testFolder = Unescape(word);
            hasTestFolder = true;
        } else if (word == "##TrackingParams") {
            // The chain reads the fields in the order they are written and stops at the first
            // failure. The name is the whole next line, so it may hold blanks.
            if (!r.Int(set.searchX) || !r.Int(set.searchY) || !r.Int(set.templateX) ||
                !r.Int(set.templateY) || !r.Int(set.templateFrom) || !r.Int(set.searchCenterAt) ||
                !r.NextLine(set.name))
                return false;
        } else if (word == "##AdvancedTrackingParams") {
            if (!r.Int(set.hybridEvery) || !r.Bool(set.useDeformableTemplates) ||
                !r.Bool(set.includeRotation) || !r.Int(set.rigidGroupSize) || !r.Double(set.degreeRange) ||
                !r.Double(set.angleIncrement) || !r.Bool(set.subPixel) ||
                !r.Bool(set.trackGroupPointsIndependently) || !r.Int(set.expandPixels) ||
                !r.Bool(set.fromOtherSet) || !r.Bool(set.pointsEdited) || !r.NextLine(set.otherSetName))
                return false;
        } else if (word == "##NewTrackingParams") {
            if (!r.Int(set.binningTemplate) || !r.Int(set.binningSearch))
                return false;
        } else if (word == "##StretchValues") {
            int32_t count = 0;
            if (!r.Int(count))
                return false;
            // A count of 0 or below reads nothing; a count above the pairs present fails at the
            // first missing number.
            for (int32_t i = 0; i < count; ++i) {
                double x = 0, y = 0;
                if (!r.Double(x) || !r.Double(y))
                    return false;
                set.stretchX.push_back(x);
                set.stretchY.push_back(y);
            }
        } else if (word == "##TrackingImages") {
            // From here on every word is an image name until a lone "##", so this section has to
            // follow all the others. A file that ends here, without images or a structure list,
            // still counts as read.
            if (!r.Word(word))
                return true;
            set.sourceImage = Unescape(word);
            while (r.Word(word)) {
                // The structure list's header starts with "##" as a word of its own. It is already
                // consumed, so ReadStructureList continues in the middle of that line.
                if (word == "##")
                    return structure.ReadStructureList(in) == 1;
                set.targetImages.push_back(Unescape(word));
            }
            return true;
        }
    }
    return true;
}

} // namespace

// Without plainImageNames, the part between the first and last dot is kept: in "A.B.C.tif" the
// dots at 1 and 5 give substr(2, 3), "B.C". With a single dot it is the part behind it, with none
// the whole name.
std::string StoredImageName(const std::string& name, bool plainImageNames)
{
    const std::string escaped = Escape(name);
    if (plainImageNames)
        return escaped;
    const size_t first = escaped.find('.');
    if (first == std::string::npos)
        return escaped;
    const size_t last = escaped.rfind('.');
    if (first == last)
        return escaped.substr(first + 1);
    return escaped.substr(first + 1, last - first - 1);
}

void ResolveStoredImageNames(TrackingSet& set)
{
    if (set.plainImageNames)
        return;
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(set.imageDir, error)) {
        if (entry.is_regular_file(error))
            names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified. Sorting makes the choice repeatable when files share a
    // stored name: for "0012", "A.0012.tif" wins over "B.0012.tif".
    std::sort(names.begin(), names.end());
    std::map<std::string, std::string> files; // stored name -> the first file, by name, stored so
    for (const std::string& name : names)
        files.emplace(StoredImageName(name, false), name);
    const auto resolve = [&files](std::string& name) {
        // The map's keys are escaped, while names read from a file have their blanks back, so the
        // name is escaped again for the lookup.
        if (const auto found = files.find(Escape(name)); found != files.end())
            name = found->second;
    };
    resolve(set.sourceImage);
    for (std::string& target : set.targetImages)
        resolve(target);
}

bool TrackingSetFileWrite(const std::string& path, TrackingSet& set, const orbisk::FileWriteFunction& write)
{
    const char* eol = "\r\n";
    std::string text;
    auto line = [&text, eol](const std::string& content) { text += content + eol; };
    line("##ImageDir");
    line(Escape(set.imageDir));
    line("");
    line("##TrackingParams");
    line(FormatInt(set.searchX) + "\t" + FormatInt(set.searchY) + "\t" + FormatInt(set.templateX) + "\t" +
         FormatInt(set.templateY) + "\t" + FormatInt(set.templateFrom) + "\t" +
         FormatInt(set.searchCenterAt));
    line(set.name);
    line("");
    line("##AdvancedTrackingParams");
    line(FormatInt(set.hybridEvery) + "\t" + Flag(set.useDeformableTemplates) + "\t" +
         Flag(set.includeRotation) + "\t" + FormatInt(set.rigidGroupSize) + "\t" +
         FormatGeneral(set.degreeRange) + "\t" + FormatGeneral(set.angleIncrement) + "\t" +
         Flag(set.subPixel) + "\t" + Flag(set.trackGroupPointsIndependently) + "\t" +
         FormatInt(set.expandPixels) + "\t" + Flag(set.fromOtherSet) + "\t" + Flag(set.pointsEdited));
    line(set.otherSetName);
    line("");
    line("##NewTrackingParams");
    line(FormatInt(set.binningTemplate) + "\t" + FormatInt(set.binningSearch));
    line("");
    if (!set.testFolder.empty()) {
        line("##TestFolder");
        line(Escape(set.testFolder));
        line("");
    }
    if (!set.stretchX.empty()) {
        // Pairs are written up to the shorter list, so the count line matches them: 3 and 2
        // entries give a count of 2.
        const size_t n = std::min(set.stretchX.size(), set.stretchY.size());
        line("##StretchValues");
        line(FormatInt(static_cast<int64_t>(n)));
        for (size_t i = 0; i < n; ++i)
            line(FormatGeneral(set.stretchX[i]) + "\t" + FormatGeneral(set.stretchY[i]));
        line("");
    }
    line("##TrackingImages");
    line(StoredImageName(set.sourceImage, set.plainImageNames));
    for (const std::string& target : set.targetImages)
        line(StoredImageName(target, set.plainImageNames));
    line("");
    std::ostringstream structure;
    const objectdata empty;
    (set.structure ? *set.structure : empty).WriteStructureList(structure, eol);
    text += structure.str();
    // One folder level, as the set folder's parent is made by the caller.
    if (!WriteStoredFile(path, text, MissingFolders::Last, write)) {
        set.message = FormatC("Cannot open output file: %.1000s", path.c_str());
        return false;
    }
    return true;
}

bool TrackingSetFileRead(const std::string& path, TrackingSet& set)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        set.message = FormatC("Error: Cannot load file: %.1000s\n", path.c_str());
        return false;
    }
    // Keeps the global locale from changing how this stream splits words or reads numbers.
    in.imbue(std::locale::classic());
    // Parsing goes into a copy, so a failure halfway leaves the caller's fields alone. The copy
    // still points to the caller's structure, hence the separate local one below.
    TrackingSet fresh = set;
    ResetFileFields(fresh);
    objectdata structure;
    bool hasTestFolder = false;
    const bool read = ReadSections(in, fresh, structure, hasTestFolder);
    const bool namesSafe = (fresh.name.empty() || IsSafeSetName(fresh.name)) &&
                           (fresh.otherSetName.empty() || IsSafeSetName(fresh.otherSetName));
    if (!read || !namesSafe) {
        set.message = FormatC(read ? "Error: Invalid tracking set name in file: %.1000s\n"
                                   : "Error: Cannot read file: %.1000s\n",
                              path.c_str());
        return false;
    }
    // "D:\Tests\Run 1\Images" gives "D:\Tests\Run 1". A test folder the caller had already set is
    // kept.
    if (!hasTestFolder && fresh.testFolder.empty())
        fresh.testFolder = ParentFolder(fresh.imageDir);
    // The pointed-to object is overwritten and the pointer stays the same. This has to wait until
    // the checks above have passed, since it changes the caller's data at once.
    if (fresh.structure)
        *fresh.structure = std::move(structure);
    set = std::move(fresh);
    return true;
}

} // namespace review
