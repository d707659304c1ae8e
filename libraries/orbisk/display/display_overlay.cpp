/*
 * Fills in the two overlay fields that come from the settings store; the rest keep the initial
 * values given in the struct.
 */
#include "display/display_overlay.h"

#include "display/display_settings_store.h"

namespace orbisk {

DisplayOverlay::DisplayOverlay() : DisplayOverlay(DisplaySettingsStore()) {}

DisplayOverlay::DisplayOverlay(const DisplaySettingsStore& settings)
{
    m_ResizeRect.m_Color = static_cast<ColorRef>(settings.ReadValue("ResizeRectColor", 13408074));
    m_ShowStrainControlMsg = settings.ReadValue("ShowStrainControlMsg", 1) != 0;
}

} // namespace orbisk
