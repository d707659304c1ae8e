/*
 * Edits a line's colour, width and style in widgets while the record passed in stays unchanged in
 * m_Settings. On OK the widgets' contents go through ValidateLineSettings, and only a record that
 * comes back replaces m_Settings. The colour is held in m_Colour until then, as the button shows
 * no more than a swatch of it.
 */
#include "quenmark/data/line_settings_dialog.h"

#include "orbisk-qt/image_painter.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"
#include "quenmark/core/graph_settings_forms.h"
#include "quenmark/data/data_look.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace quenmark {

LineSettingsDialog::LineSettingsDialog(const LineSettings& settings, orbisk::UiService& ui, QWidget* parent)
    : controls::VeltraneColoredDialog(parent), m_ColourButton(new QPushButton(this)),
      m_Width(new QLineEdit(this)), m_Style(new QComboBox(this)), m_Settings(settings), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Line Settings"));
    ApplyDataLook(*this);
    for (const std::string& name : LineStyleNames())
        m_Style->addItem(QString::fromStdString(name));
    // A style outside the list selects nothing instead of a wrong entry; OK is then refused until
    // the user picks one.
    m_Style->setCurrentIndex(settings.style >= 0 && settings.style < m_Style->count() ? settings.style : -1);
    m_Width->setText(QString::fromStdString(orbisk::FormatInt(settings.width)));
    SetColour(settings.colour);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Line Colour"), m_ColourButton);
    layout->addRow(QStringLiteral("Line Width"), m_Width);
    layout->addRow(QStringLiteral("Line Style"), m_Style);
    layout->addRow(buttons);
    connect(m_ColourButton, &QPushButton::clicked, this, &LineSettingsDialog::ChooseColour);
    connect(buttons, &QDialogButtonBox::accepted, this, &LineSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LineSettingsDialog::reject);
}

// Keeps the pending colour and the button's swatch in step. GetSettings does not see the colour
// until OK succeeds.
void LineSettingsDialog::SetColour(ColorRef colour)
{
    m_Colour = colour;
    QPixmap swatch(40, 14);
    swatch.fill(orbisk::ToQColor(colour));
    m_ColourButton->setIcon(QIcon(swatch));
    m_ColourButton->setIconSize(swatch.size());
}

void LineSettingsDialog::ChooseColour()
{
    const QColor chosen = QColorDialog::getColor(orbisk::ToQColor(m_Colour), this);
    // Cancelling the colour dialog gives an invalid colour, which leaves the current one in place.
    if (chosen.isValid())
        SetColour(Rgb(chosen.red(), chosen.green(), chosen.blue()));
}

void LineSettingsDialog::accept()
{
    const FormResult<LineSettings> result =
        ValidateLineSettings(m_Settings, m_Colour, m_Style->currentIndex(), m_Width->text().toStdString());
    // Returning without QDialog::accept() keeps the dialog open with the user's entries, so the
    // bad field can be corrected.
    if (!result.record) {
        m_Ui.MessageBox(result.message, "", orbisk::MB_OK);
        return;
    }
    m_Settings = *result.record;
    QDialog::accept();
}

} // namespace quenmark
