/*
 * Loads and saves the view settings through one table that pairs each profile key with a pointer
 * to the member it fills. The variant alternative stored in an entry picks the conversion, so Read
 * and WriteEntry visit the same table and stay in step. A key missing from the profile leaves its
 * member as it was. Table order matters as well, because WriteGraph saves a contiguous run of
 * entries.
 */
#include "display/image_view_settings.h"

#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <string_view>
#include <variant>

namespace orbisk {
namespace {

// DisplaySettingsStore uses the same section name; its keys, such as "ResizeRectColor", do not
// appear in the table below, so the two sets do not collide.
constexpr const char* kSection = "DisplaySettings";

using S = CImageViewSettings;
// A double kept as text and read the lenient way ("abc" is 0.0).
struct DoubleText
{
    double S::*member;
};
// A whole number kept in a floating-point member.
struct IntAsDouble
{
    double S::*member;
};
// Same idea as IntAsDouble. It needs its own type because a pointer to a float member cannot stand
// in for one to a double member.
struct IntAsFloat
{
    float S::*member;
};
using Member = std::variant<int32_t S::*, bool S::*, DoubleText, IntAsDouble, IntAsFloat>;

// One profile key and the member behind it. A new setting needs only a new row here, as long as
// one of the variant's alternatives fits its type.
struct Entry
{
    const char* key;
    Member member;
};

// The profile keys in the order they are read.
const Entry kEntries[] = {
    {"m_nLineWidth", &S::m_nLineWidth},
    {"m_nVertexRadius", &S::m_nVertexRadius},
    {"m_LineColor", &S::m_LineColor},
    {"m_VertexColor", &S::m_VertexColor},
    {"m_NodeTextPointSize", &S::m_NodeTextPointSize},
    {"m_NodeTextColor", &S::m_NodeTextColor},
    {"m_PolygonTextPointSize", &S::m_PolygonTextPointSize},
    {"m_PolygonTextColor", &S::m_PolygonTextColor},
    {"m_displayNodeIDs", &S::m_displayNodeIDs},
    {"m_displayPolygonIDs", &S::m_displayPolygonIDs},
    {"m_vectorScaleFactor", DoubleText{&S::m_vectorScaleFactor}},
    {"m_ArrowLineColour", &S::m_ArrowLineColour},
    {"m_ArrowHeadColour", &S::m_ArrowHeadColour},
    {"m_vectorLineThickness", &S::m_vectorLineThickness},
    {"m_vectorArrowRadius", &S::m_vectorArrowRadius},
    {"m_displacementShowGrid", &S::m_displacementShowGrid},
    {"m_displacementAsFlow", &S::m_displacementAsFlow},
    {"m_displacementShowPath", &S::m_displacementShowPath},
    {"m_polyDataScaleFactor", DoubleText{&S::m_polyDataScaleFactor}},
    {"m_polyDataTextColor", &S::m_polyDataTextColor},
    {"m_polyDataTextPointSize", &S::m_polyDataTextPointSize},
    {"m_polyDataLineColor", &S::m_polyDataLineColor},
    {"m_polyDataLineWidth", &S::m_polyDataLineWidth},
    {"m_polyDataShowGrid", &S::m_polyDataShowGrid},
    {"m_polyDataShowText", &S::m_polyDataShowText},
    {"m_polyDataTextType", &S::m_polyDataTextType},
    {"m_polyDataUseNeighAvg", &S::m_polyDataUseNeighAvg},
    {"m_polyDataShowCircles", &S::m_polyDataShowCircles},
    {"m_polyDataShowContour", &S::m_polyDataShowContour},
    {"m_ContourValMin", DoubleText{&S::m_ContourValMin}},
    {"m_ContourValMax", DoubleText{&S::m_ContourValMax}},
    {"m_ContourWavelengthMin", IntAsDouble{&S::m_ContourWavelengthMin}},
    {"m_ContourWavelengthMax", IntAsDouble{&S::m_ContourWavelengthMax}},
    {"m_ContourUseNumIncrements", &S::m_ContourUseNumIncrements},
    {"m_ContourNumIncrements", &S::m_ContourNumIncrements},
    {"m_ContourAutoMinMax", &S::m_ContourAutoMinMax},
    {"m_ContourUseFixedColors", &S::m_ContourUseFixedColors},
    {"m_showGraphOveralay", &S::m_showGraphOveralay},
    {"GraphSizeX", &S::m_GraphSizeX},
    {"GraphSizeY", &S::m_GraphSizeY},
    {"GraphLocX", &S::m_GraphLocX},
    {"GraphLocY", &S::m_GraphLocY},
    {"GraphDataColor1", &S::m_GraphDataColor1},
    {"GraphWidth2", &S::m_GraphWidth2},
    {"GraphDataColor2", &S::m_GraphDataColor2},
    {"GraphWidth1", &S::m_GraphWidth1},
    {"GraphSolidBackground", &S::m_GraphSolidBackground},
    {"GraphBackgroundColor", &S::m_GraphBackgroundColor},
    {"GraphShowX", &S::m_GraphShowX},
    {"GraphShowY", &S::m_GraphShowY},
    {"m_graphRangeType", &S::m_graphRangeType},
    {"GraphBorder", &S::m_GraphBorder},
    {"GraphBorderColor", &S::m_GraphBorderColor},
    {"LayerLineColor", &S::m_LayerLineColor},
    {"LayerPointColor", &S::m_LayerPointColor},
    {"LayerLineWidth", &S::m_LayerLineWidth},
    {"LayerPointSize", &S::m_LayerPointSize},
    {"ShowTrackedPoint", &S::m_ShowTrackedPoint},
    {"ShowCrossHairs", &S::m_ShowCrossHairs},
    {"ShowGrid", &S::m_ShowGrid},
    {"GridSpacing", IntAsFloat{&S::m_GridSpacing}},
};

// Merges several lambdas into one callable whose overloads std::visit chooses by the alternative
// held. An alternative with no matching lambda is a compile error, so a kind added to Member must
// be handled in both Read and WriteEntry.
template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// clang 14 does not deduce aggregate template arguments yet.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// Works on top of the current values, so the constructor gets the initial values with the
// profile's laid over them, and a second Read does not first go back to the initial values.
void CImageViewSettings::Read(const SettingsStore& profile)
{
    for (const Entry& entry : kEntries) {
        // The text branch below passes an empty default instead of the member's current value, so
        // this check is what keeps a member untouched when its key is absent.
        if (!profile.Contains(kSection, entry.key))
            continue;
        // The current value is handed in as the default; bools go through as 1 or 0, and any
        // non-zero result reads back as true.
        const auto integer = [&](int32_t current) { return profile.GetInt(kSection, entry.key, current); };
        std::visit(Overloaded{
                       [&](int32_t S::*m) { this->*m = integer(this->*m); },
                       [&](bool S::*m) { this->*m = integer(this->*m ? 1 : 0) != 0; },
                       [&](DoubleText d) {
                           // WriteEntry stores these members with SetDouble, so this relies on the
                           // store giving a stored double back as text.
                           this->*d.member = LeadingDouble(profile.GetString(kSection, entry.key, ""));
                       },
                       [&](IntAsDouble d) {
                           // The default must be an int, so the current value is converted first:
                           // 590.0 gives 590, while a value that CheckedInteger rejects gives 0.
                           this->*d.member = integer(CheckedInteger<int32_t>(this->*d.member).value_or(0));
                       },
                       [&](IntAsFloat f) {
                           this->*f.member = static_cast<float>(
                               integer(CheckedInteger<int32_t>(this->*f.member).value_or(0)));
                       },
                   },
                   entry.member);
    }
}

namespace {

// The counterpart of the visit in Read: each alternative is written in the form Read expects back.
// Shared by Write and WriteGraph so that both save a member the same way.
void WriteEntry(const S& settings, SettingsStore& profile, const Entry& entry)
{
    std::visit(Overloaded{
                   [&](int32_t S::*m) { profile.SetInt(kSection, entry.key, settings.*m); },
                   [&](bool S::*m) { profile.SetInt(kSection, entry.key, settings.*m ? 1 : 0); },
                   [&](DoubleText d) { profile.SetDouble(kSection, entry.key, settings.*d.member); },
                   // A value no int holds is not written: the profile keeps the one before.
                   [&](IntAsDouble d) {
                       if (const std::optional<int32_t> value = CheckedInteger<int32_t>(settings.*d.member))
                           profile.SetInt(kSection, entry.key, *value);
                   },
                   [&](IntAsFloat f) {
                       if (const std::optional<int32_t> value = CheckedInteger<int32_t>(settings.*f.member))
                           profile.SetInt(kSection, entry.key, *value);
                   },
               },
               entry.member);
}

// Linear search by key. A key that is not in the table gives the one-past-the-end pointer, which
// must not be dereferenced.
const Entry* FindEntry(std::string_view key)
{
    return std::find_if(std::begin(kEntries), std::end(kEntries),
                        [key](const Entry& entry) { return entry.key == key; });
}

} // namespace

void CImageViewSettings::Write(SettingsStore& profile) const
{
    for (const Entry& entry : kEntries)
        WriteEntry(*this, profile, entry);
}

// Walks the table from one named entry to the other, both included: 15 entries, "m_graphRangeType"
// among them. "m_showGraphOveralay" sits just before the first and is therefore not written. Both
// end keys must exist and keep their order, and a row inserted between them is saved here too.
void CImageViewSettings::WriteGraph(SettingsStore& profile) const
{
    // The graph's entries lie together, in the order the graph dialog writes them.
    for (const Entry* entry = FindEntry("GraphSizeX"); entry <= FindEntry("GraphBorderColor"); ++entry)
        WriteEntry(*this, profile, *entry);
}

} // namespace orbisk
