/*
 * Loads the window's settings, passes them to the shared picture state and creates the widget from
 * them. Start takes the placement from the settings, so ReadSettings has to come first for stored
 * values to count.
 */
#include "orbisk-qt/image_window.h"

#include "images/image.h"
#include "orbisk-qt/window_sizing.h"

namespace orbisk {

ImageWindow::ImageWindow()
{
    m_Kind = DisplayImage;
    std::lock_guard lock(m_State->mutex);
    // Makes the state show its stored image, never a live frame.
    m_State->lastCapturedMode = true;
    m_State->fixedAspect = m_Settings.fixedAspectRatio;
}

void ImageWindow::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Settings.Read(in, id, token, m_SettingsFindings);
    m_Id = id;
    m_Key = static_cast<int32_t>(m_Settings.sourceKey);
    std::lock_guard lock(m_State->mutex);
    m_State->fixedAspect = m_Settings.fixedAspectRatio;
}

void ImageWindow::WriteSettings(std::ostream& out) const
{
    m_Settings.Write(out);
}

void ImageWindow::Start()
{
    WindowPlacement& p = m_Settings.placement;
    {
        std::lock_guard lock(m_State->mutex);
        const double aspect = m_State->Aspect();
        // The height is kept and the width follows from it; without a usable result the configured
        // width stays.
        if (m_Settings.fixedAspectRatio && aspect > 0)
            p.width = FixedAspectImageWidth(p.height, aspect).value_or(p.width);
        m_State->place = QRect(p.x, p.y, p.width, p.height);
    }
    CreateWidget(QString::fromStdString(p.name), nullptr);
}

} // namespace orbisk
