/*
 * Shows the test sequence as a list with groups of settings above it, over a StageModel that the
 * view owns. Clicks and typed text go to the model, and its changed listener runs ShowControls(),
 * which writes the model's state to the widgets. FitTo() chooses by height between stacked groups
 * and two tabs; ShowOnTabs() and PutSequenceButtons() move the same widgets between the two
 * arrangements. Some outside calls reach the model directly, while others go through Post(), which
 * runs them on the GUI thread if the view still exists.
 */
#include "brascot/ui/stage_view.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/doc_templates.h"
#include "brascot/ui/doc_template_registry.h"
#include "controls/flow_layout.h"
#include "controls/report_ctrl.h"
#include "controls/veltrane_button.h"
#include "orbisk-qt/gui_thread.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace brascot {
namespace {

// The form's brushes: the background, which the scrolled groups show through,
// editable fields and read-only fields.
constexpr const char* kStyle =
    "brascot--CStageView { background: #FAFAFA; }"
    "#stageGroups, #stageGroupsViewport, #stageGroupsContent { background: transparent; }"
    "QLineEdit { background: #FFFFFF; border: 1px solid #BDBDBD; }"
    "QLineEdit[readOnly=\"true\"] { background: #EEEEEE; }";
constexpr int kFieldWidth = 64;
constexpr int kButtonPadding = 16; // the sequence's buttons' room beyond their text

QLineEdit* Field(QWidget* parent, bool readOnly, int width = kFieldWidth)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(readOnly);
    field->setFixedWidth(width);
    return field;
}

// ShowControls() can run while the user is typing. Setting a line edit's text moves its cursor to
// the end and drops its selection and undo steps, so an unchanged text is left alone.
void SetText(QLineEdit* field, const std::string& text)
{
    const QString value = QString::fromStdString(text);
    if (field->text() != value)
        field->setText(value);
}

// The groups above the list, wrapped to the view's width. They ask for the
// height they take at that width; where the view is lower than the groups and
// the list's first rows together, they scroll up and down instead of pushing
// the list out of sight.
class GroupsScroller final : public QScrollArea
{
public:
    explicit GroupsScroller(QWidget* parent) : QScrollArea(parent)
    {
        // These object names are the selectors in kStyle; a name changed only here would lose its
        // transparent background.
        setObjectName(QStringLiteral("stageGroups"));
        viewport()->setObjectName(QStringLiteral("stageGroupsViewport"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // The groups wrap, so their height depends on the width: the base hint's height is replaced by
    // what the content needs at the viewport's present width.
    QSize sizeHint() const override
    {
        QSize hint = QScrollArea::sizeHint();
        if (widget())
            hint.setHeight(widget()->heightForWidth(viewport()->width()) + 2 * frameWidth());
        return hint;
    }

    QSize minimumSizeHint() const override
    {
        // As low as the scroll bar's arrows, to leave the list its rows.
        const int bar = verticalScrollBar()->sizeHint().width();
        // For example, with a bar 16 px wide and no frame the groups may shrink to 32 px in
        // height.
        QSize hint(QScrollArea::minimumSizeHint().width(), 2 * bar + 2 * frameWidth());
        // Never narrower than the widest group: there is no sideways scrolling.
        if (widget())
            hint.setWidth(widget()->minimumSizeHint().width() + bar + 2 * frameWidth());
        return hint;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        // The wrapped height follows the width.
        if (event->size().width() != event->oldSize().width())
            updateGeometry();
    }
};

} // namespace

// The model is built on the document's collection, which must not be null; RegisterStageView()
// checks that first. The callbacks keep a reference to the document, so it has to outlive them.
// Without a hardware settings prompt the model receives an empty function instead of a command.
CStageView::CStageView(CBrascotApp& app, CBrascotDoc& document, QWidget* parent)
    : QWidget(parent),
      m_Model(
          *document.GetCollection(), app.Ui(), *this, app.m_SetEditorLauncher,
          [&document] { document.OnCommand(ID_SYSTEM_COMPENSATION); },
          app.m_HardwareSettingsPrompt != nullptr
              ? std::function<void()>([&document] { document.OnCommand(ID_HARDWARE_SETTINGS); })
              : std::function<void()>())
{
    setObjectName(QStringLiteral("StageView"));
    // A subclass of QWidget paints the background from its style sheet only with this attribute
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    m_Timer.setInterval(1000);
    connect(&m_Timer, &QTimer::timeout, this, [this] { m_Model.OnTimer(); });
    // The widgets must exist before the changed listener is set, because ShowControls() uses them
    // without testing for null. InitialUpdate() comes last, when both listeners can already hear
    // it.
    BuildControls();
    m_Model.SetChangedListener([this] { ShowControls(); });
    m_Model.SetModifiedListener([&document] { document.SetModifiedFlag(); });
    // A stage from 10 to 650 gives a width of 640; an empty or reversed one falls back to 800.
    const int stageWidth = app.Layout().stage.right - app.Layout().stage.left;
    m_Geometry = {stageWidth > 0 ? stageWidth : 800, app.IsLargeFonts(), app.GetDpiScale()};
    m_Model.SetLiveTest(document.m_bOpenedForTest);
    m_Model.InitialUpdate(m_Geometry);
}

// The flag is cleared first, so work still queued by Post() leaves the model alone. Child widgets
// are normally deleted by QWidget's destructor, which runs after m_Model has been destroyed; that
// is too late for the list, so it is deleted by hand.
CStageView::~CStageView()
{
    *m_Alive = false;
    // Changes reported from here on must not reach ShowControls() or the document while the view
    // is being taken apart.
    m_Model.SetChangedListener({});
    m_Model.SetModifiedListener({});
    // The list shows the model's rows: it goes first.
    delete m_List;
}

void CStageView::BuildControls()
{
    m_SequenceLabel = new QLabel(QStringLiteral("Test Sequence"), this);
    m_EditSet = new controls::CVeltraneButton(QStringLiteral("Edit Set"), this);
    m_Delete = new controls::CVeltraneButton(QStringLiteral("Delete "), this);
    m_InsertAbove = new controls::CVeltraneButton(QStringLiteral("Insert Above"), this);
    m_InsertBelow = new controls::CVeltraneButton(QStringLiteral("Insert Below"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_EditSet, m_Delete, m_InsertAbove, m_InsertBelow}) {
        // A button whose text asks for 70 px gets at least 86. PutSequenceButtons() applies the
        // same rule when the buttons return from the tabs.
        button->setMinimumWidth(button->sizeHint().width() + kButtonPadding);
        buttons->addWidget(button);
    }
    auto* sequence = new QVBoxLayout;
    sequence->addWidget(m_SequenceLabel);
    sequence->addLayout(buttons);

    m_SizeLabel = new QLabel(this);
    m_SizeXLabel = new QLabel(QStringLiteral("X"), this);
    m_SizeYLabel = new QLabel(QStringLiteral("Y"), this);
    m_SizeX = Field(this, false);
    m_SizeY = Field(this, false);
    auto* size = new QGridLayout;
    size->addWidget(m_SizeLabel, 0, 0, 1, 4);
    size->addWidget(m_SizeXLabel, 1, 0);
    size->addWidget(m_SizeX, 1, 1);
    size->addWidget(m_SizeYLabel, 1, 2);
    size->addWidget(m_SizeY, 1, 3);

    // The set point is the controller's; the temperature settings change it.
    m_SetPointLabel = new QLabel(this);
    m_SetPoint = Field(this, true);
    auto* setPoint = new QVBoxLayout;
    setPoint->addWidget(m_SetPointLabel);
    setPoint->addWidget(m_SetPoint);

    m_SignGroup = new QLabel(QStringLiteral("Sign Convention"), this);
    m_PrimaryHeading = new QLabel(this);
    m_RotateHeading = new QLabel(this);
    m_PrimarySign = Field(this, true);
    m_RotateSign = Field(this, true);
    auto* sign = new QGridLayout;
    sign->addWidget(m_SignGroup, 0, 0, 1, 2);
    sign->addWidget(m_PrimaryHeading, 1, 0);
    sign->addWidget(m_RotateHeading, 1, 1);
    sign->addWidget(m_PrimarySign, 2, 0);
    sign->addWidget(m_RotateSign, 2, 1);

    m_RepeatsLabel = new QLabel(QStringLiteral("Repeats of Entire Sequence "), this);
    m_Repeats = Field(this, false);
    auto* repeats = new QVBoxLayout;
    repeats->addWidget(m_RepeatsLabel);
    repeats->addWidget(m_Repeats);

    m_TimeLabel = new QLabel(this);
    // As wide for the run's heading as for the total's: the groups keep
    // their rows when a run starts.
    m_TimeLabel->setMinimumWidth(
        std::max(m_TimeLabel->fontMetrics().horizontalAdvance(QString::fromLatin1(kTotalTimeLabel)),
                 m_TimeLabel->fontMetrics().horizontalAdvance(QString::fromLatin1(kTimeRemainingLabel))));
    m_Time = Field(this, true, 90);
    auto* time = new QVBoxLayout;
    time->addWidget(m_TimeLabel);
    time->addWidget(m_Time);

    m_Stiffness = new QCheckBox(QStringLiteral("Stiffness"), this);
    m_Compensation = new QLabel(QStringLiteral("Compensation"), this);
    // Its explanation comes with the small set-up dialogs.
    m_StiffnessHelp = new controls::CVeltraneButton(QStringLiteral("?"), this);
    m_StiffnessHelp->setEnabled(false);
    m_StiffnessHelp->setFixedWidth(24);
    auto* compensation = new QHBoxLayout;
    compensation->addWidget(m_Compensation);
    compensation->addWidget(m_StiffnessHelp);
    auto* stiffness = new QVBoxLayout;
    stiffness->addWidget(m_Stiffness);
    stiffness->addLayout(compensation);

    // The groups wrap to a second row where the view is narrower than all of them.
    auto* scroller = new GroupsScroller(this);
    auto* groups = new QWidget;
    groups->setObjectName(QStringLiteral("stageGroupsContent"));
    auto* top = new controls::FlowLayout(groups, 18);
    top->setContentsMargins(0, 0, 0, 0);
    for (QLayout* group :
         std::initializer_list<QLayout*>{sequence, size, setPoint, sign, repeats, time, stiffness}) {
        auto* holder = new QWidget(groups);
        group->setContentsMargins(0, 0, 0, 0);
        holder->setLayout(group);
        top->addWidget(holder);
    }
    // Valid only after the loop above has set each group's layout on its holder: this is the
    // holder of the sequence group, which is hidden as a whole on tabs.
    m_Sequence = sequence->parentWidget();
    m_SequenceButtons = buttons;
    m_Corner = new QWidget(this);
    new QHBoxLayout(m_Corner);
    m_Corner->layout()->setContentsMargins(0, 0, 0, 2);
    m_Corner->hide();
    scroller->setWidget(groups);
    m_Groups = scroller;
    m_GroupsContent = groups;

    m_List = new controls::CReportCtrl(&m_Model.List(), this);
    m_Tabs = new QTabWidget(this);
    m_Tabs->setDocumentMode(true);
    // Both tabs and the buttons beside them whole: a narrower view scrolls
    // rather than hide a tab behind the bar's arrows.
    m_Tabs->setUsesScrollButtons(false);
    // Besides hiding the empty tabs, this records the arrangement: FitTo() and ShowOnTabs() read
    // m_Tabs->isHidden() to learn whether the groups are stacked.
    m_Tabs->hide();
    auto* layout = new QVBoxLayout(this);
    // The list runs from 15 px in to the right edge, 10 px above the bottom.
    layout->setContentsMargins(15, 6, 0, 10);
    layout->addWidget(m_Tabs, 1);
    layout->addWidget(scroller);
    // The list takes the spare height through its stretch of 1, while the groups have no stretch.
    layout->addWidget(m_List, 1);

    connect(m_EditSet, &QPushButton::clicked, this, [this] { m_Model.OnEditSet(); });
    connect(m_Delete, &QPushButton::clicked, this, [this] { m_Model.OnDeleteSet(); });
    connect(m_InsertAbove, &QPushButton::clicked, this, [this] { m_Model.OnInsertAbove(); });
    connect(m_InsertBelow, &QPushButton::clicked, this, [this] { m_Model.OnInsertBelow(); });
    // clicked, like textEdited below, is raised by the user and not by setChecked() or setText(),
    // so ShowControls() can write these widgets without the values coming back to the model as
    // edits.
    connect(m_Stiffness, &QCheckBox::clicked, this, [this](bool on) { m_Model.OnStiffness(on); });
    connect(m_SizeX, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_Model.SetSizeText(0, text.toStdString()); });
    connect(m_SizeY, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_Model.SetSizeText(1, text.toStdString()); });
    connect(m_Repeats, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_Model.SetRepeatsText(text.toStdString()); });
    // The text reaches the model with each keystroke; this extra call marks the end of the entry,
    // by Enter or by leaving the field.
    connect(m_Repeats, &QLineEdit::editingFinished, this, [this] { m_Model.OnRepeatsKillFocus(); });
    connect(m_List, &controls::CReportCtrl::RowAction, this, [this](int code) { m_Model.OnRowAction(code); });
}

// Copies the model's whole control state each time instead of tracking what changed, so it may run
// at any moment once the widgets are built.
void CStageView::ShowControls()
{
    const StageControls& c = m_Model.Controls();
    m_SizeLabel->setText(QString::fromStdString(c.sizeLabel));
    SetText(m_SizeX, c.sizeXText);
    SetText(m_SizeY, c.sizeYText);
    m_SizeX->setVisible(c.sizeXVisible);
    m_SizeXLabel->setVisible(c.sizeXVisible);
    m_SizeY->setVisible(c.sizeYVisible);
    m_SizeYLabel->setVisible(c.sizeYVisible);
    m_SetPointLabel->setText(QString::fromStdString(c.setPointLabel));
    SetText(m_SetPoint, c.setPointText);
    m_SetPoint->setVisible(c.setPointVisible);
    m_SetPointLabel->setVisible(c.setPointVisible);
    SetText(m_PrimarySign, c.primarySign);
    SetText(m_RotateSign, c.rotateSign);
    m_PrimaryHeading->setText(QString::fromStdString(c.primaryHeading));
    m_RotateHeading->setText(QString::fromStdString(c.rotateHeading));
    m_PrimarySign->setVisible(c.primarySignVisible);
    m_PrimaryHeading->setVisible(c.primarySignVisible);
    m_RotateSign->setVisible(c.rotateSignVisible);
    m_RotateHeading->setVisible(c.rotateSignVisible);
    m_SignGroup->setVisible(c.signGroupVisible);
    SetText(m_Repeats, c.repeatsText);
    m_Repeats->setVisible(c.repeatsVisible);
    m_RepeatsLabel->setVisible(c.repeatsVisible);
    m_Repeats->setReadOnly(c.repeatsReadOnly);
    // A changed read-only state takes its brush only when the style is applied again.
    m_Repeats->style()->unpolish(m_Repeats);
    m_Repeats->style()->polish(m_Repeats);
    m_TimeLabel->setText(QString::fromStdString(c.timeLabel));
    SetText(m_Time, c.timeText);
    m_Stiffness->setChecked(c.stiffnessChecked);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_Stiffness, m_Compensation, m_StiffnessHelp})
        widget->setVisible(c.stiffnessVisible);

    // Has its own flag, so editing a set can stay possible while the other controls are disabled,
    // or the reverse.
    m_EditSet->setEnabled(c.editSetEnabled);
    // The repeats field is absent because it is locked through its read-only state above; the help
    // button is absent because it stays disabled.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_Delete, m_InsertAbove, m_InsertBelow, m_SizeLabel, m_SizeXLabel, m_SizeYLabel, m_SizeX,
             m_SizeY, m_SequenceLabel, m_SetPoint, m_SetPointLabel, m_PrimarySign, m_RotateSign,
             m_PrimaryHeading, m_RotateHeading, m_Stiffness, m_Compensation})
        widget->setEnabled(c.editingEnabled);
    KeepListRowsShown();
}

// Chooses the arrangement for a new size. The groups are first put back as they are when stacked,
// measured, and then returned to their present arrangement before any switch.
void CStageView::FitTo(const QSize& size)
{
    // Measured as the groups show stacked: the sequence's group among them,
    // its buttons in it.
    const bool onTabs = !m_Tabs->isHidden();
    // On tabs the sequence group is hidden and its buttons are elsewhere, so the groups would
    // measure lower than they are when stacked. The answer would then depend on the arrangement
    // already shown.
    PutSequenceButtons(false);
    m_Sequence->setVisible(true);
    const QMargins margins = layout()->contentsMargins();
    // With margins of 15 on the left and 0 on the right, a view 800 px wide leaves the groups 785.
    const int width = size.width() - margins.left() - margins.right();
    KeepListRowsShown();
    // Adds what the stacked form needs at least. With margins of 6 and 10, a spacing of 6, groups
    // 120 px high and a list minimum of 100, that is 6 + 120 + 6 + 100 + 10 = 242.
    const int stacked = margins.top() + m_GroupsContent->heightForWidth(width) + layout()->spacing() +
                        m_List->minimumHeight() + margins.bottom();
    // Undoes the measuring set-up, since ShowOnTabs() returns at once when the arrangement stays
    // the same and would leave it in place.
    m_Sequence->setVisible(!onTabs);
    PutSequenceButtons(onTabs);
    ShowOnTabs(StageOnTabs(size.height(), stacked));
    // Columns are fitted again only for a new width, so a change of height alone leaves them as
    // they are. The stored width is updated first because FitColumns() receives it.
    if (size.width() != m_Geometry.stageWidth) {
        m_Geometry.stageWidth = size.width();
        m_Model.FitColumns(m_Geometry);
    }
}

void CStageView::ShowOnTabs(bool tabs)
{
    // Returns when the wanted arrangement is already shown. Asked for tabs while they are hidden,
    // both sides are true and the switch goes on; asked for tabs while they are visible, true
    // differs from false and nothing is done.
    if (tabs != m_Tabs->isHidden())
        return;
    PutSequenceButtons(tabs);
    // The sequence's group gives its title to the list's tab and its buttons
    // to the tabs' corner.
    m_Sequence->setVisible(!tabs);
    if (tabs) {
        // Adding a page takes the widget out of the stacked layout. The list goes in first and so
        // becomes the current tab.
        m_Tabs->addTab(m_List, m_SequenceLabel->text());
        m_Tabs->addTab(m_Groups, QStringLiteral("Settings"));
        m_Tabs->setCornerWidget(m_Corner, Qt::TopRightCorner);
        m_Corner->show();
        m_Tabs->show();
    } else {
        m_Tabs->hide();
        m_Tabs->setCornerWidget(nullptr, Qt::TopRightCorner);
        m_Corner->hide();
        // clear() removes the pages without deleting them, so the same widgets can go back into
        // the view's layout. They are added in their old order, groups above list, and the list
        // needs its stretch given again.
        m_Tabs->clear();
        auto* layout = static_cast<QVBoxLayout*>(this->layout());
        layout->addWidget(m_Groups);
        layout->addWidget(m_List, 1);
        // Widgets that were tab pages can still be hidden, the one not in front above all, so both
        // are shown explicitly.
        m_Groups->show();
        m_List->show();
    }
}

// Moves the four buttons between their row in the sequence group and the tabs' corner, keeping
// their order.
void CStageView::PutSequenceButtons(bool besideTabs)
{
    QLayout* to = besideTabs ? m_Corner->layout() : m_SequenceButtons;
    // The buttons move together, so Edit Set stands for all four. This makes repeated calls
    // harmless, which FitTo() needs because it can ask for the same place twice in one pass.
    if (to->indexOf(m_EditSet) >= 0)
        return;
    QLayout* from = besideTabs ? m_SequenceButtons : m_Corner->layout();
    for (QPushButton* button : {m_EditSet, m_Delete, m_InsertAbove, m_InsertBelow}) {
        from->removeWidget(button);
        to->addWidget(button);
        // Beside the tabs the buttons leave the tabs their room.
        button->setMinimumWidth(button->sizeHint().width() + (besideTabs ? 0 : kButtonPadding));
        // A new parent hides a widget until the event loop runs: shown now,
        // its group measures it.
        button->show();
    }
}

// Keeps room for the header, two rows, the horizontal scroll bar and both frame edges. With a
// header of 24, rows of 20, a bar of 16 and a frame of 1, that is 24 + 40 + 16 + 2 = 82 px.
void CStageView::KeepListRowsShown()
{
    m_List->setMinimumHeight(m_List->horizontalHeader()->sizeHint().height() +
                             2 * m_List->verticalHeader()->defaultSectionSize() +
                             m_List->horizontalScrollBar()->sizeHint().height() + 2 * m_List->frameWidth());
}

void CStageView::showEvent(QShowEvent* event)
{
    // Measured again on showing, because style and font can change the size hints after the
    // widgets were built.
    KeepListRowsShown();
    QWidget::showEvent(event);
}

// Queued work may run after the view has gone. The lambda keeps its own copy of m_Alive and looks
// at it before using this, which may dangle by then. The destructor clears the flag, so the view
// has to be destroyed on the GUI thread for the check to hold.
void CStageView::Post(std::function<void(StageModel&)> work)
{
    orbisk::RunOnGuiThread([alive = m_Alive, this, work = std::move(work)] {
        if (*alive)
            work(m_Model);
    });
}

// This call and the direct ones below run on the caller's thread and finish before returning. A
// change in the model can lead to ShowControls() and so to widgets, so they belong on the GUI
// thread.
int CStageView::ApplySequence(bool validate)
{
    return m_Model.ApplySequence(validate);
}

void CStageView::ApplySequenceQuietly()
{
    m_Model.ApplySequenceQuietly();
}

int CStageView::ReadSpecifiedSize()
{
    return m_Model.ReadSpecifiedSize();
}

void CStageView::CopySelectedSets(std::vector<orbisk::ProtocolSet>& target)
{
    m_Model.CopySelectedSets(target);
}

// Goes straight to the model rather than through Post(), because the caller's vector is passed by
// reference and has to be filled by the time this returns.
void CStageView::CutSelectedSets(std::vector<orbisk::ProtocolSet>& target)
{
    m_Model.CutSelectedSets(target);
}

void CStageView::PasteSets(const std::vector<orbisk::ProtocolSet>& source)
{
    m_Model.PasteSets(source);
}

void CStageView::StopProgressTimer()
{
    m_Model.StopProgressTimer();
}

void CStageView::RefreshSignConvention()
{
    m_Model.RefreshSignConvention();
}

void CStageView::RefreshStiffnessCheck()
{
    m_Model.RefreshStiffnessCheck();
}

void CStageView::RefreshSetPoint()
{
    m_Model.RefreshSetPoint();
}

// The text is copied into the work, since the caller's string may be gone when the GUI thread gets
// to it.
void CStageView::ShowProgress(const std::string& text)
{
    Post([text](StageModel& model) { model.ShowProgress(text); });
}

void CStageView::SetRunState(bool running)
{
    Post([running](StageModel& model) { model.SetRunState(running); });
}

void CStageView::ShowRepeatsForController()
{
    Post([](StageModel& model) { model.ShowRepeatsForController(); });
}

// Posted like the run state and progress, so a caller on another thread cannot count on the sets
// being reloaded when this returns.
void CStageView::ReloadSets()
{
    Post([](StageModel& model) { model.ReloadSets(); });
}

// Replaces the interval set in the constructor, and starts the period afresh if the timer is
// already running. Each tick ends in the model's OnTimer().
void CStageView::Start(int periodMs)
{
    m_Timer.start(periodMs);
}

void CStageView::Stop()
{
    m_Timer.stop();
}

bool CStageView::IsActive() const
{
    return m_Timer.isActive();
}

// A document without a collection gets no view, as the constructor dereferences it. The new view
// has no parent yet, so whoever asked for it must take ownership. The application is held by
// reference and must outlive the registered function.
void RegisterStageView(DocTemplateRegistry& views, CBrascotApp& app)
{
    views.Register(kStageView, [&app](CBrascotDoc& document, const orbisk::ChartSettings*) -> QWidget* {
        return document.GetCollection() != nullptr ? new CStageView(app, document) : nullptr;
    });
}

} // namespace brascot
