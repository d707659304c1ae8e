/*
 * Copies fields of a CImageViewSettings into one section of a SettingsStore, with each field's own
 * name as its key. WriteTrackingDisplaySettings and WriteStrainSettings share that section but
 * write different keys, so they can run alone or in either order. Whole numbers go straight to the
 * store, while booleans and doubles pass through Flag and Fixed, which settle their stored form.
 */
#include "review/overlay_settings_profile.h"

#include "display/image_view_settings.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "platform/settings_store.h"

namespace review {

namespace {

constexpr const char* kSection = "DisplaySettings";

// A boolean is stored as the number 1 or 0, so a reader has to fetch it as an integer.
void Flag(orbisk::SettingsStore& profile, const char* key, bool on)
{
    profile.SetInt(kSection, key, on ? 1 : 0);
}

// "%f" keeps six decimals: 2.5 is stored as "2.500000", and 0.0000001 as "0.000000", so finer
// fractions do not survive a save.
void Fixed(orbisk::SettingsStore& profile, const char* key, double value)
{
    profile.SetString(kSection, key, orbisk::FormatC("%f", value));
}

} // namespace

void WriteTrackingDisplaySettings(const orbisk::CImageViewSettings& s, orbisk::SettingsStore& profile)
{
    profile.SetInt(kSection, "m_LineColor", s.m_LineColor);
    profile.SetInt(kSection, "m_nLineWidth", s.m_nLineWidth);
    profile.SetInt(kSection, "m_nVertexRadius", s.m_nVertexRadius);
    profile.SetInt(kSection, "m_VertexColor", s.m_VertexColor);
    profile.SetInt(kSection, "m_NodeTextPointSize", s.m_NodeTextPointSize);
    profile.SetInt(kSection, "m_NodeTextColor", s.m_NodeTextColor);
    profile.SetInt(kSection, "m_PolygonTextPointSize", s.m_PolygonTextPointSize);
    profile.SetInt(kSection, "m_PolygonTextColor", s.m_PolygonTextColor);
    Flag(profile, "m_displayNodeIDs", s.m_displayNodeIDs);
    Flag(profile, "m_displayPolygonIDs", s.m_displayPolygonIDs);
}

// The two wavelength limits are checked one at a time, so one can be updated while the other keeps
// its stored value. A limit that fits loses its fraction: 420.7 is stored as 420.
void WriteStrainSettings(const orbisk::CImageViewSettings& s, orbisk::SettingsStore& profile)
{
    Fixed(profile, "m_polyDataScaleFactor", s.m_polyDataScaleFactor);
    profile.SetInt(kSection, "m_polyDataTextColor", s.m_polyDataTextColor);
    profile.SetInt(kSection, "m_polyDataTextPointSize", s.m_polyDataTextPointSize);
    profile.SetInt(kSection, "m_polyDataLineColor", s.m_polyDataLineColor);
    profile.SetInt(kSection, "m_polyDataLineWidth", s.m_polyDataLineWidth);
    Flag(profile, "m_polyDataShowGrid", s.m_polyDataShowGrid);
    Flag(profile, "m_polyDataShowText", s.m_polyDataShowText);
    profile.SetInt(kSection, "m_polyDataTextType", s.m_polyDataTextType);
    Flag(profile, "m_polyDataUseNeighAvg", s.m_polyDataUseNeighAvg);
    Flag(profile, "m_polyDataShowCircles", s.m_polyDataShowCircles);
    Flag(profile, "m_polyDataShowContour", s.m_polyDataShowContour);
    // The limits go through Fixed because they can be negative and fractional: -1.25 becomes
    // "-1.250000".
    Fixed(profile, "m_ContourValMin", s.m_ContourValMin);
    Fixed(profile, "m_ContourValMax", s.m_ContourValMax);
    // A wavelength no int holds is not written: the profile keeps the one before.
    for (const auto& [key, wavelength] : {std::pair{"m_ContourWavelengthMin", s.m_ContourWavelengthMin},
                                          std::pair{"m_ContourWavelengthMax", s.m_ContourWavelengthMax}})
        if (const std::optional<int> value = orbisk::CheckedInteger<int>(wavelength))
            profile.SetInt(kSection, key, *value);
    // Stored beside the limits and not in place of them: the minimum and maximum above are written
    // whether this is on or off.
    Flag(profile, "m_ContourAutoMinMax", s.m_ContourAutoMinMax);
}

} // namespace review
