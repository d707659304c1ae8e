/*
 * Runs the tracking editor as a view over m_Model, which holds the field values and does the work.
 * Most actions follow one cycle: ReadFields copies the widgets into the model, the model acts, and
 * ShowFields copies the result back and ends in ApplyControls, which sets what is visible and
 * enabled. Skipping the read would let ShowFields overwrite what the user has typed. Starting a
 * run hides the editor and passes prepared data to the busy runner; success closes the editor,
 * while failure or cancelling shows it again.
 */
#include "review/ui/tracking_dlg.h"

#include "review/object_data.h"
#include "review/tracking_runner.h"
#include "review/ui/create_grid_dlg.h"
#include "review/ui/tracking_template_dialogs.h"

#include "controls/flow_layout.h"
#include "controls/scrolled_page.h"
#include "controls/wrap_row_layout.h"
#include "orbisk-qt/window_placement.h"
#include "platform/busy_runner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <memory>

namespace review {

namespace {

QSpinBox* CountField(QWidget* parent, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    // A QSpinBox stops at 99 unless told otherwise. Without this range a stored 640 would be shown
    // as 99, and the next ReadFields would write 99 into the model.
    box->setRange(0, INT_MAX);
    return box;
}

QDoubleSpinBox* AngleField(QWidget* parent, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 360);
    // The box rounds to its decimals, so a stored 0.12345 becomes 0.123 on display and is read
    // back as 0.123.
    box->setDecimals(3);
    return box;
}

// Button ids are the positions in texts, starting at 0, and these ids are what the model's fields
// hold. Reordering or inserting a text therefore changes the meaning of existing values.
QButtonGroup* RadioGroup(QWidget* parent, QLayout* layout, std::initializer_list<const char*> texts)
{
    auto* group = new QButtonGroup(parent);
    int id = 0;
    for (const char* text : texts) {
        auto* radio = new QRadioButton(text, parent);
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return group;
}

// A value no button stands for (a hand-edited set file) checks the first.
void Check(QButtonGroup& group, int id)
{
    // button() returns null for an unknown id, such as 7 in a group of three, and button 0 is used
    // instead, so the group must not be empty. setChecked does not emit idClicked, so showing a
    // value does not start the click handlers.
    QAbstractButton* button = group.button(id);
    (button ? button : group.button(0))->setChecked(true);
}

QStringList ToQt(const std::vector<std::string>& list)
{
    QStringList texts;
    for (const std::string& text : list)
        texts << QString::fromStdString(text);
    return texts;
}

// Row order is kept, so after ReadFields a row number in the list widget is also the index of that
// text in the model's vector.
std::vector<std::string> FromQt(const QListWidget& list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.count(); ++row)
        texts.push_back(list.item(row)->text().toStdString());
    return texts;
}

} // namespace

// The initialiser of m_Model reads caption and that of m_Caption moves from it. Members are
// initialised in the order the class declares them, whatever the order here, so m_Model must stay
// declared before m_Caption.
CTrackingDlg::CTrackingDlg(QWidget* parent, TrackingDocument& document, orbisk::UiService& ui,
                           orbisk::BusyRunner& runner, std::string caption, bool editing, std::string setName)
    : QDialog(parent), m_Model(document, ui, caption, editing, std::move(setName)), m_Ui(ui),
      m_Runner(runner), m_Caption(std::move(caption))
{
    setWindowTitle("Tracking Editor");
    // Closing or rejecting the dialog also deletes it, so it has to be created with new, and code
    // that may run after closing must not rely on a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // On a small screen the editor scrolls, its parameters go below the points
    // and its buttons wrap, instead of reaching past the screen.
    QWidget* page = controls::MakeScrolledPage(*this);
    m_Content = page;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Tracking Name", this));
    m_Name = new QLineEdit(this);
    m_Name->setObjectName("name");
    nameRow->addWidget(m_Name, 1);

    auto* columns = new controls::WrapRowLayout;
    m_PointsColumn = new QWidget(page);
    auto* leftLayout = new QVBoxLayout(m_PointsColumn);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(BuildPoints());
    leftLayout->addWidget(BuildImages(), 1);
    columns->addWidget(m_PointsColumn, 1);
    m_ParametersColumn = new QWidget(page);
    auto* rightLayout = new QVBoxLayout(m_ParametersColumn);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(BuildParameters());
    rightLayout->addWidget(BuildRotation());
    rightLayout->addStretch();
    columns->addWidget(m_ParametersColumn, 0);
    // The tab widget stays empty and hidden unless FoldIntoPages moves the two columns into it.
    m_Pages = new QTabWidget(page);
    m_Pages->hide();

    auto* actions = new controls::FlowLayout;
    connect(Button("Preview Template", "preview"), &QPushButton::clicked, this, [this] {
        ReadFields();
        m_Model.PreviewTemplates();
        ShowFields();
    });
    connect(Button("Set As Default", "setAsDefault"), &QPushButton::clicked, this, [this] {
        ReadFields();
        m_Model.SetAsDefault();
    });
    connect(Button("Reset Defaults", "resetDefaults"), &QPushButton::clicked, this, [this] {
        ReadFields();
        m_Model.ResetDefaults();
        ShowFields();
    });
    // The queue is filled by copying set files into its folder: the editor offers no button for it.
    QPushButton* addToQueue = Button("Add To Queue", "addToQueue");
    addToQueue->hide();
    QPushButton* trackAll = Button("Track All Points", "trackAll");
    connect(trackAll, &QPushButton::clicked, this, [this] { Track(false); });
    QPushButton* trackSelected = Button("Track Selected Points", "trackSelected");
    connect(trackSelected, &QPushButton::clicked, this, [this] { Track(true); });
    QPushButton* cancel = Button("Cancel", "cancel");
    connect(cancel, &QPushButton::clicked, this, &CTrackingDlg::reject);
    // Button() makes the dialog itself the parent, while the buttons of the group boxes are
    // children of their box, so the direct-children search finds just the action row, in order of
    // creation. It must run before the row's layout is added to the page's layout, which reparents
    // these buttons to the page.
    for (QPushButton* button : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button != addToQueue)
            actions->addWidget(button);
    }

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(nameRow);
    layout->addLayout(columns, 1);
    layout->addWidget(m_Pages, 1);
    layout->addLayout(actions);

    // Return in any field must not end the editor: no button takes it.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // ShowFields writes through the widget pointers that the Build functions set, so the first
    // fill must wait until the whole layout exists.
    m_Model.Open();
    ShowFields();
}

QPushButton* CTrackingDlg::Button(const char* text, const char* name)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    return button;
}

QWidget* CTrackingDlg::BuildPoints()
{
    auto* box = new QGroupBox("Points", this);
    auto* layout = new controls::FlowLayout(box);
    layout->setContentsMargins(9, 9, 9, 9);
    // The ids run from 0 for "Select" to 3 for "Delete", so clicking "Move" calls
    // OnPointsOperation(2). reject() relies on 0 being "Select".
    m_Operations = RadioGroup(box, layout, {"Select", "Add", "Move", "Delete"});
    connect(m_Operations, &QButtonGroup::idClicked, this, &CTrackingDlg::OnPointsOperation);
    auto* grid = new QPushButton("Grid", box);
    grid->setObjectName("grid");
    connect(grid, &QPushButton::clicked, this, &CTrackingDlg::OnGrid);
    auto* deleteAll = new QPushButton("Delete All", box);
    deleteAll->setObjectName("deleteAll");
    connect(deleteAll, &QPushButton::clicked, this, [this] { m_Model.DeleteAllPoints(); });
    auto* deselectAll = new QPushButton("DeSelect All", box);
    deselectAll->setObjectName("deselectAll");
    connect(deselectAll, &QPushButton::clicked, this, [this] { m_Model.DeselectAllPoints(); });
    auto* loadSettings = new QPushButton("Load Settings", box);
    loadSettings->setObjectName("loadSettings");
    connect(loadSettings, &QPushButton::clicked, this, &CTrackingDlg::OnLoadSettings);
    // Settings are kept by copying a tracked set's file into the template folder.
    auto* saveSettings = new QPushButton("Save Settings", box);
    saveSettings->setEnabled(false);
    for (QWidget* widget : {grid, deleteAll, deselectAll, loadSettings, saveSettings})
        layout->addWidget(widget);
    return box;
}

QWidget* CTrackingDlg::BuildImages()
{
    auto* box = new QWidget(this);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    m_Sources = new QListWidget(box);
    m_Sources->setObjectName("sources");
    m_Sources->setSelectionMode(QAbstractItemView::SingleSelection);
    // Limits the source list to about three lines of text, leaving the height to the targets.
    m_Sources->setMaximumHeight(m_Sources->fontMetrics().height() * 3);
    auto* setSource = new QPushButton("Set", box);
    setSource->setObjectName("setSource");
    connect(setSource, &QPushButton::clicked, this, [this] {
        ReadFields();
        m_Model.SetSourceFromBrowser();
        ShowFields();
    });

    m_Targets = new QListWidget(box);
    m_Targets->setObjectName("targets");
    // Wide enough for an image's name: a narrower editor puts its parameters below.
    for (QListWidget* list : {m_Sources, m_Targets})
        list->setMinimumWidth(list->fontMetrics().averageCharWidth() * 40);
    m_Targets->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* targetButtons = new QVBoxLayout;
    const auto targetButton = [&](const char* text, const char* name, auto action) {
        auto* button = new QPushButton(text, box);
        button->setObjectName(name);
        // The connected slot outlives this function, so it keeps its own copy of action. The
        // enclosing lambda may capture by reference because it is called only while BuildImages
        // runs.
        connect(button, &QPushButton::clicked, this, [this, action] {
            ReadFields();
            action();
            ShowFields();
        });
        targetButtons->addWidget(button);
    };
    targetButton("Set", "setTargets", [this] { m_Model.SetTargetsFromBrowser(); });
    targetButton("Add", "addTargets", [this] { m_Model.AddTargetsFromBrowser(); });
    targetButton("Delete", "deleteTargets", [this] { DeleteSelectedTargets(); });
    targetButton("Clear", "clearTargets", [this] { m_Model.ClearTargets(); });
    targetButtons->addStretch();

    layout->addWidget(new QLabel("Source", box), 0, 0);
    layout->addWidget(m_Sources, 1, 0);
    layout->addWidget(setSource, 1, 1, Qt::AlignTop);
    layout->addWidget(new QLabel("Target", box), 2, 0);
    layout->addWidget(m_Targets, 3, 0);
    layout->addLayout(targetButtons, 3, 1);
    // Spare height goes to the row of the target list.
    layout->setRowStretch(3, 1);
    return box;
}

QWidget* CTrackingDlg::BuildParameters()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* sizes = new QGridLayout;
    m_TemplateX = CountField(box, "templateX");
    m_TemplateY = CountField(box, "templateY");
    m_SearchX = CountField(box, "searchX");
    m_SearchY = CountField(box, "searchY");
    m_BinningTemplate = CountField(box, "binningTemplate");
    m_BinningSearch = CountField(box, "binningSearch");
    auto* templateLabel = new QLabel("Source Template Size (pixels)", box);
    auto* searchLabel = new QLabel("Search Region Size (pixels)", box);
    auto* binningTemplateLabel = new QLabel("Binning", box);
    auto* binningSearchLabel = new QLabel("Binning", box);
    sizes->addWidget(templateLabel, 0, 0);
    sizes->addWidget(m_TemplateX, 0, 1);
    sizes->addWidget(m_TemplateY, 0, 2);
    sizes->addWidget(binningTemplateLabel, 0, 3);
    sizes->addWidget(m_BinningTemplate, 0, 4);
    sizes->addWidget(searchLabel, 1, 0);
    sizes->addWidget(m_SearchX, 1, 1);
    sizes->addWidget(m_SearchY, 1, 2);
    sizes->addWidget(binningSearchLabel, 1, 3);
    sizes->addWidget(m_BinningSearch, 1, 4);
    // Collected so that ApplyControls can show or hide the binning fields and their labels
    // together with the rotation group.
    m_BinningWidgets = {binningTemplateLabel, binningSearchLabel, m_BinningTemplate, m_BinningSearch};
    layout->addLayout(sizes);

    auto* from = new QGroupBox("Use Source Template From:", box);
    auto* fromLayout = new QHBoxLayout(from);
    m_TemplateFrom = RadioGroup(from, fromLayout, {"First Image", "Previous Image", "Hybrid"});
    m_Hybrid = m_TemplateFrom->button(2);
    m_EveryLabel = new QLabel("Every", from);
    m_Every = CountField(from, "every");
    fromLayout->addWidget(m_EveryLabel);
    fromLayout->addWidget(m_Every);
    // The fields are read first so that m_Model.Controls() works from the new choice. idClicked
    // comes from user clicks only, so the setChecked calls in ShowFields do not lead back here.
    connect(m_TemplateFrom, &QButtonGroup::idClicked, this, [this] {
        ReadFields();
        ApplyControls();
    });
    layout->addWidget(from);

    auto* centre = new QGroupBox("Set Search Region Centers At:", box);
    auto* centreLayout = new QVBoxLayout(centre);
    m_SearchCenter = RadioGroup(centre, centreLayout,
                                {"New Point Locations", "Existing Point Locations (When Available)",
                                 "Estimated Point Locations (Smart Logic)"});
    // Disabling stops the user from picking this entry, but a stored searchCenterAt of 2 still
    // checks it in ShowFields and is read back as 2.
    m_SearchCenter->button(2)->setEnabled(false);
    layout->addWidget(centre);

    m_Deformable = new QCheckBox("Use Strain Based Deformable Templates", box);
    m_Deformable->setObjectName("deformable");
    layout->addWidget(m_Deformable);
    return box;
}

QWidget* CTrackingDlg::BuildRotation()
{
    m_Rotation = new QGroupBox("Rotation Tracking", this);
    auto* layout = new QGridLayout(m_Rotation);
    m_IncludeRotation = new QCheckBox("Include Rotation", m_Rotation);
    m_IncludeRotation->setObjectName("includeRotation");
    m_GroupSize = CountField(m_Rotation, "groupSize");
    m_Range = AngleField(m_Rotation, "range");
    m_Increment = AngleField(m_Rotation, "increment");
    m_SubPixel = new QCheckBox("Sub Pixel Res.", m_Rotation);
    m_Independently = new QCheckBox("Track Group Points Independently", m_Rotation);
    m_Independently->setObjectName("independently");
    m_Expand = CountField(m_Rotation, "expand");
    m_ExpandLabel = new QLabel(m_Rotation);
    m_ExpandLabel->setObjectName("expandLabel");
    auto* groupLabel = new QLabel("Group Size", m_Rotation);
    auto* rangeLabel = new QLabel("Range (+-deg.)", m_Rotation);
    auto* incrementLabel = new QLabel("Incr. (deg.)", m_Rotation);
    layout->addWidget(m_IncludeRotation, 0, 0, 1, 2);
    layout->addWidget(groupLabel, 1, 0);
    layout->addWidget(m_GroupSize, 1, 1);
    layout->addWidget(rangeLabel, 2, 0);
    layout->addWidget(m_Range, 2, 1);
    layout->addWidget(incrementLabel, 3, 0);
    layout->addWidget(m_Increment, 3, 1);
    layout->addWidget(m_ExpandLabel, 4, 0);
    layout->addWidget(m_Expand, 4, 1);
    layout->addWidget(m_SubPixel, 5, 0, 1, 2);
    layout->addWidget(m_Independently, 6, 0, 1, 2);
    // m_IncludeRotation is left out of this list: ApplyControls can disable these widgets as a
    // whole, and the check box must stay usable to turn them on again. Range and increment are
    // listed, but get their own state afterwards.
    m_GroupWidgets = {m_GroupSize,     groupLabel, m_Expand, m_ExpandLabel,  m_SubPixel,
                      m_Independently, rangeLabel, m_Range,  incrementLabel, m_Increment};
    for (QCheckBox* box : {m_IncludeRotation, m_Independently}) {
        connect(box, &QCheckBox::clicked, this, [this] {
            ReadFields();
            ApplyControls();
        });
    }
    return m_Rotation;
}

// Copies every editable widget into the model's fields, replacing both image lists as a whole.
// Handlers call it before the model acts, so that the model works on what is on screen.
void CTrackingDlg::ReadFields()
{
    TrackingEditorFields& f = m_Model.m_Fields;
    f.name = m_Name->text().toStdString();
    // checkedId() is -1 when no button is checked; max turns that into 0, the first choice. The
    // other two radio groups below are read the same way.
    f.pointsOperation = std::max(0, m_Operations->checkedId());
    f.searchX = m_SearchX->value();
    f.searchY = m_SearchY->value();
    f.templateX = m_TemplateX->value();
    f.templateY = m_TemplateY->value();
    f.templateFrom = std::max(0, m_TemplateFrom->checkedId());
    f.searchCenterAt = std::max(0, m_SearchCenter->checkedId());
    f.deformableTemplates = m_Deformable->isChecked();
    f.hybridEvery = m_Every->value();
    f.includeRotation = m_IncludeRotation->isChecked();
    f.groupSize = m_GroupSize->value();
    f.degreeRange = m_Range->value();
    f.angleIncrement = m_Increment->value();
    f.subPixel = m_SubPixel->isChecked();
    f.binningTemplate = m_BinningTemplate->value();
    f.binningSearch = m_BinningSearch->value();
    f.trackGroupPointsIndependently = m_Independently->isChecked();
    f.expandPixels = m_Expand->value();
    f.sources = FromQt(*m_Sources);
    f.targets = FromQt(*m_Targets);
}

// The reverse of ReadFields. The handlers listen to clicked and idClicked, which the setters used
// here do not emit, so filling the widgets starts no further read.
void CTrackingDlg::ShowFields()
{
    const TrackingEditorFields& f = m_Model.m_Fields;
    m_Name->setText(QString::fromStdString(f.name));
    Check(*m_Operations, f.pointsOperation);
    m_SearchX->setValue(f.searchX);
    m_SearchY->setValue(f.searchY);
    m_TemplateX->setValue(f.templateX);
    m_TemplateY->setValue(f.templateY);
    Check(*m_TemplateFrom, f.templateFrom);
    Check(*m_SearchCenter, f.searchCenterAt);
    m_Deformable->setChecked(f.deformableTemplates);
    m_Every->setValue(f.hybridEvery);
    m_IncludeRotation->setChecked(f.includeRotation);
    m_GroupSize->setValue(f.groupSize);
    m_Range->setValue(f.degreeRange);
    m_Increment->setValue(f.angleIncrement);
    m_SubPixel->setChecked(f.subPixel);
    m_BinningTemplate->setValue(f.binningTemplate);
    m_BinningSearch->setValue(f.binningSearch);
    m_Independently->setChecked(f.trackGroupPointsIndependently);
    m_Expand->setValue(f.expandPixels);
    // Clearing the lists also drops their selection, so anything that needs the selected rows has
    // to read them before ShowFields runs.
    m_Sources->clear();
    m_Sources->addItems(ToQt(f.sources));
    m_Targets->clear();
    m_Targets->addItems(ToQt(f.targets));
    // Comes last, after the widgets hold the new values, so every refresh also brings visibility
    // and enabling up to date.
    ApplyControls();
}

void CTrackingDlg::ApplyControls()
{
    const TrackingEditorControls c = m_Model.Controls();
    m_Deformable->setEnabled(c.deformableEnabled);
    m_Rotation->setVisible(c.rotationShown);
    for (QWidget* widget : m_BinningWidgets)
        widget->setVisible(c.rotationShown);
    // The three members have different pointer types, and a braced list in a range-for needs a
    // single one, hence the casts.
    for (QWidget* widget : {static_cast<QWidget*>(m_Hybrid), static_cast<QWidget*>(m_Every),
                            static_cast<QWidget*>(m_EveryLabel)})
        widget->setVisible(c.hybridShown);
    m_TemplateX->setEnabled(c.templateSizeEnabled);
    m_TemplateY->setEnabled(c.templateSizeEnabled);
    for (QWidget* widget : m_GroupWidgets)
        widget->setEnabled(c.groupFieldsEnabled);
    // Must follow the loop over m_GroupWidgets, which has just set these two with the group's
    // flag. With groupFieldsEnabled true and rangeEnabled false, the group size stays editable
    // while both angle fields are disabled; in the opposite order the group's flag would win. The
    // labels of the two fields keep the group's state.
    m_Range->setEnabled(c.rangeEnabled);
    m_Increment->setEnabled(c.rangeEnabled);
    m_Every->setEnabled(c.everyEnabled);
    m_ExpandLabel->setText(QString::fromStdString(c.expandLabel));
}

// The radio button is checked again from the model's field, so the group shows the operation the
// model holds after the call.
void CTrackingDlg::OnPointsOperation(int operation)
{
    ReadFields();
    m_Model.SetPointsOperation(operation);
    ShowFields();
}

void CTrackingDlg::OnGrid()
{
    ReadFields();
    // When the model declines, the widgets are left as they are and no grid dialog opens.
    if (!m_Model.PrepareGrid())
        return;
    ShowFields();
    // Only one grid dialog is open at a time: while m_GridDlg is set, another click refreshes the
    // fields and stops here.
    if (m_GridDlg)
        return;
    // The callback given to the grid dialog captures this, so that dialog must not outlive the
    // editor.
    m_GridDlg = new CCreateGridDlg(this, m_Ui, m_Caption,
                                   [this](unsigned x, unsigned y) { return m_Model.CreateGrid(x, y); });
    m_GridDlg->show();
}

void CTrackingDlg::OnLoadSettings()
{
    CLoadTrackingFromTemplate dialog(m_Model.TemplateFolder(), m_Model.TrackingFolderName(), m_Ui, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // What the user typed meanwhile stays, but for the settings the set brings.
    ReadFields();
    // The widgets are refreshed only if the settings were loaded; otherwise they keep what the
    // user typed.
    if (m_Model.LoadTemplateSettings(dialog.ChosenFile()))
        ShowFields();
}

void CTrackingDlg::ShowImagesInView()
{
    ReadFields();
    m_Model.ShowImagesInView();
}

// Passes the selected row numbers to the model as indexes into its targets. Callers run ReadFields
// first, so that the model's list matches the rows, and ShowFields afterwards to show the shorter
// list. The rows go on in the order the selection model gives them.
void CTrackingDlg::DeleteSelectedTargets()
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_Targets->selectionModel()->selectedRows())
        rows.push_back(index.row());
    m_Model.DeleteTargets(rows);
}

// Only keys that the focused child did not consume arrive here, so Delete pressed in the name
// field edits its text and does not remove targets. Return and Enter are swallowed because QDialog
// would use them to press a default button. Escape falls through to QDialog, which calls reject().
void CTrackingDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    case Qt::Key_Delete:
        ReadFields();
        DeleteSelectedTargets();
        ShowFields();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CTrackingDlg::showEvent(QShowEvent* event)
{
    // Opened beside the review rather than over its image.
    if (!m_Moved) {
        // Placement happens on the first show only. Track hides the editor and may show it again;
        // without this flag the fallback branch would then shift it by another 300 and 100 pixels
        // and any move by the user would be lost.
        m_Moved = true;
        if (m_Beside) {
            // A screen too low for the points above the parameters has them on two pages.
            const QSize decoration = frameGeometry().size() - size();
            // heightForWidth covers the inside of the window, while the screen has to hold the
            // frame as well. With a needed height of 1000, a decoration of 40 and 1030 available,
            // 1040 exceeds the screen and the columns become pages.
            if (heightForWidth(LeastWidth()) + decoration.height() > screen()->availableGeometry().height())
                FoldIntoPages();
            // Its content wraps down to its least width: the page scrolls only up and down.
            const int least = LeastWidth();
            // The least width is taken again because folding changes the content. m_Beside
            // receives the width including the window frame, PlaceBeside the width without it.
            orbisk::PlaceBeside(*this, m_Beside(least + decoration.width()), least);
        } else {
            move(pos() + QPoint(300, 100));
            orbisk::FitOnScreen(*this);
        }
    }
    QDialog::showEvent(event);
}

// Width lost to the vertical scroll bar and the frame on both sides: a 16 pixel bar and a 1 pixel
// frame give 18.
int CTrackingDlg::PageChrome() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
           2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

int CTrackingDlg::LeastWidth() const
{
    return m_Content->minimumSizeHint().width() + PageChrome();
}

// Adding the columns as tabs reparents them to the tab widget, which takes them out of the
// side-by-side layout. Nothing here moves them back, so the editor keeps its pages until it is
// deleted.
void CTrackingDlg::FoldIntoPages()
{
    // A low window: the targets' list asks for a few lines, which it scrolls.
    m_Targets->setMaximumHeight(m_Targets->fontMetrics().height() * 8);
    m_Pages->addTab(m_PointsColumn, "Points");
    m_Pages->addTab(m_ParametersColumn, "Parameters");
    m_Pages->show();
}

// Removes the scroll bar and frame from the width, asks the content, then adds the frame at top
// and bottom. With a chrome of 18 and a frame of 1, a width of 618 asks the content at 600, and an
// answer of 900 becomes 902.
int CTrackingDlg::heightForWidth(int width) const
{
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return m_Content->heightForWidth(width - PageChrome()) + frame;
}

// Cancel, Escape and closing the visible window end here. The points operation goes back to 0,
// "Select", before QDialog::reject, because that call leads to the deletion of the dialog and its
// model.
void CTrackingDlg::reject()
{
    ReadFields();
    m_Model.SetPointsOperation(0);
    QDialog::reject();
}

// Prepares the run from the current fields and hands it to the runner. The set and structure are
// shared pointers held by the work lambda, so they stay alive for the run even after this function
// has returned or the editor is gone.
void CTrackingDlg::Track(bool selectedOnly)
{
    ReadFields();
    auto set = std::make_shared<TrackingSet>();
    auto structure = std::make_shared<objectdata>();
    m_Model.PrepareRun(*set, *structure);
    ShowFields();
    hide();
    // Becomes null if the editor is deleted during the run; the completion handler tests it before
    // touching any member.
    QPointer<CTrackingDlg> self(this);
    orbisk::UiService* ui = &m_Ui;
    // The work lambda does not capture this: caption and point mode are copied beforehand, and the
    // UI service is passed as a plain pointer that must stay valid for the whole run. It never
    // reads structure; capturing it only keeps the object alive.
    m_Runner.RunCounted(
        "Tracking...",
        [set, structure, selectedOnly, ui, caption = m_Caption,
         pointMode = m_Model.RunPointMode()](const std::atomic<bool>& cancel, orbisk::BusyProgress& steps) {
            BusyWindowProgress progress(cancel, steps);
            TrackingEnvironment env;
            env.ui = ui;
            env.caption = caption;
            env.progress = &progress;
            env.pointMode = pointMode;
            // Only a result of 1 counts as success; any other value reaches the handler as ok ==
            // false.
            return RunTrackingSet(selectedOnly, *set, env) == 1;
        },
        [self](bool ok, bool cancelled) {
            if (!self)
                return;
            if (ok && !cancelled) {
                // FinishRun needs the model, so it comes before close(), which leads to the
                // deletion of the editor. A run that finished but was also cancelled takes the
                // other branch and brings the editor back with its fields intact.
                self->m_Model.FinishRun(1);
                self->close();
            } else {
                self->show();
            }
        },
        orbisk::BusyAtEnd::Cancel);
}

} // namespace review
