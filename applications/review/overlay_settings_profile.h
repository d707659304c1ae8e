#pragma once

namespace orbisk {
class CImageViewSettings;
class SettingsStore;
} // namespace orbisk

namespace review {

// Writes what "Tracking Display Settings" edits to the profile, under the
// members' keys: line colour and width, vertex radius and colour, the node
// and polygon id texts' sizes and colours, and whether the ids are shown.
void WriteTrackingDisplaySettings(const orbisk::CImageViewSettings& settings, orbisk::SettingsStore& profile);

// Writes what "Tracking Strain Settings" edits to the profile: the ellipse
// scale factor and the contour limits as "%f" texts, the colour band cut to
// whole numbers, the rest as whole numbers and flags.
void WriteStrainSettings(const orbisk::CImageViewSettings& settings, orbisk::SettingsStore& profile);

} // namespace review
