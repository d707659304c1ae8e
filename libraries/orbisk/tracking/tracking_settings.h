#pragma once

#include <cstdint>

namespace orbisk {

class SettingsStore;

// The user's tracking preferences and the search parameters that seed a new
// tracking set, kept in the profile section "TrackingSettings".
class TrackingSettings
{
public:
    static constexpr const char* kSection = "TrackingSettings";

    // Preferences.
    int32_t m_PointsOperation = 0; // 0 "Select", 1 "Add"
    bool m_TrackingNamePref = false;
    int32_t m_ImagesPref = 0;
    bool m_EnableHybridSource = false;
    bool m_EnableRotation = false;
    bool m_ApplyPreProcessing = false;
    bool m_UseMultiThreadTracking = true;
    bool m_UsePyramidTracking = false;
    // Search parameters.
    int32_t m_SearchX = 25;
    int32_t m_SearchY = 13;
    int32_t m_SourceX = 31;
    int32_t m_SourceY = 31;
    int32_t m_TemplateFrom = 0;
    int32_t m_SearchCenterAt = 0;
    bool m_UseDeformableTemplates = true;
    int32_t m_HybridEvery = 10;
    bool m_TrackSpecial = false;
    int32_t m_RigidGroupSize = 4;
    double m_DegreeRange = 6.0;
    double m_AngleIncrement = 1.0;
    bool m_SubPixel = false;
    int32_t m_BinningTemplate = 1;
    int32_t m_BinningSearch = 1;
    bool m_Option1 = false; // track group points independently
    int32_t m_ExpandPixels = 0;

    // Reads the preferences, then the search parameters; missing keys keep the defaults above.
    explicit TrackingSettings(const SettingsStore& store);

    void LoadSearchParameters(const SettingsStore& store);
    // The built-in search defaults (the search region 13 wide, 25 high); the profile is not written.
    void ResetSearchParameters();
    void SaveSearchParameters(SettingsStore& store) const;
    void SetDefaults();
    void Save(SettingsStore& store) const;
};

} // namespace orbisk
