#include "orbisk-qt/display_settings_lines.h"

#include "collections/keyword_section.h"

#include <ostream>

namespace orbisk {
namespace {

void ReadPlacementSize(std::istream& in, WindowPlacement& placement)
{
    placement.width = ReadIntWord(in);
    placement.height = ReadIntWord(in);
    placement.x = ReadIntWord(in);
    placement.y = ReadIntWord(in);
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
                               DisplayOverlay& overlay)
{
    id = displayId;
    cameraId = TokenUnsigned(ReadWord(in));
    placement.name = ReadWord(in);
    ReadPlacementSize(in, placement);
    NextToken(in, token);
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
        if (overlay.m_ShowMarker1)
            out << "\tWithMouseOverlays";
        else if (overlay.m_ShowCornerBox)
            out << "\tWithSelectionRect";
    }
    out << '\n';
}

void ImageWindowSettings::Read(std::istream& in, int32_t displayId, std::string& token)
{
    id = displayId;
    sourceKey = TokenUnsigned(ReadWord(in));
    const std::string kind = ReadWord(in);
    imageKind = kind == "LastCapture" ? kLastCapture : kind == "LastSave" ? kLastSave : -1;
    placement.name = ReadWord(in);
    ReadPlacementSize(in, placement);
    NextToken(in, token);
    // Files carry the word up to twice.
    for (int i = 0; i < 2; ++i) {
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

void ConsoleSettings::Read(std::istream& in, int32_t displayId, std::string& token)
{
    id = displayId;
    ReadPlacementSize(in, placement);
    NextToken(in, token);
}

void ConsoleSettings::Write(std::ostream& out) const
{
    out << id << "\tConsole";
    WritePlacementSize(out, placement);
    out << '\n';
}

} // namespace orbisk
