/*
 * Holds two small dialogs around tracking settings. The first lists the stored sets in a template
 * folder and keeps the name the user accepts, from which ChosenFile finds the file afterwards; it
 * does not read the settings itself. The second shows a settings object in check boxes and radio
 * buttons, copies them back into that object when accepted and saves it to the profile. Both do
 * their work in an override of accept, to which their buttons are connected.
 */
#include "review/ui/tracking_template_dialogs.h"

#include "platform/settings_store.h"
#include "platform/ui_service.h"
#include "review/folder_files.h"
#include "tracking/tracking_settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace review {

// Fills the list once, as the dialog is built, so files added to the folder later do not show up
// in it. The UI service is kept by reference and must outlive the dialog.
CLoadTrackingFromTemplate::CLoadTrackingFromTemplate(const std::filesystem::path& templateDir,
                                                     const std::string& subFolder, orbisk::UiService& ui,
                                                     QWidget* parent)
    : QDialog(parent), m_Ui(ui), m_Folder(templateDir / subFolder), m_List(new QListWidget(this))
{
    setWindowTitle("Load Tracking Settings From Template");
    auto* folder = new QLineEdit(QString::fromStdString(m_Folder.string()), this);
    folder->setObjectName("templateDirectory");
    folder->setReadOnly(true);
    // The folder shows whole unless it lies very deep.
    const QFontMetrics metrics = folder->fontMetrics();
    // The 16 pixels leave room around the text, and 80 average characters are the upper limit.
    // With characters 7 pixels wide, a path of 300 pixels asks for 316, while one of 900 is held
    // to 560 and scrolls within the field.
    folder->setMinimumWidth(
        std::min(metrics.horizontalAdvance(folder->text()) + 16, metrics.averageCharWidth() * 80));
    m_List->setObjectName("templates");
    for (const std::string& name : ListTrackingTemplates(m_Folder))
        m_List->addItem(QString::fromStdString(name));
    auto* buttons = new QDialogButtonBox(this);
    // The accept role is what makes a click on this button emit accepted; the object name lets the
    // button be found from outside.
    buttons->addButton("Load", QDialogButtonBox::AcceptRole)->setObjectName("load");
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLoadTrackingFromTemplate::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLoadTrackingFromTemplate::reject);
    // A double click loads the set it names.
    connect(m_List, &QListWidget::itemDoubleClicked, this, &CLoadTrackingFromTemplate::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Template Directory", this));
    layout->addWidget(folder);
    layout->addWidget(new QLabel("Select Template", this));
    layout->addWidget(m_List);
    layout->addWidget(buttons);
}

// Empty until a set has been accepted, so a caller can tell a cancelled dialog by it. The list
// shows names without their extension, which is put back here: "Grid" is looked up as "Grid.trk".
std::filesystem::path CLoadTrackingFromTemplate::ChosenFile() const
{
    // The file may end in ".TRK": the list takes any case.
    return m_Chosen.empty() ? std::filesystem::path() : FindFileNoCase(m_Folder, m_Chosen + ".trk");
}

void CLoadTrackingFromTemplate::accept()
{
    const QListWidgetItem* selected = m_List->currentItem();
    // A list can have a current item that is not selected, for example after the selection was
    // cleared, so both are checked. Without a choice the dialog stays open and m_Chosen keeps its
    // value.
    if (!selected || !selected->isSelected()) {
        m_Ui.MessageBox(kSelectATemplate, "", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        return;
    }
    // Stored before the base class closes the dialog, so that whoever reacts to the closing can
    // already ask for the file.
    m_Chosen = selected->text().toStdString();
    QDialog::accept();
}

namespace {

// Adding a widget to the layout makes the group box its parent. Hiding a group thus hides its
// widgets, and radio buttons exclude only those in the same group.
QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> widgets, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return group;
}

} // namespace

// The buttons are created as children of the dialog and move into their groups below. Until then
// all four radio buttons are siblings and would exclude one another, so the values are shown only
// after the groups exist. Settings and profile are kept by reference and must outlive the dialog.
CAdvancedTrackingSettingsDlg::CAdvancedTrackingSettingsDlg(orbisk::TrackingSettings& settings,
                                                           orbisk::SettingsStore& profile, QWidget* parent)
    : QDialog(parent), m_Settings(settings), m_Profile(profile), m_NameBlank(new QRadioButton("Blank", this)),
      m_NameFromFolder(new QRadioButton("From Folder Name", this)),
      m_AutoSelectImages(new QCheckBox("Auto Select All Images", this)),
      m_Select(new QRadioButton("Select", this)), m_Add(new QRadioButton("Add", this)),
      m_Rotation(new QCheckBox("Enable", this)), m_Hybrid(new QCheckBox("Enable", this)),
      m_PreProcessing(new QCheckBox("Windowed Hist. Eq.", this)),
      m_MultiThread(new QCheckBox("Use Multithreading", this)),
      m_Pyramid(new QCheckBox("Use Pyramiding", this))
{
    setWindowTitle("Advanced Tracking Settings");
    auto* reset = new QPushButton("Reset Defaults", this);
    connect(reset, &QPushButton::clicked, this, &CAdvancedTrackingSettingsDlg::ResetDefaults);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Set As Default", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAdvancedTrackingSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAdvancedTrackingSettingsDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group("Default Tracking Name", {m_NameBlank, m_NameFromFolder}, this));
    layout->addWidget(Group("Images Preferences", {m_AutoSelectImages}, this));
    layout->addWidget(Group("Default Points Button", {m_Select, m_Add}, this));
    // These pass through unchanged: their groups are not offered.
    Group("Rotation Tracking", {m_Rotation}, this)->hide();
    Group("Source Template From Hybrid", {m_Hybrid}, this)->hide();
    // Disabled for the user only: Show still sets the box and accept still reads it.
    m_AutoSelectImages->setEnabled(false);
    layout->addWidget(Group("Apply Image Pre-Processing", {m_PreProcessing}, this));
    layout->addWidget(Group("Algorithm", {m_MultiThread, m_Pyramid}, this));
    layout->addWidget(reset);
    layout->addWidget(buttons);
    // Comes last, when each pair of radio buttons has a group of its own.
    Show(settings);
}

// Checking one radio button clears the other of its pair, so only the wanted one is set. A points
// operation other than 1 shows as Select.
void CAdvancedTrackingSettingsDlg::Show(const orbisk::TrackingSettings& values)
{
    (values.m_TrackingNamePref ? m_NameFromFolder : m_NameBlank)->setChecked(true);
    m_AutoSelectImages->setChecked(values.m_ImagesPref != 0);
    (values.m_PointsOperation == 1 ? m_Add : m_Select)->setChecked(true);
    m_Rotation->setChecked(values.m_EnableRotation);
    m_Hybrid->setChecked(values.m_EnableHybridSource);
    m_PreProcessing->setChecked(values.m_ApplyPreProcessing);
    m_MultiThread->setChecked(values.m_UseMultiThreadTracking);
    m_Pyramid->setChecked(values.m_UsePyramidTracking);
}

void CAdvancedTrackingSettingsDlg::ResetDefaults()
{
    m_Settings.SetDefaults();
    Show(m_Settings);
}

// Copies back the hidden and disabled boxes too, which is how their values survive. All fields are
// set before Save, which writes the settings object and not the widgets.
void CAdvancedTrackingSettingsDlg::accept()
{
    m_Settings.m_TrackingNamePref = m_NameFromFolder->isChecked();
    m_Settings.m_ImagesPref = m_AutoSelectImages->isChecked() ? 1 : 0;
    m_Settings.m_PointsOperation = m_Add->isChecked() ? 1 : 0;
    m_Settings.m_EnableRotation = m_Rotation->isChecked();
    m_Settings.m_EnableHybridSource = m_Hybrid->isChecked();
    m_Settings.m_ApplyPreProcessing = m_PreProcessing->isChecked();
    m_Settings.m_UseMultiThreadTracking = m_MultiThread->isChecked();
    m_Settings.m_UsePyramidTracking = m_Pyramid->isChecked();
    m_Settings.Save(m_Profile);
    QDialog::accept();
}

} // namespace review
