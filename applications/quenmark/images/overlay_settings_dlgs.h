/*
 * Declares three dialogs of one shape: a constructor that takes the current record, an accept that
 * validates, and GetSettings to read the outcome. The input widgets are public so that tests can
 * drive them directly, while the record and the pending colours stay private and reach the caller
 * only through a valid OK.
 */
#pragma once

#include "controls/veltrane_colored_dialog.h"
#include "quenmark/core/overlay_settings.h"
#include "review/ui/colour_choice.h"

#include <QColor>

class QComboBox;
class QCheckBox;
class QLineEdit;

namespace controls {
class CColorButton;
}
namespace orbisk {
class UiService;
}

// The settings dialogs of the image window's overlays. Each edits a copy of
// its record: GetSettings holds the accepted values after OK, and the caller
// applies them; Cancel changes nothing. A value refused on OK is told and the
// dialog stays open with the user's input.
namespace quenmark {

class ControlPointsSettingsDlg final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    // The settings are copied, but `ui` is kept by reference and must outlive the dialog. An empty
    // `choose` selects the standard colour dialog.
    ControlPointsSettingsDlg(const overlay::ControlPointSettings& settings, orbisk::UiService& ui,
                             QWidget* parent = nullptr, review::ChooseColor choose = {});
    // Gives the opening values until an OK succeeds. The reference points into the dialog, so copy
    // the record if it is needed after the dialog is gone.
    const overlay::ControlPointSettings& GetSettings() const { return m_Settings; }
    void accept() override;

    // The widgets are created with this dialog as parent, and Qt deletes them with it; callers
    // must not.
    controls::CColorButton* m_PointColourButton;
    QLineEdit* m_LineWidth;
    QLineEdit* m_Radius;
    QComboBox* m_PointType;
    QCheckBox* m_ShowText;
    QLineEdit* m_FontSize;
    controls::CColorButton* m_TextColourButton;

private:
    overlay::ControlPointSettings m_Settings;
    orbisk::UiService& m_Ui;
    review::ChooseColor m_Choose;
    // The colours as picked so far. They enter m_Settings only when the whole form is valid.
    QColor m_PointColour;
    QColor m_TextColour;
};

class GridSettingsDlg final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    GridSettingsDlg(const overlay::GridSettings& settings, orbisk::UiService& ui, QWidget* parent = nullptr,
                    review::ChooseColor choose = {});
    const overlay::GridSettings& GetSettings() const { return m_Settings; }
    void accept() override;

    controls::CColorButton* m_LineColourButton;
    QLineEdit* m_LineWidth;
    QLineEdit* m_Spacing;

private:
    // Replaced as a whole by a valid OK, never field by field.
    overlay::GridSettings m_Settings;
    orbisk::UiService& m_Ui;
    review::ChooseColor m_Choose;
    QColor m_LineColour;
};

class ScaleBarSettingsDlg final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    ScaleBarSettingsDlg(const overlay::ScaleBarSettings& settings, orbisk::UiService& ui,
                        QWidget* parent = nullptr, review::ChooseColor choose = {});
    const overlay::ScaleBarSettings& GetSettings() const { return m_Settings; }
    void accept() override;

    controls::CColorButton* m_BarColourButton;
    QLineEdit* m_Length;
    QLineEdit* m_BarWidth;
    QComboBox* m_Location;
    controls::CColorButton* m_TextColourButton;

private:
    // Also an input to the validation on OK, which takes from it a position that the location list
    // cannot show.
    overlay::ScaleBarSettings m_Settings;
    orbisk::UiService& m_Ui;
    review::ChooseColor m_Choose;
    QColor m_BarColour;
    QColor m_TextColour;
};

} // namespace quenmark
