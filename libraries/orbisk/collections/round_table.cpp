/*
 * Maps the column keys of the round table to codes and moves single values between text and the
 * fields of a row. The code is an index into kKeys, and VisitField turns it into the matching
 * field. Read and Write share that one switch and differ only in the visitor they pass, whose
 * overloads choose the text form by the field's type.
 */
#include "collections/round_table.h"

#include "collections/keyword_section.h"
#include "collections/section_line.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"

#include <array>
#include <climits>
#include <istream>
#include <optional>
#include <ostream>

namespace orbisk {

namespace {

// Position is the column code and must agree with the cases of VisitField. Slot 7 has no key; its
// null keeps the later codes in place.
constexpr std::array<const char*, 22> kKeys{
    "Phi",         "Theta",      "Distance",  "Zoom",          "Focus",
    "Light",       "Light2",     nullptr,     "CollageImages", "CollageStepSize",
    "Entropy",     "Entropy2",   "AutoFocus", "CameraShutter", "CameraEMGain",
    "LinkedSetID", "DiskSlider", "PhiX",      "PhiY",          "X",
    "Y",           "Z"};

// The value of a column of a row; null for a column without field.
template <typename Entry, typename Visitor> void VisitField(Entry& row, int32_t code, Visitor&& visit)
{
    // Light and Entropy are separate columns of the same light object, as are Light2 and Entropy2.
    // A code without a case calls no visitor, so nothing is read or written for it.
    switch (code) {
    case 0:
        visit(row.phi);
        break;
    case 1:
        visit(row.theta);
        break;
    case 2:
        visit(row.distance);
        break;
    case 3:
        visit(row.zoom);
        break;
    case 4:
        visit(row.focus);
        break;
    case 5:
        visit(row.light.m_LightLevel);
        break;
    case 6:
        visit(row.light2.m_LightLevel);
        break;
    case 8:
        visit(row.collageImages);
        break;
    case 9:
        visit(row.collageStepSize);
        break;
    case 10:
        visit(row.light.m_Entropy);
        break;
    case 11:
        visit(row.light2.m_Entropy);
        break;
    case 12:
        visit(row.autoFocus);
        break;
    case 13:
        visit(row.cameraShutter);
        break;
    case 14:
        visit(row.cameraEMGain);
        break;
    case 15:
        visit(row.linkedSetId);
        break;
    case 16:
        visit(row.diskSlider);
        break;
    case 17:
        visit(row.phiX);
        break;
    case 18:
        visit(row.phiY);
        break;
    case 19:
        visit(row.x);
        break;
    case 20:
        visit(row.y);
        break;
    case 21:
        visit(row.z);
        break;
    default:
        break;
    }
}

// Parses one word into the visited field and reports a bad word on its line under the column's
// key. It holds references, so it must not outlive the call it is made for.
struct Reader
{
    const std::string& word;
    SectionLine& line;
    const char* key;
    void operator()(double& v) const { v = line.ToDouble(word, key); }
    // Light levels are numbers truncated to integers; 3.9 reads as 3. One
    // beyond the integers is refused.
    void operator()(int32_t& v) const
    {
        const double value = line.ToDouble(word, key);
        // A value that does not fit leaves the field as it was, besides the error.
        if (const std::optional<int32_t> whole = CheckedInteger<int32_t>(value))
            v = *whole;
        else
            line.Error(std::string(key) + " \"" + word + "\" is not a number from " + FormatInt(INT32_MIN) +
                       " to " + FormatInt(INT32_MAX));
    }
    void operator()(bool& v) const { v = line.ToFlag(word, key); }
};

// Takes values rather than references, so it also works on a const row. Flags are written as 1 or
// 0, the form ToFlag reads without a notice.
struct Writer
{
    std::ostream& out;
    void operator()(double v) const { out << NumberText(v); }
    void operator()(int32_t v) const { out << v; }
    void operator()(bool v) const { out << (v ? 1 : 0); }
};

} // namespace

// Keys must match exactly, including case. The null slot is skipped before the comparison, since
// comparing a string with a null pointer is undefined. Returns -1 for an unknown key.
int32_t RoundTableFields::ParseKey(const std::string& key)
{
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i] && key == kKeys[i])
            return static_cast<int32_t>(i);
    return -1;
}

// False for 7 as well as for codes outside the table, so a true result means kKeys can be indexed
// and holds a name.
bool RoundTableFields::IsKnown(int32_t code)
{
    return code >= 0 && static_cast<size_t>(code) < kKeys.size() && kKeys[static_cast<size_t>(code)];
}

std::string RoundTableFields::KeyToString(int32_t code)
{
    return IsKnown(code) ? kKeys[static_cast<size_t>(code)] : "Unknown";
}

// The code must lie within kKeys, because the key is looked up before VisitField sees the code. A
// code from ParseKey qualifies once -1 is ruled out.
void RoundTableFields::Read(RoundEntry& row, int32_t code, const std::string& word, SectionLine& line)
{
    VisitField(row, code, Reader{word, line, kKeys[static_cast<size_t>(code)]});
}

// Writes the bare value without a separator, and nothing for a code without a field.
void RoundTableFields::Write(std::ostream& out, const RoundEntry& row, int32_t code)
{
    VisitField(row, code, Writer{out});
}

} // namespace orbisk
