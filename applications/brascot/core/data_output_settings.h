#pragma once

#include <string>
#include <vector>

namespace orbisk {
class Collection;
}

namespace brascot {

class CBrascotApp;

// The rules of "Data Output Settings": the data table's format, the JPEG
// quality of saved images and whether images go to the test's "Images" folder,
// read from the profile at opening.
class DataOutputSettings
{
public:
    static constexpr int kTabDelimited = 0;
    static constexpr int kCommaDelimited = 1;
    static constexpr int kMaxQuality = 100;

    DataOutputSettings(CBrascotApp& app, orbisk::Collection& collection);

    int format = kCommaDelimited;
    int quality = 90;
    bool subFolder = true;

    // The message that refuses a quality outside 0 to 100; empty when it fits.
    std::string QualityError() const;
    // OK: writes the profile, sets the test's image-folder flag and makes the
    // "Images" folder, or removes it when it is empty; images are never
    // deleted. The messages to show: a folder that could not be made or
    // removed, or one kept because it holds files.
    std::vector<std::string> Accept();

    orbisk::Collection& Collection() const { return m_Collection; }

private:
    CBrascotApp& m_App;
    orbisk::Collection& m_Collection;
};

// The "Data Output Settings" dialog the document's "Data Output" command runs.
class DataOutputPrompt
{
public:
    virtual ~DataOutputPrompt() = default;
    virtual void Ask(DataOutputSettings& settings) = 0;
};

} // namespace brascot
