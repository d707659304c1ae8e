/*
 * Turns the pixel distance between the two display markers into a scale and writes it to the
 * controller, then to the log. Apply runs Calculate, asks about a log changed elsewhere, and only
 * then starts the write on m_Task's worker; the status follows when that call has returned. Values
 * shown may be per mm while the controller takes pixels per um, so the factor 1000 is applied on
 * reading and undone on writing.
 */
#include "brascot/core/image_scale_model.h"

#include "collections/display.h"
#include "controls/core/image_scale_log.h"
#include "devices/axis_unit_code.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/ui_service.h"

#include <cmath>

namespace brascot {
namespace {

double RoundTo5Decimals(double value)
{
    return std::round(value * 100000.0) / 100000.0;
}

} // namespace

ImageScaleModel::ImageScaleModel(controls::SharedLogEdit log, std::function<std::string(float scale)> saveLog,
                                 orbisk::vtGen2* controller, orbisk::Display* display, orbisk::UiService& ui,
                                 DeferredCalls& timers)
    : m_Log(std::move(log)), m_SaveLog(std::move(saveLog)), m_Controller(controller), m_Display(display),
      m_Ui(ui), m_Task(controller, timers)
{
    if (m_Controller != nullptr) {
        m_Millimetres =
            !m_Controller->m_Axes.empty() &&
            orbisk::HasAxisUnit(m_Controller->m_Axes[0].positionUnitMask, orbisk::kUnitMillimetre);
        m_Previous = RoundTo5Decimals(m_Controller->GetImageScale() * (m_Millimetres ? 1000.0 : 1.0));
    }
    if (m_Display == nullptr)
        return;
    m_SavedOverlay = m_Display->Overlay();
    m_Display->ChangeOverlay([](orbisk::DisplayOverlay& overlay) {
        overlay.m_ShowMarker1 = true;
        overlay.m_ShowMarker2 = true;
        overlay.m_ShowBox = false;
        overlay.m_ShowCornerBox = false;
        overlay.m_ShowResizeRect = false;
    });
    // The cross-hairs follow the mouse only while the window takes it.
    m_SavedMouse = m_Display->SetMouseOverlays(true);
}

ImageScaleModel::~ImageScaleModel()
{
    if (m_Display == nullptr)
        return;
    // Only the five flags set by the constructor go back; other overlay fields, such as the marker
    // positions, keep their present values.
    m_Display->ChangeOverlay([saved = m_SavedOverlay](orbisk::DisplayOverlay& overlay) {
        overlay.m_ShowMarker1 = saved.m_ShowMarker1;
        overlay.m_ShowMarker2 = saved.m_ShowMarker2;
        overlay.m_ShowBox = saved.m_ShowBox;
        overlay.m_ShowCornerBox = saved.m_ShowCornerBox;
        overlay.m_ShowResizeRect = saved.m_ShowResizeRect;
    });
    if (m_SavedMouse)
        m_Display->SetMouseOverlays(*m_SavedMouse);
}

bool ImageScaleModel::Calculate(double distance)
{
    if (m_Display == nullptr)
        return false;
    const orbisk::DisplayOverlay overlay = m_Display->Overlay();
    const double pixels = std::hypot(static_cast<double>(overlay.m_Marker1X) - overlay.m_Marker2X,
                                     static_cast<double>(overlay.m_Marker1Y) - overlay.m_Marker2Y);
    // Markers at (100, 100) and (400, 500) are 500 pixels apart; over a distance of 2 that gives
    // 250. A distance of 0 divides to infinity or NaN, which the test below refuses before
    // m_Calculated is touched.
    const double value = RoundTo5Decimals(pixels / distance);
    // A scale below zero or without end would reach the controller's memory.
    if (!(distance > 0.0) || !std::isfinite(value)) {
        m_Ui.MessageBox("Error: Distance must be greater than 0", "", orbisk::MB_ICONERROR);
        return false;
    }
    m_Calculated = value;
    return true;
}

void ImageScaleModel::Apply(double distance, std::function<void()> changed)
{
    if (m_Controller == nullptr || IsBusy() || !Calculate(distance))
        return;
    const auto scale = static_cast<float>(m_Millimetres ? m_Calculated / 1000.0 : m_Calculated);
    // A tiny quotient ends here too: 1 pixel over 1000000 rounds to 0 at 5 decimals.
    if (!(scale > 0.0f)) {
        // Both cross-hairs on one pixel: no scale to store.
        m_Status = "Failed.";
        if (changed)
            changed();
        return;
    }
    const std::string reading = controls::ImageScaleLogReading(scale);
    if (!m_Log.MayReplace(reading, m_Ui))
        return;
    m_Task.Start([controller = m_Controller, scale] { return controller->SetImageScale(scale); },
                 [this, scale, reading, changed = std::move(changed)](std::optional<int> result) {
                     // An empty result, when the loop did not hold, is unequal to 0 and counts as
                     // failed.
                     const bool stored = result == 0;
                     // The log is written only after the controller took the scale. Without a save
                     // function the text stays empty and the status rests on the controller alone.
                     const std::string unlogged = stored && m_SaveLog ? m_SaveLog(scale) : std::string();
                     // The next Apply compares with the scale written now.
                     if (stored && m_SaveLog && unlogged.empty())
                         m_Log.Replaced(reading);
                     m_Status = !stored ? "Failed." : unlogged.empty() ? "Success." : "Log not written.";
                     if (changed)
                         changed();
                     if (!unlogged.empty())
                         m_Ui.MessageBox(unlogged, "", orbisk::MB_ICONERROR);
                 });
}

} // namespace brascot
