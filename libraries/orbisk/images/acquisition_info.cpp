/*
 * Acquisition records are turned into one line of keyed text and back again. Writing uses a fixed
 * key order, while reading takes the keys in any order, skips words it does not know and updates
 * the fields it meets. Camera and light codes pass through two name tables on the way, so both
 * directions depend on the same entries. Reading has no return value: a bad value simply stops it,
 * and fields set before that point keep their new values.
 */
#include "images/acquisition_info.h"

#include "platform/number_text.h"

#include <locale>
#include <sstream>

namespace orbisk {

namespace {

// Names must not contain spaces, because Parse reads a name as a single word.
struct CodeName
{
    int32_t code;
    const char* name;
};

// Written names first; "DMK" is an older name that still reads as code 5.
constexpr CodeName kCameras[] = {{0, "Dage"},      {1, "Retiga1300C"}, {2, "SonyX700"},
                                 {3, "SonyXS910"}, {5, "DMK33UX"},     {6, "LogitechWebCam"},
                                 {9, "See3Cam"},   {10, "DMK27AU"},    {5, "DMK"}};
constexpr CodeName kLights[] = {{0, "Fostec8375"}, {1, "Volpi"}};
constexpr int32_t kUnknownCode = 255;

template <size_t N> const char* NameOf(const CodeName (&table)[N], int32_t code)
{
    // The first match wins, so the order of the entries matters: code 5 is written as "DMK33UX"
    // because that entry stands before "DMK". A code without an entry gives "?".
    for (const CodeName& entry : table) {
        if (entry.code == code)
            return entry.name;
    }
    return "?";
}

template <size_t N> int32_t CodeOf(const CodeName (&table)[N], const std::string& name)
{
    for (const CodeName& entry : table) {
        // The comparison is exact and case-sensitive. Since "?" is in neither table, a code
        // written as "?" comes back as 255, which is written as "?" again.
        if (name == entry.name)
            return entry.code;
    }
    return kUnknownCode;
}

// Reads one value into `field` only when it could be read, so a failed read
// leaves the field as it was.
template <typename Read, typename Field> bool ReadInto(std::istream& in, Field& field)
{
    Read value{};
    if (!(in >> value))
        return false;
    field = static_cast<Field>(value);
    return true;
}

} // namespace

std::string AcquisitionInfo::Format() const
{
    // The argument order must follow the format string. The two light parameters have no keys of
    // their own and are known only by their place after the light name. Floats get six decimals,
    // so smaller values are written as zero.
    return FormatC(
        "EXPOSE %d GAIN %d OFFSET %d SHUTTER %d BIN %d COOL %d XSCALE %f YSCALE %f XPOS %d YPOS %d "
        "XFULL %d YFULL %d CAMERA %s LIGHT %s %d %d TEMP %f",
        m_Exposure, m_Gain, m_Offset, m_Shutter, static_cast<unsigned>(m_Binning),
        static_cast<unsigned>(m_Cooling), static_cast<double>(m_XScale), static_cast<double>(m_YScale),
        m_XPos, m_YPos, static_cast<int32_t>(m_FullWidth), static_cast<int32_t>(m_FullHeight),
        CameraName(m_Camera), LightName(m_Light), m_LightParam1, m_LightParam2,
        static_cast<double>(m_Temperature));
}

void AcquisitionInfo::Parse(const std::string& text)
{
    std::istringstream in(text);
    // Keeps the decimal point as "." whatever global locale the program has set.
    in.imbue(std::locale::classic());
    std::string word;
    while (in >> word) {
        bool ok = true;
        // Integers are read as unsigned and cast to the type of the field. "-3" reads as
        // 4294967293 and becomes -3 again in a signed field, and a full width above the signed
        // range, written as a negative number, also returns to its value.
        if (word == "EXPOSE")
            ok = ReadInto<uint32_t>(in, m_Exposure);
        else if (word == "GAIN")
            ok = ReadInto<uint32_t>(in, m_Gain);
        else if (word == "OFFSET")
            ok = ReadInto<uint32_t>(in, m_Offset);
        else if (word == "SHUTTER")
            ok = ReadInto<uint32_t>(in, m_Shutter);
        else if (word == "XPOS")
            ok = ReadInto<uint32_t>(in, m_XPos);
        else if (word == "YPOS")
            ok = ReadInto<uint32_t>(in, m_YPos);
        else if (word == "XFULL")
            ok = ReadInto<uint32_t>(in, m_FullWidth);
        else if (word == "YFULL")
            ok = ReadInto<uint32_t>(in, m_FullHeight);
        else if (word == "BIN")
            ok = ReadInto<uint16_t>(in, m_Binning);
        else if (word == "COOL")
            ok = ReadInto<uint16_t>(in, m_Cooling);
        else if (word == "XSCALE")
            ok = ReadInto<float>(in, m_XScale);
        else if (word == "YSCALE")
            ok = ReadInto<float>(in, m_YScale);
        else if (word == "TEMP")
            ok = ReadInto<float>(in, m_Temperature);
        else if (word == "CAMERA") {
            std::string name;
            ok = static_cast<bool>(in >> name);
            if (ok)
                m_Camera = CameraCodeFromName(name);
        } else if (word == "LIGHT") {
            std::string name;
            // The reads run in order and stop at the first failure. Each parameter is stored as
            // soon as it is read, but the light code waits until all three have succeeded.
            ok = static_cast<bool>(in >> name) && ReadInto<int32_t>(in, m_LightParam1) &&
                 ReadInto<int32_t>(in, m_LightParam2);
            if (ok)
                m_Light = LightCodeFromName(name);
        }
        // An unknown word leaves ok true and is passed over, so foreign text before a key does no
        // harm.
        if (!ok)
            return;
    }
}

const char* AcquisitionInfo::CameraName(int32_t code)
{
    return NameOf(kCameras, code);
}

const char* AcquisitionInfo::LightName(int32_t code)
{
    return NameOf(kLights, code);
}

int32_t AcquisitionInfo::CameraCodeFromName(const std::string& name)
{
    return CodeOf(kCameras, name);
}

int32_t AcquisitionInfo::LightCodeFromName(const std::string& name)
{
    return CodeOf(kLights, name);
}

} // namespace orbisk
