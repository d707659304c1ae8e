/*
 * Turns the display lines of a settings file into structs and back. Each Read starts just after
 * the id and kind word, takes its fields by position, and leaves in `token` the first word that is
 * not its own, from which the caller goes on. Each Write puts out the whole line, id and kind word
 * included, separated by tabs.
 */
#include "orbisk-qt/display_settings_lines.h"

#include "collections/keyword_section.h"
#include "platform/settings_numbers.h"

#include <algorithm>
#include <limits>

#include <ostream>

namespace orbisk {
namespace {

// The name goes along with each number to SettingsNumbers, so a line that carries a name must have
// it read before this call.
void ReadPlacementSize(std::istream& in, SettingsNumbers& numbers, WindowPlacement& placement)
{
    for (int32_t* value : {&placement.width, &placement.height, &placement.x, &placement.y})
        numbers.Int(placement.name, ReadWord(in), *value);
}

// A camera or source number of a window's line.
uint32_t ReadSourceNumber(std::istream& in, SettingsNumbers& numbers, uint32_t value)
{
    // Int works on a signed number. A value above 2147483647 is capped first, as the cast could
    // make it negative; when Int returns false, the uncapped value is handed back.
    int32_t read = static_cast<int32_t>(std::min<uint32_t>(value, std::numeric_limits<int32_t>::max()));
    return numbers.Int("Source", ReadWord(in), read, 0) ? static_cast<uint32_t>(read) : value;
}

void WritePlacementSize(std::ostream& out, const WindowPlacement& placement)
{
    out << '\t' << placement.width << '\t' << placement.height << '\t' << placement.x << '\t' << placement.y;
}

// Takes the keyword when the token holds it and moves on to the next word.
bool TakeKeyword(std::istream& in, std::string& token, const char* keyword)
{
    if (token != keyword)
        return false;
    NextToken(in, token);
    return true;
}

} // namespace

void VideoWindowSettings::Read(std::istream& in, int32_t displayId, std::string& token,
                               DisplayOverlay& overlay, ReadReport* report)
{
    id = displayId;
    SettingsNumbers numbers(in, report);
    cameraId = ReadSourceNumber(in, numbers, cameraId);
    placement.name = ReadWord(in);
    ReadPlacementSize(in, numbers, placement);
    NextToken(in, token);
    // Each keyword is tried once, in this order, so a word out of order stays in `token`. The
    // flags are set here but not cleared: reading into a used object keeps those already true.
    if (TakeKeyword(in, token, "CloseAfterSetup"))
        closeAfterSetup = true;
    if (TakeKeyword(in, token, "ChangeAfterSetup"))
        changeAfterSetup = true;
    if (TakeKeyword(in, token, "FixedAspectRatio"))
        fixedAspectRatio = true;
    if (TakeKeyword(in, token, "WithMouseOverlays")) {
        mouseOverlays = true;
        overlay.m_ShowMarker1 = true;
        overlay.m_ShowMarker2 = true;
    }
    if (TakeKeyword(in, token, "WithSelectionRect")) {
        mouseOverlays = true;
        overlay.m_ShowCornerBox = true;
    }
}

void VideoWindowSettings::Write(std::ostream& out, const DisplayOverlay& overlay) const
{
    out << id << "\tVideo\t" << cameraId << '\t' << placement.name;
    WritePlacementSize(out, placement);
    if (closeAfterSetup)
        out << "\tCloseAfterSetup";
    if (changeAfterSetup)
        out << "\tChangeAfterSetup";
    if (fixedAspectRatio)
        out << "\tFixedAspectRatio";
    if (mouseOverlays) {
        // One overlay word at most is written, and the markers win over the corner box. With both
        // switched off neither is written, even though mouseOverlays is set.
        if (overlay.m_ShowMarker1)
            out << "\tWithMouseOverlays";
        else if (overlay.m_ShowCornerBox)
            out << "\tWithSelectionRect";
    }
    out << '\n';
}

void ImageWindowSettings::Read(std::istream& in, int32_t displayId, std::string& token, ReadReport* report)
{
    id = displayId;
    SettingsNumbers numbers(in, report);
    sourceKey = ReadSourceNumber(in, numbers, sourceKey);
    const std::string kind = ReadWord(in);
    // An unknown word becomes -1 and reading goes on. Write then puts out "InvalidType", which
    // reads back as -1 too.
    imageKind = kind == "LastCapture" ? kLastCapture : kind == "LastSave" ? kLastSave : -1;
    placement.name = ReadWord(in);
    ReadPlacementSize(in, numbers, placement);
    NextToken(in, token);
    // Files carry the word up to twice.
    for (int i = 0; i < 2; ++i) {
        // The flag starts out true, so a line without the word still has it written back; the
        // loop's use is to move `token` past the repeats.
        if (TakeKeyword(in, token, "FixedAspectRatio"))
            fixedAspectRatio = true;
    }
}

void ImageWindowSettings::Write(std::ostream& out) const
{
    const char* kind = imageKind == kLastCapture ? "LastCapture"
                       : imageKind == kLastSave  ? "LastSave"
                                                 : "InvalidType";
    out << id << "\tImage\t" << sourceKey << '\t' << kind << '\t' << placement.name;
    WritePlacementSize(out, placement);
    if (fixedAspectRatio)
        out << "\tFixedAspectRatio";
    out << '\n';
}

void ConsoleSettings::Read(std::istream& in, int32_t displayId, std::string& token, ReadReport* report)
{
    id = displayId;
    SettingsNumbers numbers(in, report);
    // The line has no name word, so the placement keeps the name it had.
    ReadPlacementSize(in, numbers, placement);
    NextToken(in, token);
}

void ConsoleSettings::Write(std::ostream& out) const
{
    out << id << "\tConsole";
    WritePlacementSize(out, placement);
    out << '\n';
}

} // namespace orbisk
