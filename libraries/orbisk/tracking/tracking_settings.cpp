/*
 * Moves two groups of values, the tracking preferences and the search parameters, between member
 * fields and one section of a settings store. The constructor loads both groups; after that each
 * group has its own reset and its own save, so a full reset or a full save takes two calls. The
 * resets change only the object, and nothing reaches the store until a save method runs. Keys and
 * default values are spelled out again in each method, so a new setting has to be added to its
 * group's load, reset and save alike.
 */
#include "tracking/tracking_settings.h"

#include "platform/number_text.h"
#include "platform/settings_store.h"

namespace orbisk {

namespace {

int32_t ReadInt(const SettingsStore& store, const char* key, int32_t fallback)
{
    return store.GetInt(TrackingSettings::kSection, key, fallback);
}

// Flags are stored as integers and any non-zero value counts as true: a stored 5 reads as true and
// is written back as 1 by the next save.
bool ReadFlag(const SettingsStore& store, const char* key, bool fallback)
{
    return ReadInt(store, key, fallback ? 1 : 0) != 0;
}

// Angles are kept as text ("%f"); a text that is no number reads as 0.
double ReadAngle(const SettingsStore& store, const char* key, const char* fallback)
{
    // The fallback is text too, so a missing key takes the same path as a stored one: "6.0" is
    // parsed to 6.0.
    return LeadingDouble(store.GetString(TrackingSettings::kSection, key, fallback));
}

// Flags come through here as well: a bool converts to 0 or 1, which ReadFlag turns back.
void WriteInt(SettingsStore& store, const char* key, int32_t value)
{
    store.SetInt(TrackingSettings::kSection, key, value);
}

// "%f" keeps six digits after the point, so 7.5 is stored as "7.500000" and anything finer is
// rounded away by a save and reload.
void WriteAngle(SettingsStore& store, const char* key, double value)
{
    store.SetString(TrackingSettings::kSection, key, FormatC("%f", value));
}

} // namespace

// Assigns every field, so for a missing key the fallbacks given here and in LoadSearchParameters
// decide, not the in-class initialisers; keep the two in step.
TrackingSettings::TrackingSettings(const SettingsStore& store)
{
    m_PointsOperation = ReadInt(store, "m_PointsOperation", 0);
    m_TrackingNamePref = ReadFlag(store, "m_trackingNamePref", false);
    m_ImagesPref = ReadInt(store, "m_imagesPref", 0);
    m_EnableRotation = ReadFlag(store, "m_enableRotation", false);
    m_EnableHybridSource = ReadFlag(store, "m_enableHybridSource", false);
    m_ApplyPreProcessing = ReadFlag(store, "m_applyPreProcessing", false);
    m_UseMultiThreadTracking = ReadFlag(store, "m_useMultiThreadTracking", true);
    m_UsePyramidTracking = ReadFlag(store, "m_usePyramidTracking", false);
    LoadSearchParameters(store);
}

// Can be called again on a live object to drop unsaved search parameters while the preferences
// stay as they are. Numbers are taken as stored, with no range applied here.
void TrackingSettings::LoadSearchParameters(const SettingsStore& store)
{
    m_SearchX = ReadInt(store, "m_SearchX", 25);
    m_SearchY = ReadInt(store, "m_SearchY", 13);
    m_SourceX = ReadInt(store, "m_SourceX", 31);
    m_SourceY = ReadInt(store, "m_SourceY", 31);
    m_TemplateFrom = ReadInt(store, "m_TemplateFrom", 0);
    m_SearchCenterAt = ReadInt(store, "m_searchcenterat", 0);
    m_UseDeformableTemplates = ReadFlag(store, "m_useDeformableTemplates", true);
    m_HybridEvery = ReadInt(store, "m_hybridEvery", 10);
    m_TrackSpecial = ReadFlag(store, "m_TrackSpecial", false);
    m_RigidGroupSize = ReadInt(store, "m_RigidGroupSize", 4);
    m_DegreeRange = ReadAngle(store, "m_degreeRange", "6.0");
    m_AngleIncrement = ReadAngle(store, "m_AngleIncrement", "1.0");
    m_SubPixel = ReadFlag(store, "m_subPixel", false);
    m_BinningTemplate = ReadInt(store, "m_binningTemplate", 1);
    m_BinningSearch = ReadInt(store, "m_binningSearch", 1);
    m_Option1 = ReadFlag(store, "m_option1", false);
    m_ExpandPixels = ReadInt(store, "m_ExpandPixels", 0);
}

void TrackingSettings::ResetSearchParameters()
{
    // These two values are the loading fallbacks swapped: an empty profile loads 25 by 13, a reset
    // gives 13 by 25.
    m_SearchX = 13;
    m_SearchY = 25;
    m_SourceX = 31;
    m_SourceY = 31;
    m_TemplateFrom = 0;
    m_SearchCenterAt = 0;
    m_UseDeformableTemplates = true;
    m_HybridEvery = 10;
    m_TrackSpecial = false;
    m_RigidGroupSize = 4;
    m_DegreeRange = 6.0;
    m_AngleIncrement = 1.0;
    m_SubPixel = false;
    m_BinningTemplate = 1;
    m_BinningSearch = 1;
    m_Option1 = false;
    m_ExpandPixels = 0;
}

// Each key must be spelled as in LoadSearchParameters, which does not always match the field name;
// a key that differs would leave the next load with its fallback.
void TrackingSettings::SaveSearchParameters(SettingsStore& store) const
{
    WriteInt(store, "m_SearchX", m_SearchX);
    WriteInt(store, "m_SearchY", m_SearchY);
    WriteInt(store, "m_SourceX", m_SourceX);
    WriteInt(store, "m_SourceY", m_SourceY);
    WriteInt(store, "m_TemplateFrom", m_TemplateFrom);
    WriteInt(store, "m_searchcenterat", m_SearchCenterAt);
    WriteInt(store, "m_useDeformableTemplates", m_UseDeformableTemplates);
    WriteInt(store, "m_hybridEvery", m_HybridEvery);
    WriteInt(store, "m_TrackSpecial", m_TrackSpecial);
    WriteInt(store, "m_RigidGroupSize", m_RigidGroupSize);
    WriteAngle(store, "m_degreeRange", m_DegreeRange);
    WriteAngle(store, "m_AngleIncrement", m_AngleIncrement);
    WriteInt(store, "m_subPixel", m_SubPixel);
    WriteInt(store, "m_binningTemplate", m_BinningTemplate);
    WriteInt(store, "m_binningSearch", m_BinningSearch);
    WriteInt(store, "m_option1", m_Option1);
    WriteInt(store, "m_ExpandPixels", m_ExpandPixels);
}

// Covers the preferences alone; a changed m_SearchX, say 99, is still 99 afterwards.
void TrackingSettings::SetDefaults()
{
    m_PointsOperation = 0;
    m_TrackingNamePref = false;
    m_ImagesPref = 0;
    m_EnableHybridSource = false;
    m_EnableRotation = false;
    m_ApplyPreProcessing = false;
    m_UseMultiThreadTracking = true;
    m_UsePyramidTracking = false;
}

void TrackingSettings::Save(SettingsStore& store) const
{
    WriteInt(store, "m_PointsOperation", m_PointsOperation);
    WriteInt(store, "m_trackingNamePref", m_TrackingNamePref);
    WriteInt(store, "m_imagesPref", m_ImagesPref);
    WriteInt(store, "m_enableRotation", m_EnableRotation);
    WriteInt(store, "m_enableHybridSource", m_EnableHybridSource);
    WriteInt(store, "m_applyPreProcessing", m_ApplyPreProcessing);
    WriteInt(store, "m_useMultiThreadTracking", m_UseMultiThreadTracking);
    WriteInt(store, "m_usePyramidTracking", m_UsePyramidTracking);
}

} // namespace orbisk
