#pragma once

#include "review/ui/colour_choice.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QCheckBox;
class QSpinBox;

namespace orbisk {
class CImageViewSettings;
class SettingsStore;
} // namespace orbisk

namespace review {

// "Tracking Display Settings": how tracked points, grid lines and their id
// numbers are drawn over review images. Apply and OK store the values into
// the settings and the profile; Apply also tells the owner to redraw. Cancel
// keeps what an earlier Apply stored.
class CTrackingDisplaySettingsDlg : public QDialog
{
    Q_OBJECT
public:
    // The control program labels the point size "Radius (pixels)", the
    // analysis program "Diameter (pixels)"; both edit the vertex radius.
    CTrackingDisplaySettingsDlg(orbisk::CImageViewSettings& settings, orbisk::SettingsStore& profile,
                                QWidget* parent = nullptr, const QString& pointSizeLabel = "Radius (pixels)");

    void SetChooseColor(ChooseColor choose) { m_ChooseColor = std::move(choose); }
    // Called after Apply: the owner redraws the image view.
    void SetOnApplied(std::function<void()> applied) { m_Applied = std::move(applied); }

    // Reads the fields into the settings and writes them to the profile.
    void ApplyAndSave();
    void accept() override;

    QSpinBox* VertexRadius() const { return m_VertexRadius; }
    QSpinBox* LineWidth() const { return m_LineWidth; }
    QCheckBox* ShowNodeIds() const { return m_ShowNodeIds; }

private:
    orbisk::CImageViewSettings& m_Settings;
    orbisk::SettingsStore& m_Profile;
    ChooseColor m_ChooseColor;
    std::function<void()> m_Applied;
    QColor m_LineColor;
    QColor m_VertexColor;
    QColor m_NodeTextColor;
    QColor m_PolygonTextColor;
    QSpinBox* m_VertexRadius;
    QSpinBox* m_NodeTextSize;
    QCheckBox* m_ShowNodeIds;
    QSpinBox* m_LineWidth;
    QSpinBox* m_PolygonTextSize;
    QCheckBox* m_ShowPolygonIds;
};

} // namespace review
