/*
 * Keeps a list of tracking sets in step with the document and runs the commands on the selected
 * one. Row 0 is "_None_", so a set's row is its document index plus 1. A new selection clears the
 * loaded results, reads the set's file into the document's record, loads the current image's
 * tracking and emits trackingSetSelected. Where the code moves the selection with signals blocked,
 * as in OnCreate and OnDelete, it has to carry out the clearing, loading and emitting itself.
 */
#include "quenmark/images/feature_tracking_tab.h"

#include "platform/ui_service.h"
#include "review/image_browser_rules.h"
#include "review/tracking_set_file.h"
#include "review/tree_image_document.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quenmark {

namespace {

const QString kNoSet = QStringLiteral("_None_");

// The display radios in their order, with the command of the settings button beside each.
struct DisplayChoice
{
    const char* text;
    // The object name of the settings button, by which UpdateEnabled finds it again through
    // Button.
    const char* settings;
    const char* tip;
    review::BrowserCommand command;
};
// The index here is also the radio's id in m_Radios and its row in the grid. The loops over the
// radios run from 0 to 2 and must grow with this table.
constexpr DisplayChoice kDisplayChoices[] = {
    {"Points (Grids)", "pointSettings", "Point Settings", review::BrowserCommand::DataPoints},
    {"Strains", "strainSettings", "Strain Settings", review::BrowserCommand::Strains},
    {"Displacements", "displaySettings", "Display Settings", review::BrowserCommand::Displacements},
};

} // namespace

FeatureTrackingTab::FeatureTrackingTab(review::TreeImageDocument& document, FeatureTrackingHost& host,
                                       orbisk::UiService& ui, QWidget* parent)
    : QWidget(parent), m_Document(document), m_Host(host), m_Ui(ui), m_Sets(new QListWidget(this)),
      m_Radios(new QButtonGroup(this)), m_Display(new QGroupBox(QStringLiteral("Display"), this))
{
    auto* commands = new QHBoxLayout;
    const std::pair<const char*, void (FeatureTrackingTab::*)()> kCommands[] = {
        {"Create", &FeatureTrackingTab::OnCreate},
        {"Edit", &FeatureTrackingTab::OnEdit},
        {"Delete", &FeatureTrackingTab::OnDelete},
        {"Export", &FeatureTrackingTab::OnExport},
    };
    // The text serves as the object name too, which is how the next loop finds the buttons to lay
    // out.
    for (const auto& [text, handler] : kCommands)
        connect(AddButton(text, text), &QPushButton::clicked, this, handler);
    for (const char* name : {"Create", "Edit", "Delete", "Export"})
        commands->addWidget(Button(name));

    auto* display = new QGridLayout(m_Display);
    for (int radio = 0; radio < 3; ++radio) {
        const DisplayChoice& choice = kDisplayChoices[radio];
        auto* button = new QRadioButton(QString::fromLatin1(choice.text), m_Display);
        m_Radios->addButton(button, radio);
        QPushButton* settings = AddButton(QStringLiteral("..."), choice.settings);
        settings->setToolTip(QString::fromLatin1(choice.tip));
        // The command is copied into the handler, so nothing refers to the loop's variables when
        // the click comes.
        connect(settings, &QPushButton::clicked, this, [this, command = choice.command] {
            m_Host.StopPlayback();
            m_Document.Run(command);
        });
        display->addWidget(button, radio, 0);
        display->addWidget(settings, radio, 1);
    }
    m_Radios->button(0)->setChecked(true);
    // idClicked reports the user's clicks and not setChecked, so code that checks a radio must set
    // the overlay kind itself.
    connect(m_Radios, &QButtonGroup::idClicked, this, &FeatureTrackingTab::OnDisplayRadio);
    QPushButton* select = AddButton(QStringLiteral("Select\nImages"), QStringLiteral("Select Images"));
    connect(select, &QPushButton::clicked, this, &FeatureTrackingTab::OnSelectImages);
    connect(m_Sets, &QListWidget::currentRowChanged, this, &FeatureTrackingTab::OnTrackingSetSelChange);

    auto* lower = new QHBoxLayout;
    lower->addWidget(m_Display, 1);
    lower->addWidget(select);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Sets, 1);
    layout->addLayout(commands);
    layout->addLayout(lower);
    UpdateEnabled();
}

QPushButton* FeatureTrackingTab::AddButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    return button;
}

QPushButton* FeatureTrackingTab::Button(const QString& name) const
{
    // The search is recursive, so it also finds the settings buttons, which the grid layout moves
    // into m_Display. An unknown name gives null, and UpdateEnabled uses the result unchecked: its
    // names must match those given to AddButton.
    return findChild<QPushButton*>(name);
}

void FeatureTrackingTab::FillTrackingSets()
{
    // Clearing and selecting would otherwise emit currentRowChanged and load tracking while the
    // list is half filled.
    const QSignalBlocker quiet(m_Sets);
    m_Sets->clear();
    m_Sets->addItem(kNoSet);
    for (const std::string& name : m_Document.GetTrackingSetNames())
        m_Sets->addItem(QString::fromStdString(name));
    m_Sets->setCurrentRow(0);
}

void FeatureTrackingTab::AddTrackingSet(const std::string& name)
{
    m_Sets->addItem(QString::fromStdString(name));
    // Signals are left on here, so OnTrackingSetSelChange reads the new set's file and shows its
    // result.
    m_Sets->setCurrentRow(m_Sets->count() - 1);
}

int FeatureTrackingTab::GetSelectedSetIndex() const
{
    // No selection is row -1, which is raised to 0 and so counts as "_None_". Rows -1 and 0 give
    // -1, row 3 gives 2.
    return std::max(m_Sets->currentRow(), 0) - 1;
}

std::string FeatureTrackingTab::GetSelectedSetName() const
{
    const QListWidgetItem* item = m_Sets->currentItem();
    return item ? item->text().toStdString() : std::string();
}

std::string FeatureTrackingTab::GetSelectedSetFilePath() const
{
    // The path is built from the entry's text whatever it is, so the caller checks first that a
    // real set is selected.
    return review::TrackingSetFilePath(m_Document.GetTestFolder(), m_Document.GetTrackingFolderName(),
                                       GetSelectedSetName());
}

void FeatureTrackingTab::EnableControls(bool enable)
{
    m_Enabled = enable;
    UpdateEnabled();
}

void FeatureTrackingTab::SetWebCamMode(bool webCam)
{
    m_WebCam = webCam;
    UpdateEnabled();
}

void FeatureTrackingTab::UpdateEnabled()
{
    const bool usable = m_Enabled && !m_WebCam;
    m_Sets->setEnabled(usable);
    // The editor and the settings open only where the program has them.
    for (const char* name : {"Create", "Edit"})
        Button(name)->setEnabled(usable && m_Document.CanOpenTrackingEditor());
    Button(QStringLiteral("Delete"))->setEnabled(usable);
    Button(QStringLiteral("Select Images"))->setEnabled(usable);
    for (int radio = 0; radio < 3; ++radio) {
        m_Radios->button(radio)->setEnabled(usable);
        Button(kDisplayChoices[radio].settings)
            ->setEnabled(usable && m_Document.CanRun(kDisplayChoices[radio].command));
    }
    // Export and the group keep their state, except on a web camera's test.
    m_Display->setEnabled(!m_WebCam);
    Button(QStringLiteral("Export"))
        ->setEnabled(!m_WebCam && m_Document.CanRun(review::BrowserCommand::ExportPoints));
}

void FeatureTrackingTab::ResetDisplay()
{
    m_Radios->button(0)->setChecked(true);
    // Checking the radio from code does not run OnDisplayRadio, so the overlay kind is set here to
    // match.
    m_Document.SetOverlayKind(0);
    m_Document.ClearTrackingLoaded();
    m_Host.ClearGridAndMeasurement();
}

void FeatureTrackingTab::SelectNoSet()
{
    const QSignalBlocker quiet(m_Sets);
    m_Sets->setCurrentRow(0);
}

void FeatureTrackingTab::OnCreate()
{
    m_Host.StopPlayback();
    ResetDisplay();
    // The selection moves silently, so the reload and the signal follow here, before the editor
    // opens.
    SelectNoSet();
    m_Document.LoadCurrentImageTracking();
    emit trackingSetSelected();
    m_Document.OpenTrackingEditor(false, {});
}

void FeatureTrackingTab::OnEdit()
{
    m_Host.StopPlayback();
    ResetDisplay();
    // With "_None_" selected, Edit stops playback and resets the display but opens no editor.
    if (GetSelectedSetIndex() >= 0)
        m_Document.OpenTrackingEditor(true, GetSelectedSetName());
}

void FeatureTrackingTab::OnDelete()
{
    m_Host.StopPlayback();
    // Read before the list changes, since taking the row out moves the current row.
    const int set = GetSelectedSetIndex();
    if (set < 0)
        return;
    if (m_Ui.MessageBox("Are you sure you want to Delete\nthis tracking set?", "", orbisk::MB_YESNO) !=
        orbisk::IDYES)
        return;
    {
        // Removing the current row selects a neighbour. Unblocked, that would load the neighbour's
        // file in the middle of the deletion.
        const QSignalBlocker quiet(m_Sets);
        // takeItem hands the item over to the caller, so it is deleted here. Set 2 is row 3, after
        // "_None_".
        delete m_Sets->takeItem(set + 1);
    }
    // The document deletes the folder of a plain set name only.
    m_Document.DeleteTrackingSet(set);
    SelectNoSet();
    // Stands in for OnTrackingSetSelChange, which the blocked signals kept from running.
    m_Document.ClearTrackingLoaded();
    m_Document.LoadCurrentImageTracking();
    emit trackingSetSelected();
}

void FeatureTrackingTab::OnDisplayRadio(int radio)
{
    m_Document.SetOverlayKind(review::OverlayKindOfRadio(radio));
}

void FeatureTrackingTab::OnSelectImages()
{
    const int set = GetSelectedSetIndex();
    if (set < 0)
        return;
    // The tree gets its selection before the view is refreshed.
    m_Host.ListImagesInTree(m_Document.GetTrackedImageIndices(set));
    m_Document.RefreshImageView();
}

void FeatureTrackingTab::OnExport()
{
    m_Document.Run(review::BrowserCommand::ExportPoints);
}

void FeatureTrackingTab::OnTrackingSetSelChange()
{
    // Cleared for "_None_" as well, so the results of the set shown before do not linger.
    m_Document.ClearTrackingLoaded();
    // "_None_" names no set file.
    if (GetSelectedSetIndex() >= 0)
        review::TrackingSetFileRead(GetSelectedSetFilePath(), m_Document.GetTrackingSetRecord());
    m_Document.LoadCurrentImageTracking();
    emit trackingSetSelected();
}

} // namespace quenmark
