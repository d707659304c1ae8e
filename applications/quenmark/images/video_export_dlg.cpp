/*
 * Collects the choices for a video export and starts it. The constructor builds the widgets, fills
 * them from the last settings and the services, and lists the selected images. The list widget
 * only mirrors m_Names: each list button changes m_Names and then redraws through ShowList. On OK,
 * accept puts the raw input into a form and has it checked; only a passed check overwrites the
 * caller's settings, after which the export callback runs and the dialog closes.
 */
#include "quenmark/images/video_export_dlg.h"

#include "controls/veltrane_button.h"
#include "platform/number_text.h"
#include "quenmark/core/export_naming.h"
#include "quenmark/core/video_export_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quenmark {

// `settings` is held by reference and written on OK, so it must outlive the dialog. The widgets
// are created without a parent and get one when the layouts holding them are installed.
VideoExportDlg::VideoExportDlg(VideoExportSettings& settings, VideoExportServices services, QWidget* parent)
    : controls::VeltraneColoredDialog(parent), m_Settings(settings), m_Services(std::move(services)),
      m_List(new QListWidget), m_Add(new controls::CVeltraneButton(QStringLiteral("Add"))),
      m_Delete(new controls::CVeltraneButton(QStringLiteral("Delete"))),
      m_Clear(new controls::CVeltraneButton(QStringLiteral("Clear"))), m_FrameRate(new QLineEdit),
      m_ImageSize(new QComboBox), m_ImageSourceLabel(new QLabel(QStringLiteral("Image Types"))),
      m_ImageSource(new QComboBox), m_ShowGraph(new QCheckBox(QStringLiteral("Show Graph In Video"))),
      m_Color(new QRadioButton(QStringLiteral("Color"))),
      m_Grayscale(new QRadioButton(QStringLiteral("Grayscale"))), m_Path(new QLineEdit),
      m_Browse(new controls::CVeltraneButton(QStringLiteral("Browse"))),
      m_Ok(new controls::CVeltraneButton(QStringLiteral("OK")))
{
    setWindowTitle(QStringLiteral("Export Video (MP4)"));
    m_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* listGroup = new QGroupBox(QStringLiteral("Image List"));
    auto* listButtons = new QVBoxLayout;
    for (QPushButton* button : {m_Add, m_Delete, m_Clear}) {
        // Buttons in a dialog are auto-default unless told otherwise and would take the Enter key
        // when focused; turning this off leaves OK as the default button.
        button->setAutoDefault(false);
        listButtons->addWidget(button);
    }
    listButtons->addStretch();
    auto* listLayout = new QHBoxLayout(listGroup);
    listLayout->addWidget(m_List, 1);
    listLayout->addLayout(listButtons);

    m_ImageSize->addItems(
        {QStringLiteral("100%"), QStringLiteral("50%"), QStringLiteral("33%"), QStringLiteral("25%")});
    // The order matters: the row number is set from the cast enum value below and is stored on OK,
    // so Primary is 0, Auxiliary 1 and Both 2.
    m_ImageSource->addItems({QStringLiteral("Primary"), QStringLiteral("Auxiliary"), QStringLiteral("Both")});
    auto* settingsGroup = new QGroupBox(QStringLiteral("Settings"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Frame Rate"), m_FrameRate);
    fields->addRow(QStringLiteral("Image Size"), m_ImageSize);
    fields->addRow(m_ImageSourceLabel, m_ImageSource);
    auto* colours = new QButtonGroup(this);
    colours->addButton(m_Grayscale);
    colours->addButton(m_Color);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_Color);
    colourRow->addWidget(m_Grayscale);
    auto* settingsLayout = new QVBoxLayout(settingsGroup);
    settingsLayout->addLayout(fields);
    settingsLayout->addWidget(m_ShowGraph);
    settingsLayout->addLayout(colourRow);
    settingsLayout->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(listGroup, 2);
    top->addWidget(settingsGroup, 1);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_Path, 1);
    m_Browse->setAutoDefault(false);
    pathRow->addWidget(m_Browse);

    auto* cancel = new controls::CVeltraneButton(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    m_Ok->setDefault(true);
    auto* endButtons = new QHBoxLayout;
    endButtons->addStretch();
    endButtons->addWidget(m_Ok);
    endButtons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Export Directory")));
    layout->addLayout(pathRow);
    layout->addLayout(endButtons);

    connect(m_Add, &QPushButton::clicked, this, &VideoExportDlg::OnAdd);
    connect(m_Delete, &QPushButton::clicked, this, &VideoExportDlg::OnDelete);
    connect(m_Clear, &QPushButton::clicked, this, &VideoExportDlg::OnClear);
    connect(m_Browse, &QPushButton::clicked, this, &VideoExportDlg::OnBrowse);
    connect(m_Ok, &QPushButton::clicked, this, &VideoExportDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &VideoExportDlg::reject);

    // The frame rate and colour carry over from the last export; the rest starts afresh.
    m_FrameRate->setText(QString::fromStdString(orbisk::FormatInt(m_Settings.m_FrameRate)));
    (m_Settings.m_Colour != 0 ? m_Color : m_Grayscale)->setChecked(true);
    const VideoImageSourceChoice source =
        ChooseVideoImageSource(m_Services.hasAuxiliaryImages, m_Services.layoutCode);
    // Set even when the box is about to be hidden, because accept reads its index either way. A
    // layout can thus settle on Auxiliary without offering the choice.
    m_ImageSource->setCurrentIndex(static_cast<int>(source.selected));
    m_ImageSourceLabel->setVisible(source.shown);
    m_ImageSource->setVisible(source.shown);
    // The number follows the files already there: with Movie3.mp4 in the folder the proposal is
    // Movie4.mp4.
    m_Path->setText(QString::fromStdString(
        UniqueNumberedFileName(m_Services.testFolder, kVideoBaseName, kVideoExtension).string()));
    m_Path->setFocus();
    // Puts the cursor at the end without selecting the text, so typing adds to the path instead of
    // replacing it.
    m_Path->end(false);
    OnAdd();
}

// Rebuilds all rows in the order of m_Names, so that a row number is also an index into m_Names,
// which OnDelete relies on. Any selection in the list is lost.
void VideoExportDlg::ShowList()
{
    m_List->clear();
    for (const std::string& name : m_Names.Names())
        m_List->addItem(QString::fromStdString(name));
}

void VideoExportDlg::OnAdd()
{
    // The callback may be empty; the list is then just redrawn. It is asked afresh on each Add, so
    // it sees the current selection of the image view.
    if (m_Services.selectedImages)
        m_Names.Add(m_Services.selectedImages());
    ShowList();
}

void VideoExportDlg::OnDelete()
{
    // The rows are collected before anything is removed, since they refer to the list as it is
    // displayed now. With nothing selected the list stays the same.
    std::vector<int> rows;
    for (const QModelIndex& index : m_List->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    m_Names.Remove(rows);
    ShowList();
}

void VideoExportDlg::OnClear()
{
    m_Names.Clear();
    ShowList();
}

void VideoExportDlg::OnBrowse()
{
    // The chooser starts from the test folder and the base name, not from what has been typed into
    // the path field.
    const std::filesystem::path chosen =
        ChooseSavePath(m_Services.chooser, m_Services.testFolder, kVideoBaseName, kVideoExtension,
                       "Set Video Output Location");
    // An empty path means that nothing was chosen, and the field keeps its text.
    if (!chosen.empty())
        m_Path->setText(QString::fromStdString(chosen.string()));
}

// Nothing is stored until the whole form has passed, so a refusal leaves both the dialog and the
// caller's settings as they were.
void VideoExportDlg::accept()
{
    VideoExportForm form;
    form.outputPath = m_Path->text().toStdString();
    form.imageNames = m_Names.Names();
    form.frameRate = m_FrameRate->text().toStdString();
    // Passed on as the displayed text; "33%" ends up as a scale of 0.33.
    form.imageSize = m_ImageSize->currentText().toStdString();
    form.colour = m_Color->isChecked() ? 1 : 0;
    form.imageSource = m_ImageSource->currentIndex();
    form.showGraph = m_ShowGraph->isChecked();
    const std::optional<VideoExportSettings> settings = CheckVideoExport(form, m_Services.ui);
    if (!settings)
        return;
    // Must come before the export callback, which takes no arguments and works from the stored
    // settings.
    m_Settings = *settings;
    // The check can complete the path, for example "clip" to "clip.mp4", and the field then shows
    // the name really used.
    m_Path->setText(QString::fromStdString(m_Settings.m_OutputPath));
    if (m_Services.exportVideo)
        m_Services.exportVideo();
    QDialog::accept();
}

} // namespace quenmark
