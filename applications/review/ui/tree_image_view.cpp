/*
 * Builds the browser's controls and carries user actions between them, the document and the
 * playback object. Selecting a tree item runs the callback set in Fill, which leads to
 * OnImageItemSelected; there the document shows the image, and the forces, the graph and its
 * marker follow. A new current row in the tracking-set list reads that set's file into the
 * document's record and loads the current image's tracking, so code that moves the row without
 * wanting this blocks the list's signals. ConfigureForTest comes before filling, because it can
 * switch off the graph that the first selection would fill.
 */
#include "review/ui/tree_image_view.h"

#include "controls/simple_tree_ctrl.h"
#include "platform/settings_store.h"
#include "platform/ui_service.h"
#include "review/force_readout.h"
#include "review/image_browser_rules.h"
#include "review/tracking_set_file.h"
#include "review/tree_image_document.h"
#include "review/ui/image_tree_fill.h"
#include "review/ui/playback_icons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace review {

namespace {

constexpr const char* kSection = "DisplaySettings";
// Row 0 of the tracking-set list. It makes each list row one higher than the document's number for
// the same set.
const QString kNoSet = QStringLiteral("_None_");
constexpr int kIconButtonSize = 28;

// The grey is set on the field itself, so it stays when the view later gives its own palette a
// white Base: Qt passes a parent's colours down only for roles the child has not set.
QLineEdit* ReadOut(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(238, 238, 238));
    edit->setPalette(palette);
    return edit;
}

} // namespace

// The controls are children of this widget, so Qt deletes them with it. The button handlers are
// connected before m_Playback exists, which works because they read the member only when they run.
CTreeImageView::CTreeImageView(TreeImageDocument& document, orbisk::UiService& ui, QWidget* parent)
    : QWidget(parent), m_Document(document), m_Ui(ui), m_Tree(new controls::CSimpleTreeCtrl(this)),
      m_Rate(new QSpinBox(this)), m_Step(new QSpinBox(this)), m_Loop(new QCheckBox("Loop", this)),
      m_Sets(new QListWidget(this)), m_Overlays(new QButtonGroup(this)),
      m_ShowPreProcessing(new QCheckBox("Show Image Pre-Processing", this)),
      m_ShowGraph(new QCheckBox("Show Graph", this)), m_ForceX(ReadOut(this)), m_ForceY(ReadOut(this)),
      m_ForceXCaption(new QLabel("Force X (mN)", this)), m_ForceYCaption(new QLabel(this))
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
    // A child widget does not paint its palette's Window colour unless it is told to fill its
    // background.
    setAutoFillBackground(true);

    m_Tree->setHeaderHidden(true);
    // The range comes before the value because setValue clamps to the range in force, which is 0
    // to 99 on a new spin box. A stored rate of 0 comes out as 1.
    m_Rate->setRange(static_cast<int>(kMinPlayRate), static_cast<int>(kMaxPlayRate));
    m_Rate->setValue(
        static_cast<int>(BoundedPlayRate(document.GetProfile().GetInt(kSection, "m_PlayRate", 10))));
    m_Step->setRange(1, 100000);
    m_Step->setValue(1);
    m_ShowGraph->setChecked(document.GetShowGraph());

    // Close margins and spacing, so that the browser fits its narrow column.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // ShowInTwoColumns finds these two columns by their positions 0 and 1, so nothing may be put
    // into the layout before them.
    layout->addLayout(new QVBoxLayout, 1);
    layout->addLayout(new QVBoxLayout, 1);
    BuildPlayback();
    BuildTracking();
    BuildDisplay();
    BuildData();
    // Places the groups, so it has to follow the four builders that create them.
    ShowInTwoColumns(false);

    m_Playback = std::make_unique<TreePlayback>(
        TreePlayback::Controls{m_Tree, m_Rate, m_Step, m_Loop}, [this](unsigned rate) {
            // The same key gives the rate box its start value in the constructor, so the next
            // browser opens at this rate.
            m_Document.GetProfile().SetInt(kSection, "m_PlayRate", static_cast<int>(rate));
        });
}

CTreeImageView::~CTreeImageView()
{
    // Runs while the whole view still exists: the members are destroyed after this body, and the
    // child widgets after those, in the QWidget destructor.
    m_Playback->Stop();
}

// Empties both columns and refills them on each call, so it can be called repeatedly and in either
// direction. The order from the top in one column is tree, Playback, Tracking, Display, Data.
void CTreeImageView::ShowInTwoColumns(bool twoColumns)
{
    auto* left = static_cast<QVBoxLayout*>(layout()->itemAt(0)->layout());
    auto* right = static_cast<QVBoxLayout*>(layout()->itemAt(1)->layout());
    // takeAt gives up the layout item, not the widget in it. Deleting the item drops a placement
    // or a stretch, and the tree and the groups live on as children of the view.
    for (QBoxLayout* column : {left, right})
        while (QLayoutItem* item = column->takeAt(0))
            delete item;
    // The tree takes the height the groups leave: in two columns it needs
    // fewer rows.
    m_Tree->setMinimumHeight((twoColumns ? 110 : 226) * logicalDpiX() / 96);
    // The tree is the only item in this column with a stretch factor, so spare height goes to it
    // and not to the groups.
    left->addWidget(m_Tree, 1);
    left->addWidget(m_PlaybackGroup);
    QVBoxLayout* rest = twoColumns ? right : left;
    if (twoColumns)
        left->addWidget(m_DataGroup);
    rest->addWidget(m_TrackingGroup);
    rest->addWidget(m_DisplayGroup);
    // The stretch holds Tracking and Display at the top of the right column. In one column Data is
    // added here instead, because it belongs below them.
    if (twoColumns)
        right->addStretch(1);
    else
        left->addWidget(m_DataGroup);
}

QPushButton* CTreeImageView::IconButton(int icon, const char* tip, const char* name)
{
    auto* button = new QPushButton(this);
    // The tests look the button up by this object name, so renaming it breaks them.
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setFixedSize(kIconButtonSize, kIconButtonSize);
    button->setIcon(MakePlaybackIcon(static_cast<PlaybackIcon>(icon), kIconButtonSize - 8));
    return button;
}

void CTreeImageView::BuildPlayback()
{
    auto* group = new QGroupBox("Playback", this);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // One row for each button, from left to right. The connection keeps its own copy of the
    // action, so the table may go out of scope when the method returns.
    const struct
    {
        PlaybackIcon icon;
        const char* tip;
        const char* name;
        std::function<void()> action;
    } kButtons[] = {
        {PlaybackIcon::Previous, "Previous", "previous", [this] { m_Playback->StepImages(false); }},
        {PlaybackIcon::Play, "Play", "play", [this] { m_Playback->Play(); }},
        {PlaybackIcon::Stop, "Stop", "stop", [this] { m_Playback->Stop(); }},
        {PlaybackIcon::Next, "Next", "next", [this] { m_Playback->StepImages(true); }},
        {PlaybackIcon::Slower, "Slower", "slower", [this] { m_Playback->ChangeRate(-1); }},
        {PlaybackIcon::Faster, "Faster", "faster", [this] { m_Playback->ChangeRate(+1); }},
    };
    for (const auto& b : kButtons) {
        QPushButton* button = IconButton(static_cast<int>(b.icon), b.tip, b.name);
        connect(button, &QPushButton::clicked, this, b.action);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    m_PrevCycle = new QPushButton("Prev Cycle", this);
    m_NextCycle = new QPushButton("Next Cycle", this);
    m_PrevCycle->setObjectName("prevCycle");
    m_NextCycle->setObjectName("nextCycle");
    connect(m_PrevCycle, &QPushButton::clicked, this, [this] { m_Playback->StepCycle(false); });
    connect(m_NextCycle, &QPushButton::clicked, this, [this] { m_Playback->StepCycle(true); });
    // A run in progress is stopped and started again, so that it goes on with the new Loop state.
    // When nothing is playing, the toggle must not start anything.
    connect(m_Loop, &QCheckBox::toggled, this, [this] {
        if (m_Playback->IsPlaying()) {
            m_Playback->Stop();
            m_Playback->Play();
        }
    });

    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(4);
    // As narrow as the rate's: a step of more digits than it shows scrolls in its field.
    m_Step->setMinimumWidth(m_Rate->minimumSizeHint().width());
    // The grid has four columns: the icon row spans them all, each cycle button takes two, and in
    // the rows below a caption and a spin box share the first two.
    grid->addLayout(buttons, 0, 0, 1, 4);
    grid->addWidget(m_PrevCycle, 1, 0, 1, 2);
    grid->addWidget(m_NextCycle, 1, 2, 1, 2);
    grid->addWidget(new QLabel("Rate (fps) ", this), 2, 0);
    grid->addWidget(m_Rate, 2, 1);
    grid->addWidget(m_Loop, 2, 2, 1, 2);
    grid->addWidget(new QLabel("Play Every ", this), 3, 0);
    grid->addWidget(m_Step, 3, 1);
    grid->addWidget(new QLabel("Frame(s)", this), 3, 2, 1, 2);
    m_PlaybackGroup = group;
}

void CTreeImageView::BuildTracking()
{
    m_TrackingGroup = new QGroupBox("Tracking", this);
    auto* create = new QPushButton("Create", this);
    auto* edit = new QPushButton("Edit", this);
    auto* remove = new QPushButton("Delete", this);
    auto* select = new QPushButton("Select\nImages", this);
    auto* exportPoints = new QPushButton("Export", this);
    create->setObjectName("create");
    edit->setObjectName("edit");
    remove->setObjectName("delete");
    select->setObjectName("selectImages");
    exportPoints->setObjectName("export");
    // What the document can do is asked once, while the buttons are built. The buttons are local
    // variables, so a later change in its answer does not reach them from here.
    exportPoints->setEnabled(m_Document.CanRun(BrowserCommand::ExportPoints));
    connect(exportPoints, &QPushButton::clicked, this,
            [this] { m_Document.Run(BrowserCommand::ExportPoints); });
    // The editor opens only where the document has one.
    create->setEnabled(m_Document.CanOpenTrackingEditor());
    edit->setEnabled(m_Document.CanOpenTrackingEditor());
    connect(create, &QPushButton::clicked, this, &CTreeImageView::OnCreate);
    connect(edit, &QPushButton::clicked, this, &CTreeImageView::OnEdit);
    connect(remove, &QPushButton::clicked, this, &CTreeImageView::OnDelete);
    connect(select, &QPushButton::clicked, this, &CTreeImageView::OnSelectImages);
    // This signal follows changes made by code as well as clicks, which is why parts of this file
    // block it. The row it carries is dropped; the handler asks the list again.
    connect(m_Sets, &QListWidget::currentRowChanged, this, &CTreeImageView::OnTrackingSetChanged);
    m_Sets->setMinimumHeight(4 * m_Sets->fontMetrics().height());

    auto* commands = new QVBoxLayout;
    for (QPushButton* button : {create, edit, remove, exportPoints, select})
        commands->addWidget(button);
    commands->addStretch(1);
    auto* layout = new QHBoxLayout(m_TrackingGroup);
    layout->addWidget(m_Sets, 1);
    layout->addLayout(commands);
}

// The command comes in as an int that must hold a BrowserCommand value. The handler captures it by
// value, so the button keeps its command after this method returns.
QPushButton* CTreeImageView::CommandButton(int command, const char* name)
{
    const auto kind = static_cast<BrowserCommand>(command);
    auto* button = new QPushButton("...", this);
    button->setObjectName(name);
    // The width of four dots plus 12 pixels, for a text of three.
    button->setFixedWidth(fontMetrics().horizontalAdvance("....") + 12);
    button->setEnabled(m_Document.CanRun(kind));
    connect(button, &QPushButton::clicked, this, [this, kind] { m_Document.Run(kind); });
    return button;
}

void CTreeImageView::BuildDisplay()
{
    m_DisplayGroup = new QGroupBox("Display", this);
    auto* grid = new QGridLayout(m_DisplayGroup);
    const struct
    {
        const char* text;
        BrowserCommand command;
        const char* name;
    } kRadios[] = {
        {"Points (Grids)", BrowserCommand::DataPoints, "dataPoints"},
        {"Strains", BrowserCommand::Strains, "strains"},
        {"Displacements", BrowserCommand::Displacements, "displacements"},
    };
    // The button's id in the group is its row, 0 to 2, and not the document's overlay kind.
    // OnOverlay converts it: radio 1, for strains, becomes kind 2.
    for (int radio = 0; radio < 3; ++radio) {
        auto* button = new QRadioButton(kRadios[radio].text, this);
        m_Overlays->addButton(button, radio);
        grid->addWidget(button, radio, 0);
        grid->addWidget(CommandButton(static_cast<int>(kRadios[radio].command), kRadios[radio].name), radio,
                        1);
    }
    m_Overlays->button(0)->setChecked(true);
    grid->addWidget(m_ShowPreProcessing, 3, 0, 1, 2);
    // idClicked and clicked are not emitted by setChecked, so the default set above and later
    // changes made by code do not reach the document through these handlers.
    connect(m_Overlays, &QButtonGroup::idClicked, this, &CTreeImageView::OnOverlay);
    connect(m_ShowPreProcessing, &QCheckBox::clicked, this, &CTreeImageView::OnShowPreProcessing);
}

void CTreeImageView::BuildData()
{
    m_DataGroup = new QGroupBox("Data", this);
    auto* grid = new QGridLayout(m_DataGroup);
    grid->addWidget(m_ForceXCaption, 0, 0);
    grid->addWidget(m_ForceX, 0, 1);
    grid->addWidget(m_ForceYCaption, 1, 0);
    grid->addWidget(m_ForceY, 1, 1);
    grid->addWidget(m_ShowGraph, 2, 0);
    grid->addWidget(CommandButton(static_cast<int>(BrowserCommand::TestData), "testData"), 2, 1,
                    Qt::AlignRight);
    m_ShowGraph->setEnabled(m_Document.CanShowGraph());
    connect(m_ShowGraph, &QCheckBox::clicked, this, &CTreeImageView::OnShowGraph);
}

// ---- adapting and filling --------------------------------------------------------

void CTreeImageView::ConfigureForTest()
{
    // With one unit the Y row goes and the X caption is rewritten, for 0x4 as "Force (mN)". With
    // two or more, Y takes the second unit and X keeps its caption from the constructor. With
    // none, both captions stay as built. Hidden rows are not shown again here, so a view should
    // serve one test only.
    const std::vector<uint16_t> units = m_Document.GetAxisLoadUnits();
    if (units.size() == 1) {
        m_ForceY->hide();
        m_ForceYCaption->hide();
        m_ForceXCaption->setText(QString::fromStdString(ForceCaption(units[0])));
    } else if (units.size() >= 2) {
        m_ForceYCaption->setText(QString::fromStdString(ForceCaption(units[1])));
    }
    if (m_Document.ReviewsImportedImages()) {
        m_PrevCycle->hide();
        m_NextCycle->hide();
        m_DataGroup->hide();
        // The document is told directly. setChecked does not emit clicked, so OnShowGraph does not
        // run and the user's stored choice is not overwritten just because imported images were
        // opened.
        m_Document.SetShowGraph(false);
        m_ShowGraph->setChecked(false);
    }
    m_ShowPreProcessing->setEnabled(m_Document.HasPreProcessing());
    // A web camera's images are not tracked.
    if (m_Document.GetCameraName() == "WebCam") {
        // Disabling a group box disables everything inside it, whatever the state set on each
        // button when it was built.
        m_TrackingGroup->setEnabled(false);
        m_DisplayGroup->setEnabled(false);
    }
}

void CTreeImageView::BuildTreeFromTest()
{
    Fill(false);
}

void CTreeImageView::BuildTreeFromImages()
{
    Fill(true);
}

void CTreeImageView::Fill(bool flat)
{
    // Playback steps through the items of this tree, so it stops before they are replaced.
    m_Playback->Stop();
    // The four values are set, cycle, phase and repeat, in the order OnImageItemSelected takes
    // them. `first` is the image index handed to the document.
    FillImageTree(*m_Tree, m_Document.BuildImageTree(), flat,
                  [this](int first, const controls::TreeStepItem::Values& v) {
                      OnImageItemSelected(first, v[0], v[1], v[2], v[3]);
                  });
    // Selecting runs the item's callback, which shows the image.
    controls::TreeStepModel& model = m_Tree->Model();
    // On a new view the m_Last numbers are still -1, so selecting set 0 counts as a move and fills
    // the graph if it is shown.
    model.SelectTreeItem(model.FindItemByIndex(0));
    FillTrackingSets();
}

void CTreeImageView::FillTrackingSets()
{
    // Clearing the list can move its current row, and with signals on that would run
    // OnTrackingSetChanged while the list is half filled.
    const QSignalBlocker quiet(m_Sets);
    m_Sets->clear();
    m_Sets->addItem(kNoSet);
    for (const std::string& name : m_Document.GetTrackingSetNames())
        m_Sets->addItem(QString::fromStdString(name));
}

// ---- selection -----------------------------------------------------------------

void CTreeImageView::OnImageItemSelected(int first, int set, int cycle, int /*phase*/, int repeat)
{
    m_Document.SelectImage(first);
    // Runs for an image without a force sample too, so that the fields do not go on showing the
    // previous image's forces.
    const auto [x, y] = ForceReadouts(m_Document.GetImageForces(first), m_Document.GetAxisLoadUnits(),
                                      m_Document.GetAxisCount());
    m_ForceX->setText(QString::fromStdString(x));
    m_ForceY->setText(QString::fromStdString(y));
    // The graph follows only a move to another set (or cycle, when it spans one).
    const bool moved = set != m_LastSet || repeat != m_LastRepeat ||
                       (m_Document.GetGraphSpan() == 1 && cycle != m_LastCycle);
    // With span 0, playing through one set fills the graph once, and after that only the marker
    // moves. With span 1, going from cycle 3 to cycle 4 fills it again.
    if (m_Document.GetShowGraph() && moved)
        FillGraph(set, cycle, repeat);
    m_Document.SetGraphMarker(first);
    // Recorded even while the graph is hidden, because RefreshGraph uses these numbers when it is
    // switched on.
    m_LastSet = set;
    m_LastCycle = cycle;
    m_LastRepeat = repeat;
    update();
}

std::vector<int> CTreeImageView::GetSelectedImageIndices() const
{
    std::vector<int> indices;
    m_Tree->Model().GetSelectedImageIndices(indices);
    return indices;
}

std::vector<controls::TreeStepItem*> CTreeImageView::GetSelectedImageItems() const
{
    std::vector<controls::TreeStepItem*> items;
    m_Tree->Model().GetSelectedImageItems(items);
    return items;
}

void CTreeImageView::SelectImage(int index)
{
    // Goes by way of the tree, so the document hears of the image from the item's callback and the
    // selection and the shown image stay in step.
    SelectTreeItem(m_Tree->Model().FindItemByIndex(index));
}

void CTreeImageView::SelectImageSpan(int first, int last)
{
    SelectTreeItem(FindSpanItem(m_Tree->Model(), first, last));
}

void CTreeImageView::SelectTreeItem(controls::TreeStepItem* item)
{
    m_Tree->Model().SelectTreeItem(item);
}

// ---- tracking sets --------------------------------------------------------------

int CTreeImageView::GetSelectedTrackingSetIndex() const
{
    // Row 0 and no current row (-1) both give max(row, 0) - 1 = -1. Row 2 gives 1, the document's
    // second set.
    return std::max(m_Sets->currentRow(), 0) - 1;
}

std::string CTreeImageView::GetSelectedTrackingSetName() const
{
    const QListWidgetItem* item = m_Sets->currentItem();
    return item ? item->text().toStdString() : std::string();
}

std::string CTreeImageView::GetSelectedTrackingSetPath() const
{
    // On row 0 the name is "_None_", which has no set behind it, so callers check for an index of
    // at least 0 first.
    const std::string name = GetSelectedTrackingSetName();
    return TrackingSetFilePath(m_Document.GetTestFolder(), m_Document.GetTrackingFolderName(), name);
}

void CTreeImageView::AddTrackingSet(const std::string& name)
{
    // Signals stay on here: setCurrentRow runs OnTrackingSetChanged, which reads the set's file.
    // The file therefore has to be written before this call, and the set has to be the document's
    // last, because the row gives its number.
    m_Sets->addItem(QString::fromStdString(name));
    m_Sets->setCurrentRow(m_Sets->count() - 1);
}

void CTreeImageView::OnTrackingSetChanged()
{
    // The order matters: the old tracking is cleared, the record is read, the image's tracking is
    // loaded from it, and only then are listeners told. For "_None_" no file is read and the
    // record is left as it is.
    m_Document.ClearTrackingLoaded();
    if (GetSelectedTrackingSetIndex() >= 0)
        TrackingSetFileRead(GetSelectedTrackingSetPath(), m_Document.GetTrackingSetRecord());
    m_Document.LoadCurrentImageTracking();
    emit trackingSetSelected();
}

void CTreeImageView::ShowNoTrackingSet()
{
    // With the signal blocked OnTrackingSetChanged does not run. OnCreate and OnDelete do the
    // clearing, loading and signalling themselves.
    const QSignalBlocker quiet(m_Sets);
    m_Sets->setCurrentRow(0);
}

void CTreeImageView::ResetOverlayForEditing()
{
    // Checking the radio by code does not call OnOverlay, so the document is given kind 0
    // separately. Both have to change together.
    m_Overlays->button(0)->setChecked(true);
    m_Document.SetOverlayKind(0);
    m_Document.ClearTrackingLoaded();
}

void CTreeImageView::OnCreate()
{
    // The browser is brought to "_None_" and its listeners are told before the editor opens. False
    // and an empty name ask for a new set.
    ResetOverlayForEditing();
    ShowNoTrackingSet();
    m_Document.LoadCurrentImageTracking();
    emit trackingSetSelected();
    m_Document.OpenTrackingEditor(false, {});
}

void CTreeImageView::OnEdit()
{
    // The overlay returns to points even when no set is selected; in that case the editor stays
    // closed.
    ResetOverlayForEditing();
    if (GetSelectedTrackingSetIndex() >= 0)
        m_Document.OpenTrackingEditor(true, GetSelectedTrackingSetName());
}

void CTreeImageView::OnDelete()
{
    // Taken before the list changes, because the same number is needed afterwards for the
    // document.
    const int set = GetSelectedTrackingSetIndex();
    if (set < 0)
        return;
    if (m_Ui.MessageBox(orbisk::CautiousQuestion("Are you sure you want to Delete\nThis tracking set?",
                                                 orbisk::MB_YESNO)) != orbisk::IDYES)
        return;
    {
        // Removing the current row moves the selection to a neighbour, which would read that set's
        // file if signals were on. takeItem hands over the item, so it is deleted here, and the 1
        // skips "_None_".
        const QSignalBlocker quiet(m_Sets);
        delete m_Sets->takeItem(set + 1);
    }
    // List and document must drop the same position. After set 0 of two is deleted, the other is
    // at row 1 and is set 0 in the document.
    m_Document.DeleteTrackingSet(set);
    ShowNoTrackingSet();
    m_Document.ClearTrackingLoaded();
    m_Document.LoadCurrentImageTracking();
    emit trackingSetSelected();
}

void CTreeImageView::OnSelectImages()
{
    const int set = GetSelectedTrackingSetIndex();
    if (set < 0)
        return;
    m_Tree->Model().SelectImagesByIndex(m_Document.GetTrackedImageIndices(set));
    update();
}

// ---- display and data ------------------------------------------------------------

void CTreeImageView::OnOverlay(int radio)
{
    m_Document.SetOverlayKind(OverlayKindOfRadio(radio));
}

void CTreeImageView::OnShowPreProcessing()
{
    m_Document.SetPreProcessing(m_ShowPreProcessing->isChecked());
}

void CTreeImageView::FillGraph(int set, int cycle, int repeat)
{
    // Span 0 asks for the set with -1 in place of a cycle, and span 1 for the one cycle. With
    // another span the graph keeps its range.
    const int span = m_Document.GetGraphSpan();
    if (span == 0)
        m_Document.SetReviewGraphRange(set, -1, repeat);
    else if (span == 1)
        m_Document.SetReviewGraphRange(set, cycle, repeat);
}

void CTreeImageView::RefreshGraph()
{
    // Fills without asking whether the selection moved, since the graph may just have been
    // switched on. The redraw below runs in both cases, so that a graph switched off also
    // disappears.
    if (m_Document.GetShowGraph())
        FillGraph(m_LastSet, m_LastCycle, m_LastRepeat);
    m_Document.RefreshImageView();
}

void CTreeImageView::OnShowGraph()
{
    const bool show = m_ShowGraph->isChecked();
    // The document must know the new state first, because RefreshGraph asks it whether to fill the
    // graph.
    m_Document.SetShowGraph(show);
    RefreshGraph();
    // The key's spelling is part of the stored settings: changing it would lose the choice already
    // saved.
    m_Document.GetProfile().SetInt(kSection, "m_showGraphOveralay", show ? 1 : 0);
}

} // namespace review
