#pragma once

#include "controls/veltrane_colored_dialog.h"
#include "quenmark/core/chart_filter.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace quenmark {

// "Line Settings": colour, width and style of a chart-filter row's line. It
// edits a copy; GetSettings holds it after OK.
class LineSettingsDialog final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    LineSettingsDialog(const LineSettings& settings, orbisk::UiService& ui, QWidget* parent = nullptr);

    const LineSettings& GetSettings() const { return m_Settings; }
    // The colour the colour button shows (it opens the colour dialog when clicked).
    void SetColour(ColorRef colour);
    ColorRef GetColour() const { return m_Colour; }
    void accept() override;

    QPushButton* m_ColourButton;
    QLineEdit* m_Width;
    QComboBox* m_Style;

private:
    void ChooseColour();

    LineSettings m_Settings;
    ColorRef m_Colour = 0;
    orbisk::UiService& m_Ui;
};

} // namespace quenmark
