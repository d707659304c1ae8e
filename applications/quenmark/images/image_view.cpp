/*
 * Runs the image tab: a tree of images, two image windows, a graph with its filter rows, and the
 * tracking tabs, all around one document. Selecting a tree item makes the document load that
 * image, then moves the graph's time marker and hands the pictures to the windows. Plotting works
 * the other way and turns the graph's visible time range into the tree's selection. The first plot
 * is put off, so methods that depend on its outcome call BringGraphUpToDate() before they touch
 * the tree, graph or filters. Buttons are found by object name, which ties building, wiring and
 * enabling together.
 */
#include "quenmark/images/image_view.h"

#include "controls/core/image_scale_log.h"
#include "controls/flow_layout.h"
#include "controls/scrolled_page.h"
#include "controls/simple_tree_ctrl.h"
#include "controls/wrap_row_layout.h"
#include "platform/settings_store.h"
#include "platform/ui_service.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/image_view_rules.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/test_phase_names.h"
#include "quenmark/data/chart_filter_table.h"
#include "quenmark/data/current_point_table.h"
#include "quenmark/data/data_look.h"
#include "quenmark/data/data_services.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/images/edge_tracking_tab.h"
#include "quenmark/images/image_container.h"
#include "quenmark/images/image_layout_dlg.h"
#include "quenmark/images/overlay_settings_dlgs.h"
#include "quenmark/images/tracking_tab_ctrl.h"
#include "quenmark/images/video_export_dlg.h"
#include "review/image_browser_rules.h"
#include "review/image_tree.h"
#include "review/ui/image_tree_fill.h"
#include "review/ui/playback_icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace quenmark {

namespace {

// Profile section for both the play rate and the grid flag. The play rate is read back from it
// when the playback box is built.
constexpr const char* kSection = "DisplaySettings";
constexpr int kIconButtonSize = 28;
const QMargins kPageMargins(9, 9, 9, 9);
constexpr int kColumnSpacing = 6;

// Built on the first call and shared afterwards. The constructor adds these colours to
// m_FilterColours, on which m_FilterRows is built, before the first filter row is added.
const std::vector<ColorRef>& FilterColours()
{
    static const std::vector<ColorRef> colours{Rgb(0, 0, 0),       Rgb(255, 0, 0),     Rgb(0, 0, 255),
                                               Rgb(0, 255, 0),     Rgb(255, 255, 0),   Rgb(255, 0, 255),
                                               Rgb(0, 255, 255),   Rgb(192, 192, 192), Rgb(255, 102, 0),
                                               Rgb(255, 153, 204), Rgb(255, 204, 153)};
    return colours;
}

// Read-only rather than disabled, so the text can still be selected and copied; the grey base
// marks it as not for typing.
QLineEdit* ReadOut(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(238, 238, 238));
    edit->setPalette(palette);
    return edit;
}

// The widgets arrive as children of the tool bar, and adding them to this layout makes the group
// their parent. Button() still finds them, because it searches below the view at any depth.
QGroupBox* ToolGroup(const QString& title, QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(4, 2, 4, 2);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return group;
}

// The leading number of a text, as the image-scale box takes it; none without one.
std::optional<double> LeadingNumber(const std::string& text)
{
    // Text that is empty or holds nothing but spaces and tabs has no number.
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::nullopt;
    const char* first = text.data() + start;
    // std::from_chars takes a minus sign but no plus, so "+2.5" is read from the "2".
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // Parsing stops at the first character that does not fit, whatever the locale: "12.5 px" gives
    // 12.5, "1,5" gives 1, and "px" gives nothing.
    if (error != std::errc() || end == first)
        return std::nullopt;
    return value;
}

} // namespace

// The steps below depend on their order: the tool bar and playback box create the widgets the
// windows' signals are connected to, the right column creates the tracking tabs, and the playback
// must exist before FillTree() stops it. The phase-name function given to m_FilterRows holds a
// reference to the document's test, so that test must outlive the view.
CImageView::CImageView(CQuenmarkDoc& document, DataServices& services, QWidget* parent)
    : QWidget(parent), m_Document(document), m_Services(services), m_TreeDocument(document),
      m_ScaleLog(document.ImageScaleLogEdit()), m_ContainerData(document),
      m_FilterRows(document.Test().GetDataTable(), m_FilterColours,
                   [&test = document.Test()](int code) { return TestPhaseName(test, code); }),
      m_Loader(this)
{
    ApplyDataLook(*this);
    m_FilterColours.AddColors(FilterColours());
    // Done before BuildRightColumn() hands m_TreeDocument to the tracking tabs, so the commands
    // are already in it.
    OfferCommands();

    QWidget* page = controls::MakeScrolledPage(*this);
    auto* middle = new QWidget(page);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    m_ToolBar = BuildToolBar();
    middleLayout->addWidget(m_ToolBar);
    m_ImageArea = new QWidget(this);
    // Room to see an image in, however narrow the screen.
    m_ImageArea->setMinimumSize(200, 200);
    m_Primary = new ImageContainer(m_ImageArea);
    m_Auxiliary = new ImageContainer(m_ImageArea);
    // The two image windows are in no layout. Their places are set by PlaceImageWindows(), which
    // the event filter calls when this area is resized.
    m_ImageArea->installEventFilter(this);
    // Clicks anywhere in the tab, whichever widget takes them.
    qApp->installEventFilter(this);
    middleLayout->addWidget(m_ImageArea, 1);

    m_Browser = new QWidget(page);
    auto* leftLayout = new QVBoxLayout(m_Browser);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(BuildPlayback());
    m_Tree = new controls::CSimpleTreeCtrl(this);
    m_Tree->setHeaderHidden(true);
    leftLayout->addWidget(m_Tree, 1);

    m_Page = page;
    m_Commands = BuildCommands();
    m_ImageColumn = middle;
    m_RightColumn = BuildRightColumn();
    // The larger of the width a widget's content asks for and the minimum set on it: a hint of 150
    // with a set minimum of 200 gives 200.
    const auto leastWidth = [](const QWidget& widget) {
        return widget.minimumSizeHint().expandedTo(widget.minimumSize()).width();
    };
    m_LeastColumns.commands = leastWidth(*m_Commands);
    m_LeastColumns.images = leastWidth(*m_ImageColumn);
    m_LeastColumns.spacing = kColumnSpacing;
    // The playback box is laid out both ways just to measure the browser column in each form. It
    // is left in the full form, and ArrangeColumns() then picks the one that suits the page.
    LayPlayback(true);
    m_LeastColumns.compactBrowser = leastWidth(*m_Browser);
    LayPlayback(false);
    m_LeastColumns.browser = leastWidth(*m_Browser);
    ArrangeColumns();
    m_Page->installEventFilter(this);

    // Takes the tree, rate, step and loop widgets made above. The callback stores the rate under
    // the key that BuildPlayback() reads when the next view is built.
    m_Playback = std::make_unique<review::TreePlayback>(
        review::TreePlayback::Controls{m_Tree, m_Rate, m_Step, m_Loop}, [this](unsigned rate) {
            m_Document.GetProfile().SetInt(kSection, "m_PlayRate", static_cast<int>(rate));
        });

    // The windows and their read-outs.
    m_Primary->SetDocument(&m_Document, &m_ContainerData);
    m_Primary->SetSaveServices(&m_Services.chooser, &m_Services.ui);
    m_Auxiliary->SetSaveServices(&m_Services.chooser, &m_Services.ui);
    m_Primary->SetEdgeTracker(&m_EdgeTracker);
    // The auxiliary window shares the document and the container data with the primary one, but
    // gets no edge tracker, and its structure and control points are switched off.
    m_Auxiliary->SetDocument(&m_Document, &m_ContainerData);
    m_Auxiliary->EnableStructure(false);
    m_Auxiliary->EnableControlPoints(false);
    // Both windows write to the same pixel read-out and zoom box, so these show whatever the
    // window that signalled last had to say.
    for (ImageContainer* window : {m_Primary, m_Auxiliary}) {
        connect(window, &ImageContainer::readoutChanged, m_Readout, &QLineEdit::setText);
        connect(window, &ImageContainer::zoomTextChanged, m_Zoom, &QComboBox::setEditText);
    }
    connect(m_Primary, &ImageContainer::hoverTextChanged, m_Hover, &QLineEdit::setText);
    connect(m_Primary, &ImageContainer::distanceChanged, m_Distance, &QLineEdit::setText);
    connect(m_Primary, &ImageContainer::edgesMeasured, this,
            [this] { m_TrackingTabs->GetEdgeTrackingTab().Refresh(); });
    // The box shows what the window holds after the call, not the test's number, since
    // SetImageScale() can refuse a value. Setting the text from code leaves the box unmodified, so
    // OnImageScaleEdited() does not take it for typing.
    m_Primary->SetImageScale(m_Document.Test().GetImageScale());
    m_ImageScale->setText(QString::number(m_Primary->GetImageScale(), 'f', 6));
    m_Primary->ShowGrid(m_Document.GetDisplaySettings().m_ShowGrid);

    // A web camera's images are not tracked.
    m_TrackingTabs->SetWebCamMode(TakenByWebCamera(m_Document.Test().GetCollection()));
    m_TrackingTabs->GetEdgeTrackingTab().SetEdgeTracker(&m_EdgeTracker, this);
    connect(&FeaturePage(), &FeatureTrackingTab::trackingSetSelected, this,
            &CImageView::OnTrackingSetChanged);

    // The windows need their document by now, because selecting the first image shows it at once.
    // The same selection asks for the graph through ShowTimeMarker(), which is why the pending
    // flag is raised only further down, after the first filter row is there to plot.
    FillTree();
    m_FilterRows.AddRow();
    m_Filters->Show();
    ApplyImageLayout();
    // The graph of the whole table is plotted when the tab is first shown or
    // when something reads what it decides, not while the test opens.
    m_GraphPending = true;
    // Last, so that the buttons show the grid, scale bar and measurement state the windows ended
    // up with.
    RefreshEnabled();
}

// Goes through children at any depth and cuts whatever they have connected to the view. Lambdas
// are included, since they were connected with the view as their context object.
CImageView::~CImageView()
{
    // The windows inside go after this view's own members: a signal they send
    // while going (a box losing the focus) must not reach the view.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    m_Playback->Stop();
    // An export still running ends while the windows it records are still here.
    delete m_VideoExport;
}

// The name is the key under which Button() finds the button again, so it stays fixed even where
// the caption has line breaks or is empty.
QPushButton* CImageView::AddButton(QWidget* parent, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Searches all descendants, so a button is found wherever a layout or group has moved it. Callers
// use the result without a null test: a name must match the one given to AddButton() and be unique
// among the buttons below the view.
QPushButton* CImageView::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

// Usable once BuildRightColumn() has made the tracking tabs.
FeatureTrackingTab& CImageView::FeaturePage() const
{
    return m_TrackingTabs->GetFeatureTrackingTab();
}

bool CImageView::HasAuxiliaryImages() const
{
    return m_Document.Test().HasSecondImageSet();
}

// Selected names are gathered when selectedImages is called, not when the dialog is made. That
// function and the export callback both hold the view, so the view must outlive their use.
// ExportVideo() works from the same m_VideoExportSettings that the dialog is given.
VideoExportDlg* CImageView::CreateVideoExportDlg(QWidget& parent)
{
    // The images selected in the tree, by display name.
    auto selectedImages = [this] {
        // A copy of the document's list, so putting display names in place of file names does not
        // change the document.
        std::vector<std::string> names = m_Document.GetSelectedImageFileNames();
        for (std::string& name : names)
            name = m_Document.GetImageDisplayName(name);
        return names;
    };
    VideoExportServices services{m_Services.ui,
                                 m_Services.chooser,
                                 m_Document.Test().GetLocation().testFolder,
                                 HasAuxiliaryImages(),
                                 m_ImageLayout,
                                 selectedImages,
                                 [this] { ExportVideo(); }};
    return new VideoExportDlg(m_VideoExportSettings, std::move(services), &parent);
}

// One export at a time: a call while a run exists does nothing. Playback is stopped first so that
// it does not step the tree to other images under the recording.
void CImageView::ExportVideo()
{
    if (m_VideoExport)
        return;
    m_Playback->Stop();
    m_VideoExport = new VideoExportRun(m_VideoExportSettings, m_VideoFrames, m_Services.ui, this);
}

// ---- building ---------------------------------------------------------------------

QWidget* CImageView::BuildCommands()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // Captions break over two lines to keep the column narrow, so the plain name beside each
    // serves for the lookup.
    const struct
    {
        const char* text;
        const char* name;
    } kCommands[] = {
        {"Image\n Arrangement", "Image Arrangement"},
        {"Export\n Movie", "Export Movie"},
        {"Material\nModelling", "Material Modelling"},
        {"Compare \nTests", "Compare Tests"},
        {"Comments", "Comments"},
        {"Test\n Protocol", "Test Protocol"},
    };
    for (const auto& command : kCommands)
        layout->addWidget(AddButton(column, command.text, command.name));
    layout->addStretch(1);
    Button(QStringLiteral("Image Arrangement"))->setToolTip(QStringLiteral("Change Layout"));
    connect(Button(QStringLiteral("Image Arrangement")), &QPushButton::clicked, this,
            &CImageView::OnImageArrangement);
    QPushButton* movie = Button(QStringLiteral("Export Movie"));
    movie->setToolTip(QStringLiteral("Export Movie"));
    connect(movie, &QPushButton::clicked, this, &CImageView::videoExportRequested);
    connect(Button(QStringLiteral("Material Modelling")), &QPushButton::clicked, this,
            &CImageView::materialModellingRequested);
    connect(Button(QStringLiteral("Compare Tests")), &QPushButton::clicked, this,
            &CImageView::compareTestsRequested);
    QPushButton* comments = Button(QStringLiteral("Comments"));
    // Decided once, when the column is built: the document's editComments handler has to be set
    // before the view is made, or the button stays grey.
    comments->setEnabled(static_cast<bool>(m_Document.Dialogs().editComments));
    connect(comments, &QPushButton::clicked, this, [this] {
        m_Playback->Stop();
        m_Document.EditComments();
    });
    // The protocol is the test's collection's: a test read without one has none to show.
    QPushButton* protocol = Button(QStringLiteral("Test Protocol"));
    protocol->setEnabled(m_Document.Test().GetCollection() != nullptr);
    connect(protocol, &QPushButton::clicked, this, &CImageView::protocolRequested);
    return column;
}

// The rectangle around the browser and the images, in screen coordinates, cut to what lies within
// the view. With the browser at x 0 to 199 and the images at 206 to 905, the union runs from 0 to
// 905; a view 800 wide cuts it at 799.
QRect CImageView::TrackingWorkArea() const
{
    const auto global = [](const QWidget& widget) {
        return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    };
    return (global(*m_Browser) | global(*m_ImageArea)) & global(*this);
}

// Looks for a strip of the given width to the right or left of the work area, and where neither
// side has it, pushes the columns leftwards by widening the page's right margin. The area returned
// is measured after that move. The strip may still fall short where the columns cannot shrink
// enough.
QRect CImageView::TrackingWorkAreaBeside(const QObject& tool, int width)
{
    const QRect work = TrackingWorkArea();
    const QRect room = screen()->availableGeometry();
    const int rightSide = room.right() - work.right();
    if (std::max(rightSide, work.left() - room.left()) >= width)
        return work;
    // The columns end at the page's right margin: a wider margin moves their
    // right edge, the images', by as much.
    const int spare = m_Page->width() - m_Columns->minimumSize().width() + m_Reserve;
    // Asks for what the right side lacks, but no more than the columns can give. For a width of
    // 300 with 120 free on the right, 180 is reserved if 500 is spare, and 100 if only 100 is. The
    // inner std::max keeps the upper bound from going below zero, which std::clamp does not allow.
    const int reserve = std::clamp(width - rightSide, 0, std::max(spare, 0));
    m_Reserve = reserve;
    ArrangeColumns();
    // The widened margin lasts as long as the tool does. The view is the connection's context, so
    // a tool that outlives the view calls nothing.
    connect(&tool, &QObject::destroyed, this, [this] {
        m_Reserve = 0;
        ArrangeColumns();
    });
    // The page and its scroll area take the new layout now, for the tool to be placed by it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return TrackingWorkArea();
}

// Fits the columns to the page's present width. It runs at building, on each resize of the page
// and when the reserve changes, so it has to be cheap when the outcome is the same.
void CImageView::ArrangeColumns()
{
    const QMargins margins = kPageMargins + QMargins(0, 0, m_Reserve, 0);
    const ImageColumnArrangement arrangement =
        ArrangeImageColumns(m_LeastColumns, m_Page->width() - margins.left() - margins.right());
    // With the arrangement unchanged, only the margins can differ, and the layout is kept. Without
    // this test each step of dragging the window's edge would rebuild the columns and the playback
    // box.
    if (m_Columns && arrangement == m_Arrangement) {
        m_Columns->setContentsMargins(margins);
        return;
    }
    m_Arrangement = arrangement;
    LayPlayback(arrangement.compactPlayback);
    // The columns wrap in their order: the commands and the image's tools put
    // after the images go below them with the other columns.
    delete m_Columns;
    m_Columns = new controls::WrapRowLayout(m_Page, kColumnSpacing);
    m_Columns->setContentsMargins(margins);
    // The cast relies on the image column having the box layout that the constructor gave it.
    auto& imageColumn = static_cast<QBoxLayout&>(*m_ImageColumn->layout());
    if (arrangement.toolsBeside) {
        // The tool bar may be in the column already, as it is on the first call. It is inserted
        // only if missing, at index 0, so that it stands above the images.
        if (imageColumn.indexOf(m_ToolBar) < 0)
            imageColumn.insertWidget(0, m_ToolBar);
        m_Columns->addWidget(m_Commands, 0);
    }
    m_Columns->addWidget(m_Browser, 3);
    m_Columns->addWidget(m_ImageColumn, 12);
    if (!arrangement.toolsBeside) {
        m_Columns->addWidget(m_Commands, 0);
        m_Columns->addWidget(m_ToolBar, 4);
    }
    m_Columns->addWidget(m_RightColumn, 4);
}

// Makes the playback widgets and connects them but places none of them; LayPlayback() does that,
// in either form. The slots call Playback() at the click, because the TreePlayback object does not
// exist yet while this runs.
QWidget* CImageView::BuildPlayback()
{
    m_PlaybackBox = new QGroupBox(QStringLiteral("Playback"), this);
    QGroupBox* group = m_PlaybackBox;
    const struct
    {
        review::PlaybackIcon icon;
        const char* tip;
    } kButtons[] = {
        {review::PlaybackIcon::Previous, "Previous"},
        {review::PlaybackIcon::Stop, "Stop"},
        {review::PlaybackIcon::Play, "Play"},
        {review::PlaybackIcon::Next, "Next"},
    };
    for (const auto& b : kButtons) {
        // The tip doubles as the object name, which is how LayPlayback() and the connections below
        // get hold of these buttons.
        QPushButton* button = AddButton(group, {}, b.tip);
        button->setToolTip(b.tip);
        button->setFixedSize(kIconButtonSize, kIconButtonSize);
        button->setIcon(review::MakePlaybackIcon(b.icon, kIconButtonSize - 8));
    }
    connect(Button(QStringLiteral("Previous")), &QPushButton::clicked, this,
            [this] { Playback().StepImages(false); });
    connect(Button(QStringLiteral("Next")), &QPushButton::clicked, this,
            [this] { Playback().StepImages(true); });
    connect(Button(QStringLiteral("Stop")), &QPushButton::clicked, this, [this] { Playback().Stop(); });
    connect(Button(QStringLiteral("Play")), &QPushButton::clicked, this, [this] { Playback().Play(); });

    m_Rate = new QSpinBox(group);
    m_Rate->setRange(static_cast<int>(kMinImagePlayRate), static_cast<int>(kMaxImagePlayRate));
    // The profile may hold a rate outside the limits, so it is bounded before the box takes it.
    // Without a stored rate the default applies.
    m_Rate->setValue(static_cast<int>(BoundedImagePlayRate(
        m_Document.GetProfile().GetInt(kSection, "m_PlayRate", static_cast<int>(kDefaultImagePlayRate)))));
    m_Step = new QSpinBox(group);
    m_Step->setRange(1, 100000);
    m_Step->setValue(1);
    m_Loop = new QCheckBox(QStringLiteral("Loop"), group);
    AddButton(group, QStringLiteral("Prev Cycle"), QStringLiteral("Prev Cycle"));
    AddButton(group, QStringLiteral("Next Cycle"), QStringLiteral("Next Cycle"));
    for (const auto& [icon, tip] : {std::pair{review::PlaybackIcon::Slower, "Slower"},
                                    std::pair{review::PlaybackIcon::Faster, "Faster"}}) {
        QPushButton* button = AddButton(group, {}, tip);
        button->setToolTip(tip);
        button->setFixedSize(kIconButtonSize - 6, kIconButtonSize - 6);
        button->setIcon(review::MakePlaybackIcon(icon, kIconButtonSize - 12));
    }
    // LayPlayback() unpacks these by position, so their order has to stay rate, every, frames.
    m_PlaybackLabels = {new QLabel(QStringLiteral("Rate (fps) "), group),
                        new QLabel(QStringLiteral("Play Every "), group),
                        new QLabel(QStringLiteral("Frame(s)"), group)};
    connect(Button(QStringLiteral("Prev Cycle")), &QPushButton::clicked, this,
            [this] { Playback().StepCycle(false); });
    connect(Button(QStringLiteral("Next Cycle")), &QPushButton::clicked, this,
            [this] { Playback().StepCycle(true); });
    connect(Button(QStringLiteral("Slower")), &QPushButton::clicked, this,
            [this] { Playback().ChangeRate(-1); });
    connect(Button(QStringLiteral("Faster")), &QPushButton::clicked, this,
            [this] { Playback().ChangeRate(+1); });
    return group;
}

// Places the same widgets either as five short rows for a narrow browser column or as a grid four
// columns wide. It can be called as often as needed, since it always starts by removing the
// previous layout.
void CImageView::LayPlayback(bool compact)
{
    // A row starts without an owner. The outer layout takes it over in addLayout() and deletes it
    // along with itself the next time the box is laid out.
    const auto row = [this](std::initializer_list<QString> buttons,
                            std::initializer_list<QWidget*> widgets = {}) {
        auto* layout = new QHBoxLayout;
        for (const QString& name : buttons)
            layout->addWidget(Button(name));
        for (QWidget* widget : widgets)
            layout->addWidget(widget);
        return layout;
    };
    const auto& [rateLabel, everyLabel, framesLabel] = m_PlaybackLabels;
    // The box's widgets stay; only their places change.
    delete m_PlaybackBox->layout();
    if (compact) {
        auto* rows = new QVBoxLayout(m_PlaybackBox);
        rows->addLayout(row({QStringLiteral("Previous"), QStringLiteral("Stop"), QStringLiteral("Play"),
                             QStringLiteral("Next")},
                            {m_Loop}));
        rows->addLayout(row({QStringLiteral("Prev Cycle"), QStringLiteral("Next Cycle")}));
        rows->addLayout(row({QStringLiteral("Slower"), QStringLiteral("Faster")}, {rateLabel, m_Rate}));
        rows->addWidget(everyLabel);
        rows->addLayout(row({}, {m_Step, framesLabel}));
        // Room for the rows, not around them.
        rows->setContentsMargins(4, rows->contentsMargins().top(), 4, rows->contentsMargins().bottom());
    } else {
        // Four columns let the rows line up: the transport buttons span all of them, "Prev Cycle"
        // takes two, and the loop box and "Next Cycle" one apiece.
        auto* grid = new QGridLayout(m_PlaybackBox);
        grid->addLayout(row({QStringLiteral("Previous"), QStringLiteral("Stop"), QStringLiteral("Play"),
                             QStringLiteral("Next")}),
                        0, 0, 1, 4);
        grid->addWidget(Button(QStringLiteral("Prev Cycle")), 1, 0, 1, 2);
        grid->addWidget(m_Loop, 1, 2);
        grid->addWidget(Button(QStringLiteral("Next Cycle")), 1, 3);
        grid->addLayout(row({QStringLiteral("Slower"), QStringLiteral("Faster")}, {rateLabel, m_Rate}), 2, 0,
                        1, 4);
        grid->addWidget(everyLabel, 3, 0, 1, 2);
        grid->addWidget(m_Step, 3, 2);
        grid->addWidget(framesLabel, 3, 3);
    }
    // The tree's column asks its least width afresh.
    m_PlaybackBox->updateGeometry();
    // The constructor measures the browser directly after each form is laid. A width remembered
    // from the form before would make the full and compact measures equal.
    m_Browser->layout()->invalidate();
}

QWidget* CImageView::BuildToolBar()
{
    auto* bar = new QWidget(this);
    // The tip is also the object name. Three of these buttons show "...", so the tip is what tells
    // them apart in a lookup.
    const auto tool = [this, bar](const QString& text, const QString& tip, bool checkable) {
        QPushButton* button = AddButton(bar, text, tip);
        button->setToolTip(tip);
        button->setCheckable(checkable);
        // At least as wide as high, and wider for long captions: a text 9 pixels wide needs 25 and
        // gets 28, one of 20 pixels gets 36.
        button->setFixedSize(std::max(kIconButtonSize, button->fontMetrics().horizontalAdvance(text) + 16),
                             kIconButtonSize);
        return button;
    };
    m_Zoom = new QComboBox(bar);
    m_Zoom->setEditable(true);
    // Otherwise pressing Enter on a typed zoom would add it to the list.
    m_Zoom->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& entry : ZoomListEntries())
        m_Zoom->addItem(QString::fromStdString(entry));
    m_Zoom->setEditText(QStringLiteral("100%"));
    // A choice from the list and a typed value come by separate signals. OnZoomListChosen() drops
    // text that is not in the list, leaving it to OnZoomTyped().
    connect(m_Zoom, &QComboBox::textActivated, this, &CImageView::OnZoomListChosen);
    connect(m_Zoom->lineEdit(), &QLineEdit::editingFinished, this, &CImageView::OnZoomTyped);
    m_Readout = ReadOut(bar);
    m_Hover = ReadOut(bar);
    m_Distance = ReadOut(bar);
    m_ImageScale = new QLineEdit(bar);
    // Room for the whole scale as it is shown, six decimals included.
    m_ImageScale->setMinimumWidth(
        m_ImageScale->fontMetrics().horizontalAdvance(QStringLiteral("0000.000000")) +
        2 * m_ImageScale->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    connect(m_ImageScale, &QLineEdit::editingFinished, this, &CImageView::OnImageScaleEdited);
    m_ShowPoints = new QCheckBox(QStringLiteral("Show Points"), bar);
    // Uses clicked and not toggled, as the buttons below do: clicked is not sent by setChecked(),
    // so RefreshEnabled() can set the state without setting off another toggle.
    connect(m_ShowPoints, &QCheckBox::clicked, this, &CImageView::OnShowPoints);

    QPushButton* zoomIn = tool(QStringLiteral("+"), QStringLiteral("Zoom In"), false);
    QPushButton* zoomOut = tool(QStringLiteral("−"), QStringLiteral("Zoom Out"), false);
    QPushButton* zoomSelect = tool(QStringLiteral("▭"), QStringLiteral("Zoom Select"), false);
    QPushButton* grid = tool(QStringLiteral("#"), QStringLiteral("Toggle Grid"), true);
    QPushButton* gridSettings = tool(QStringLiteral("..."), QStringLiteral("Grid Settings"), false);
    QPushButton* measure = tool(QStringLiteral("⊹"), QStringLiteral("Toggle Measurement"), true);
    QPushButton* scaleBar = tool(QStringLiteral("━"), QStringLiteral("Toggle Scale Bar"), true);
    QPushButton* scaleBarSettings = tool(QStringLiteral("..."), QStringLiteral("Scale Bar Settings"), false);
    QPushButton* pointSettings =
        tool(QStringLiteral("..."), QStringLiteral("Control Points Settings"), false);
    connect(zoomIn, &QPushButton::clicked, this, &CImageView::OnZoomIn);
    connect(zoomOut, &QPushButton::clicked, this, &CImageView::OnZoomOut);
    connect(zoomSelect, &QPushButton::clicked, this, &CImageView::OnZoomSelect);
    connect(grid, &QPushButton::clicked, this, &CImageView::OnToggleGrid);
    connect(gridSettings, &QPushButton::clicked, this, &CImageView::OnGridSettings);
    connect(measure, &QPushButton::clicked, this, &CImageView::OnToggleMeasurement);
    connect(scaleBar, &QPushButton::clicked, this, &CImageView::OnToggleScaleBar);
    connect(scaleBarSettings, &QPushButton::clicked, this, &CImageView::OnScaleBarSettings);
    connect(pointSettings, &QPushButton::clicked, this, &CImageView::OnControlPointsSettings);

    // The groups wrap onto a second row where the window is narrow.
    auto* layout = new controls::FlowLayout(bar);
    layout->addWidget(ToolGroup(QStringLiteral("Zoom"), bar, {zoomIn, zoomOut, zoomSelect, m_Zoom}));
    layout->addWidget(ToolGroup(QStringLiteral("Pixel"), bar, {m_Readout}));
    layout->addWidget(ToolGroup(QStringLiteral("Tracking Point"), bar, {m_Hover}));
    layout->addWidget(ToolGroup(QStringLiteral("Grid"), bar, {grid, gridSettings}));
    layout->addWidget(ToolGroup(QStringLiteral("Measurement (between crosshairs)"), bar,
                                {measure, m_Distance, new QLabel(QStringLiteral("Distance (µm)"), bar)}));
    layout->addWidget(ToolGroup(QStringLiteral("Scale Bar"), bar, {scaleBar, scaleBarSettings}));
    layout->addWidget(ToolGroup(QStringLiteral("Image Scale"), bar,
                                {m_ImageScale, new QLabel(QStringLiteral("Pixels/µm"), bar)}));
    layout->addWidget(ToolGroup(QStringLiteral("Test Control Points"), bar, {m_ShowPoints, pointSettings}));
    return bar;
}

// Builds the column that carries the tracking tabs, the current point's values, the graph and its
// filter rows. A change of axis or filter replots the graph, and through that also changes which
// images the tree has selected.
QWidget* CImageView::BuildRightColumn()
{
    auto* column = new QWidget(this);
    const DataTable& table = m_Document.Test().GetDataTable();
    m_TrackingTabs = new TrackingTabCtrl(m_TreeDocument, *this, m_Services.ui, column);
    m_PointGrid = new CGridCtrl(column);
    // The table object only fills the grid. The grid itself belongs to the column, and the view
    // owns the table.
    m_Points = std::make_unique<CurrentPointTable>(*m_PointGrid, table.GetChannels());
    m_Graph = new TestDataGraph(&table, m_Services, column);
    // The graph plots against time: only its Y axis is chosen here.
    m_Graph->EnableXAxisSelector(false);
    m_Graph->ShowScalingButton(false);
    connect(m_Graph, &TestDataGraph::axisSelectionChanged, this, &CImageView::OnAxisSelChange);
    m_FilterGrid = new CGridCtrl(column);
    m_Filters = new ChartFilterTable(*m_FilterGrid, m_FilterRows, this);
    m_Filters->HideColumn(ChartFilterRows::kVisibleColumn);
    connect(m_Filters, &ChartFilterTable::filterChanged, this, &CImageView::OnAxisSelChange);
    // Replots after the dialog whether or not a setting was changed. Playback stops first so that
    // the tree does not move on behind it.
    connect(m_Filters, &ChartFilterTable::optionsRequested, this, [this](int row) {
        m_Playback->Stop();
        m_Filters->EditLineSettings(row, m_Services.ui, this);
        OnAxisSelChange();
    });

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_TrackingTabs, 3);
    layout->addWidget(m_PointGrid, 3);
    layout->addWidget(m_Graph, 9);
    layout->addWidget(m_FilterGrid, 1);
    return column;
}

// Puts a command into the tree document where the document has a handler for it; where there is
// none, no entry is made. Handlers are tested here once but fetched again at the call, so one
// replaced later is used, while one set for the first time later is not offered.
void CImageView::OfferCommands()
{
    using review::BrowserCommand;
    DocumentDialogs& dialogs = m_Document.Dialogs();
    if (dialogs.showTrackingEditor)
        m_TreeDocument.m_OpenTrackingEditor = [this](bool editing, const std::string& name) {
            m_Document.Dialogs().showTrackingEditor(editing, name);
        };
    if (dialogs.trackingDisplaySettings)
        m_TreeDocument.m_Commands[BrowserCommand::DataPoints] = [this] {
            m_Document.OnTrackingDisplaySettings();
        };
    if (dialogs.showStrainSettings)
        m_TreeDocument.m_Commands[BrowserCommand::Strains] = [this] {
            // Strains are measured from a reference image: without one there is nothing to set.
            if (m_Document.GetReferenceImage() >= 0)
                m_Document.Dialogs().showStrainSettings();
        };
    if (dialogs.showDisplacementSettings)
        m_TreeDocument.m_Commands[BrowserCommand::Displacements] = [this] {
            m_Document.Dialogs().showDisplacementSettings();
        };
    if (dialogs.showExportPoints)
        m_TreeDocument.m_Commands[BrowserCommand::ExportPoints] = [this] {
            // The tracked points of the image shown are what the export lists.
            if (m_Document.GetStructure().m_Points.empty()) {
                const std::vector<review::ImageRecord>& images = m_Document.Test().GetImages();
                const int shown = m_Document.GetCurrentImage();
                // A negative index or one past the end of the list gives the message an empty name
                // instead of reading outside the list.
                const std::string image = shown >= 0 && static_cast<size_t>(shown) < images.size()
                                              ? images[static_cast<size_t>(shown)].displayName
                                              : std::string();
                m_Services.ui.MessageBox(NoPointsToExportMessage(FeaturePage().GetSelectedSetName(), image),
                                         "", orbisk::MB_OK);
            } else
                m_Document.Dialogs().showExportPoints();
        };
}

// Playback is stopped first, because it steps through the items about to be replaced. The tracking
// sets are filled in before the selection at the end, since the first image is loaded together
// with the selected set's result.
void CImageView::FillTree()
{
    m_Playback->Stop();
    review::FillImageTree(
        *m_Tree, m_TreeDocument.BuildImageTree(), m_TreeDocument.ReviewsImportedImages(),
        [this](int first, const controls::TreeStepItem::Values&) { OnImageTreeSelect(first); });
    FeaturePage().FillTrackingSets();
    // Selecting runs the item's callback, which shows the image.
    controls::TreeStepModel& model = m_Tree->Model();
    model.SelectTreeItem(model.FindItemByIndex(0));
}

// Reads the state back from the primary window instead of keeping a second copy. A clicked button
// has already flipped itself, so calling this after a change brings button and window together
// again.
void CImageView::RefreshEnabled()
{
    Button(QStringLiteral("Image Arrangement"))->setEnabled(HasAuxiliaryImages());
    m_ShowPoints->setChecked(m_Primary->AreControlPointsShown());
    Button(QStringLiteral("Toggle Grid"))->setChecked(m_Primary->IsGridShown());
    Button(QStringLiteral("Toggle Scale Bar"))->setChecked(m_Primary->IsScaleBarShown());
    Button(QStringLiteral("Toggle Measurement"))->setChecked(m_Primary->IsMeasurementShown());
}

// ---- images and the time marker -------------------------------------------------------

void CImageView::OnImageTreeSelect(int index)
{
    // The document loads the image (and its auxiliary twin) with the selected set's result.
    m_TreeDocument.SelectImage(index);
    const StoredTest& test = m_Document.Test();
    // Stays at -1 for an index outside the images, which ShowTimeMarker() takes as no time to
    // show.
    double time = -1;
    if (index >= 0 && static_cast<size_t>(index) < test.GetImages().size())
        time = ImageTimeInDataUnits(test.GetImages()[static_cast<size_t>(index)],
                                    test.GetDataTable().FindChannelByKind(ChannelTime).unit);
    // By now the document holds the new image. The marker needs only its time, while
    // ShowCurrentImages() fetches the pictures from the document, so the load has to come before
    // both.
    ShowTimeMarker(time);
    ShowCurrentImages();
    m_Tree->viewport()->update();
}

void CImageView::ShowCurrentImages()
{
    m_Primary->SetImage(m_Document.GetImage());
    // The auxiliary picture goes to two places, the inset inside the primary window and the window
    // of its own. ApplyImageLayout() decides which of them is seen, so changing the arrangement
    // needs no reloading.
    if (HasAuxiliaryImages()) {
        m_Primary->SetInsetImage(m_Document.GetAuxImage());
        m_Auxiliary->SetImage(m_Document.GetAuxImage());
    }
    RedrawImageWindow();
}

// Puts the graph's marker and the values table on the data row found for a time. Nothing moves
// when the time is -1, when no row is found or when the table lacks the graph's Y channel.
void CImageView::ShowTimeMarker(double time)
{
    // Comes first because plotting hides the marker: a pending plot made after this would wipe out
    // the marker just set.
    BringGraphUpToDate();
    if (time == -1)
        return;
    const DataTable& table = m_Document.Test().GetDataTable();
    const DataColumnInfo timeChannel = table.FindChannelByKind(ChannelTime);
    const int row = table.FindRowAtValue(time, timeChannel.column);
    if (row < 0)
        return;
    // Kept from here on, even if the Y channel turns out to be missing below.
    m_LastMarkerTime = time;
    const auto y = table.GetChannels().find(m_Graph->GetYAxisName());
    if (y == table.GetChannels().end())
        return;
    // The marker stands on the row's own time and value, so it lies on measured data and not at
    // the image's exact time.
    const std::span<const double> values = table.GetRow(static_cast<size_t>(row));
    m_Points->ShowRow(values);
    m_Graph->SetMarkerPoint(values[static_cast<size_t>(timeChannel.column)],
                            values[static_cast<size_t>(y->second.column)]);
    m_Graph->ShowCurrentPointMarker(true);
    m_Graph->RedrawNow();
}

void CImageView::SelectImageAtTime(double time)
{
    // A negative index means that no image was found, and the selection is left alone.
    const int index = m_Document.Test().FindImageAtTime(time);
    if (index >= 0)
        SelectImageInTree(index);
}

// Reads the axis name without making a pending plot, as plotting is not needed to know it.
std::string CImageView::GetGraphChannelName() const
{
    return m_Graph->GetYAxisName();
}

void CImageView::SetGraphYAxis(const std::string& name)
{
    BringGraphUpToDate();
    m_Graph->SelectYAxisName(name);
}

// Replots at once whether or not a plot was pending, and that also settles the pending one.
void CImageView::OnAxisSelChange()
{
    PlotGraphAndSelectItsImages();
    update();
}

// Callers outside get the graph with its plot already made. Tree(), FilterGrid() and Playback()
// keep the same rule for their parts; code in this class that must not set off the plot uses the
// members directly.
TestDataGraph* CImageView::Graph() const
{
    BringGraphUpToDate();
    return m_Graph;
}

controls::CSimpleTreeCtrl* CImageView::Tree() const
{
    BringGraphUpToDate();
    return m_Tree;
}

CGridCtrl* CImageView::FilterGrid() const
{
    BringGraphUpToDate();
    return m_FilterGrid;
}

// Playback works on the tree's selection, which the first plot decides, so that plot is made
// before a step or start. Places that merely stop playback go to m_Playback and avoid plotting for
// nothing.
review::TreePlayback& CImageView::Playback()
{
    BringGraphUpToDate();
    return *m_Playback;
}

// QWidget::show() and hide() go through this virtual method, so overriding it catches the tab's
// first showing before anything is painted. Hiding does not make the plot.
void CImageView::setVisible(bool visible)
{
    // Up to date while still hidden, as at the tab's making: the tree that the
    // selection opens keeps the scrolling it takes hidden, which a plot made
    // while the tab shows would not.
    if (visible)
        BringGraphUpToDate();
    QWidget::setVisible(visible);
}

// After the first plot this is just a test of a flag, so it can be called freely. It is const so
// that const getters can use it; the flag is changed in a const method all the same.
void CImageView::BringGraphUpToDate() const
{
    if (m_GraphPending)
        PlotGraphAndSelectItsImages();
}

// Draws the chosen axes through the current filters, then selects the images whose times fall
// within the X range that the plot ended up with.
void CImageView::PlotGraphAndSelectItsImages() const
{
    // Lowered before the work starts. Anything below that comes back to BringGraphUpToDate() would
    // otherwise begin a second plot inside the first.
    m_GraphPending = false;
    m_Graph->PlotSelectedAxes(m_Filters->GetFilters(), {});
    // A marker from the previous plot may not fit the new axes. The next ShowTimeMarker() with a
    // row to show turns it on again.
    m_Graph->ShowCurrentPointMarker(false);
    // The images of the graph's visible time range become the tree's selection.
    const StoredTest& test = m_Document.Test();
    double start = m_Graph->GetXAxisMin();
    double end = m_Graph->GetXAxisMax();
    // Image times are compared in seconds. An axis from 0 to 5000 on a table kept in milliseconds
    // therefore selects the images from 0 to 5 s.
    if (test.GetDataTable().FindChannelByKind(ChannelTime).unit == UnitMilliseconds) {
        start /= 1000;
        end /= 1000;
    }
    std::vector<double> times;
    for (const review::ImageRecord& image : test.GetImages())
        times.push_back(image.time);
    // Both ends are included, so 3 and 5 give images 3, 4 and 5. A negative first means that none
    // lie in the range; the list then stays empty and the tree is given an empty selection.
    const auto [first, last] = review::FindImagesInTimeRange(times, start, end);
    std::vector<int> indices;
    for (int i = first; first >= 0 && i <= last; ++i)
        indices.push_back(i);
    m_Tree->Model().SelectImagesByIndex(indices);
}

std::optional<DataSelection> CImageView::GetSelectionRow(int row) const
{
    return m_Filters->GetRow(row);
}

void CImageView::SetSelectionRow(const DataSelection& selection, int row)
{
    BringGraphUpToDate();
    m_Filters->SetRow(selection, row);
}

void CImageView::SetRowVisible(int row, bool visible)
{
    BringGraphUpToDate();
    m_Filters->SetVisible(row, visible);
}

// Repaints what is already there. It does not replot, and a pending plot stays pending.
void CImageView::RequestFullRedraw()
{
    m_Graph->RedrawNow();
    m_PointGrid->Refresh();
    m_FilterGrid->Refresh();
    RedrawImageWindow();
}

// ---- the tree and the tracking sets ------------------------------------------------------

std::string CImageView::GetSelectedTrackingSetName() const
{
    // An empty name stands for no selected set, and OnTrackingSetChanged() relies on that to clear
    // the results.
    return FeaturePage().GetSelectedSetIndex() >= 0 ? FeaturePage().GetSelectedSetName() : std::string();
}

int CImageView::GetSelectedTrackingSetIndex() const
{
    return FeaturePage().GetSelectedSetIndex();
}

void CImageView::AddTrackingSet(const std::string& name)
{
    FeaturePage().AddTrackingSet(name);
}

std::vector<int> CImageView::GetSelectedImageIndices() const
{
    // Read before the pending plot, the selection would still be the one FillTree() made, not the
    // images of the graph's time range.
    BringGraphUpToDate();
    std::vector<int> indices;
    m_Tree->Model().GetSelectedImageIndices(indices);
    return indices;
}

// The items belong to the tree's model. FillTree() fills the tree anew, so the pointers should not
// be kept across it.
std::vector<controls::TreeStepItem*> CImageView::GetSelectedImageItems() const
{
    BringGraphUpToDate();
    std::vector<controls::TreeStepItem*> items;
    m_Tree->Model().GetSelectedImageItems(items);
    return items;
}

orbisk::ImageRect CImageView::GetImageSelectionRect() const
{
    return m_Primary->GetSelectionRect();
}

void CImageView::SelectImageInTree(int index)
{
    SelectTreeItem(Tree()->Model().FindItemByIndex(index));
}

void CImageView::SelectImageRangeInTree(int first, int last)
{
    SelectTreeItem(review::FindSpanItem(Tree()->Model(), first, last));
}

// The pending plot sets the tree's selection itself. Made after this call, it would replace the
// item selected here.
void CImageView::SelectTreeItem(controls::TreeStepItem* item)
{
    BringGraphUpToDate();
    m_Tree->Model().SelectTreeItem(item);
}

// Selects a loose list of images where SelectTreeItem() takes a single item. The pending plot
// comes first for the same reason as there.
void CImageView::ListImagesInTree(const std::vector<int>& images)
{
    BringGraphUpToDate();
    m_Tree->Model().SelectImagesByIndex(images);
    m_Tree->viewport()->update();
}

void CImageView::RedrawImageWindow()
{
    m_Primary->viewport()->update();
    m_Auxiliary->viewport()->update();
}

void CImageView::OnTrackingSetChanged()
{
    // The set's results, which the displacements and strains need, on a worker.
    const std::string set = GetSelectedTrackingSetName();
    // With no set selected there is nothing to load, so an empty result takes the old one's place
    // at once and the last set's results are no longer used for drawing.
    if (set.empty()) {
        m_Document.Tracked().Adopt({});
        RedrawImageWindow();
        return;
    }
    // The windows are redrawn from the callback, when the results are there, and not on return
    // from this call.
    m_Loader.Load(m_Document.Tracked(), set, [this](int) { RedrawImageWindow(); });
}

// ---- layout ------------------------------------------------------------------------------

bool CImageView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ImageArea && event->type() == QEvent::Resize)
        PlaceImageWindows();
    if (watched == m_Page && event->type() == QEvent::Resize)
        ArrangeColumns();
    // The filter on the application brings in mouse presses from all its windows; the called
    // method sorts out the ones that matter.
    if (event->type() == QEvent::MouseButtonPress)
        EndTypingOnClickElsewhere(watched, event);
    // The base class returns false, so the event still reaches its target. The view watches and
    // swallows nothing.
    return QWidget::eventFilter(watched, event);
}

void CImageView::EndTypingOnClickElsewhere(QObject* watched, QEvent* event)
{
    // Presses are also sent to window objects that are not widgets, for which the cast gives null.
    // Widgets outside the tab fail the ancestor test, so a click in a dialog or another tab ends
    // no typing here.
    auto* target = qobject_cast<QWidget*>(watched);
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !target || !isAncestorOf(target))
        return;
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    // Typing in the zoom box puts the focus on the line edit inside it, so the box and its
    // descendants are both tested. Clearing the focus makes the line edit send editingFinished,
    // and the typed value is taken before the click reaches its target.
    for (QWidget* box : {static_cast<QWidget*>(m_Zoom), static_cast<QWidget*>(m_ImageScale)}) {
        const bool typing = focus == box || box->isAncestorOf(focus);
        if (typing && target != box && !box->isAncestorOf(target))
            focus->clearFocus();
    }
}

void CImageView::PlaceImageWindows()
{
    // Without auxiliary images only the primary window is there.
    const int code = HasAuxiliaryImages() ? m_ImageLayout : kPrimaryOnly;
    const ImageWindowRects rects = ArrangeImageWindows(code, m_ImageArea->width(), m_ImageArea->height());
    m_Primary->setGeometry(rects.primary.x, rects.primary.y, rects.primary.width, rects.primary.height);
    m_Auxiliary->setGeometry(rects.auxiliary.x, rects.auxiliary.y, rects.auxiliary.width,
                             rects.auxiliary.height);
    // Follows the new geometry, as the inset is laid out within the primary window.
    m_Primary->LayoutInset();
}

void CImageView::ApplyImageLayout()
{
    // Without auxiliary images the primary-only state is applied but m_ImageLayout is not
    // overwritten. A code that has no state leaves everything as it was.
    const std::optional<ImageLayoutState> state =
        ImageLayoutStateOf(HasAuxiliaryImages() ? m_ImageLayout : kPrimaryOnly);
    if (!state)
        return;
    m_Primary->setVisible(state->primaryShown);
    m_Auxiliary->setVisible(state->auxiliaryShown);
    m_Primary->ShowInset(state->inset);
    for (const char* name :
         {"Toggle Grid", "Grid Settings", "Toggle Measurement", "Toggle Scale Bar", "Scale Bar Settings"})
        Button(name)->setEnabled(state->controlsEnabled);
    m_Distance->setEnabled(state->controlsEnabled);
    m_ImageScale->setEnabled(state->controlsEnabled);
    FeaturePage().EnableControls(state->controlsEnabled);
    // Changing the arrangement does not resize the image area, so no resize event would come to
    // put the windows in their new places.
    PlaceImageWindows();
}

// Gathers the arrangement and the primary window's overlays into text lines. ApplyLayoutRecord()
// takes such a record back into the view.
std::string CImageView::WriteImageLayoutLines() const
{
    LayoutPreferences layout;
    layout.imageLayout = m_ImageLayout;
    layout.overlays = m_Primary->GetOverlays();
    return FormatImageLayoutLines(layout, HasAuxiliaryImages());
}

void CImageView::ApplyLayoutRecord(const LayoutPreferences& layout)
{
    if (!LayoutRecordApplies(layout))
        return;
    // The arrangement is taken over only if there is a second image set and the code is a known
    // one. The overlays further down are applied in either case.
    if (HasAuxiliaryImages() && ImageLayoutStateOf(layout.imageLayout)) {
        m_ImageLayout = layout.imageLayout;
        ApplyImageLayout();
    }
    // The grid flag lives both here and in the primary window, and OnToggleGrid() flips the two
    // separately. Setting both from the record keeps them in step.
    m_Document.GetDisplaySettings().m_ShowGrid = layout.overlays.gridShown;
    m_Primary->ApplyLayoutRecord(layout);
    RefreshEnabled();
    RedrawImageWindow();
}

void CImageView::SaveLayoutPreferences()
{
    m_Document.SaveLayoutPreferences();
}

void CImageView::OnImageArrangement()
{
    m_Playback->Stop();
    // The dialog writes straight into m_ImageLayout, so the old code has to be noted before it
    // opens to tell a real change afterwards.
    const int before = m_ImageLayout;
    ImageLayoutDlg dialog(m_ImageLayout, this);
    dialog.exec();
    ApplyImageLayout();
    RedrawImageWindow();
    // A closed dialog, or the arrangement chosen again, leaves the test's files alone.
    if (m_ImageLayout != before)
        SaveLayoutPreferences();
}

// ---- zoom --------------------------------------------------------------------------------

void CImageView::SetZoom(double zoom)
{
    orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    // The zoom in use is kept as the previous one before it is overwritten, so this order matters.
    // Both axes then get the same zoom.
    settings.m_PrevZoomX = settings.m_ZoomX;
    settings.m_PrevZoomY = settings.m_ZoomY;
    settings.m_ZoomX = settings.m_ZoomY = zoom;
}

void CImageView::AfterZoom()
{
    for (ImageContainer* window : {m_Primary, m_Auxiliary}) {
        // Leaving the loop is enough here, because the auxiliary window is the last in the list.
        if (window == m_Auxiliary && !HasAuxiliaryImages())
            break;
        window->CentreView();
        // A measurement made at the old zoom is started afresh at the new one.
        window->ResetMeasurement();
        window->viewport()->update();
    }
}

void CImageView::OnZoomIn()
{
    const orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    const std::optional<double> x = ZoomedIn(settings.m_ZoomX);
    // Nothing happens without an image or when either axis has no further step. The step found for
    // X is then used for both axes.
    if (!m_Document.GetImage() || !x || !ZoomedIn(settings.m_ZoomY))
        return;
    SetZoom(*x);
    m_Zoom->setEditText(QString::fromStdString(ZoomPercentText(*x)));
    AfterZoom();
}

void CImageView::OnZoomOut()
{
    const orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    const std::optional<double> x = ZoomedOut(settings.m_ZoomX);
    if (!m_Document.GetImage() || !x || !ZoomedOut(settings.m_ZoomY))
        return;
    SetZoom(*x);
    m_Zoom->setEditText(QString::fromStdString(ZoomPercentText(*x)));
    AfterZoom();
}

// Changes no zoom itself; it only switches the document's mouse mode.
void CImageView::OnZoomSelect()
{
    m_Document.GetMouseModes().Set(8);
}

void CImageView::OnZoomListChosen(const QString& entry)
{
    const std::string text = entry.toStdString();
    const auto& entries = ZoomListEntries();
    // A typed value that happens to be taken with Enter is the line edit's to judge.
    if (std::find(entries.begin(), entries.end(), text) == entries.end())
        return;
    SetZoom(ListedZoom(text));
    AfterZoom();
}

// There is no test for a change, unlike in the scale box: whatever the box shows when editing ends
// is parsed and applied again. Text put there from code should therefore be something TypedZoom()
// accepts. Refused text brings a message and leaves the zoom as it was.
void CImageView::OnZoomTyped()
{
    const std::string text = m_Zoom->currentText().toStdString();
    const std::optional<double> zoom = TypedZoom(text);
    if (!zoom) {
        m_Services.ui.MessageBox(kInvalidScaleMessage, "", orbisk::MB_OK);
        return;
    }
    m_Zoom->setEditText(QString::fromStdString(TypedZoomText(text)));
    SetZoom(*zoom);
    AfterZoom();
}

// ---- overlays ----------------------------------------------------------------------------

void CImageView::OnToggleGrid()
{
    // The grid's state goes to four places: the window that draws it, the display settings, the
    // profile and the saved layout preferences.
    orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    m_Primary->ShowGrid(!m_Primary->IsGridShown());
    settings.m_ShowGrid = !settings.m_ShowGrid;
    m_Document.GetProfile().SetInt(kSection, "ShowGrid", settings.m_ShowGrid ? 1 : 0);
    RefreshEnabled();
    m_Primary->viewport()->update();
    SaveLayoutPreferences();
}

bool CImageView::IsMeasurementOn() const
{
    return m_Primary->IsMeasurementShown();
}

void CImageView::OnToggleMeasurement()
{
    // Taken from the window and not from the button, which has already flipped itself by the
    // click.
    const bool on = !m_Primary->IsMeasurementShown();
    m_Primary->ShowMeasurement(on);
    m_Document.GetDisplaySettings().m_ShowCrossHairs = on;
    // Switching on starts with fresh crosshairs; switching off empties the distance box, so that
    // no old length stays on view.
    if (on)
        m_Primary->ResetMeasurement();
    else
        m_Distance->clear();
    RefreshEnabled();
    m_Primary->viewport()->update();
    SaveLayoutPreferences();
}

// Switches both overlays off for now. Unlike the toggles it writes neither the profile nor the
// layout preferences, so the choice last saved stands.
void CImageView::ClearGridAndMeasurement()
{
    orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    settings.m_ShowGrid = false;
    settings.m_ShowCrossHairs = false;
    m_Primary->ShowGrid(false);
    m_Primary->ShowMeasurement(false);
    m_Distance->clear();
    RefreshEnabled();
    m_Primary->viewport()->update();
}

void CImageView::OnToggleScaleBar()
{
    m_Primary->ShowScaleBar(!m_Primary->IsScaleBarShown());
    RefreshEnabled();
    m_Primary->viewport()->update();
    SaveLayoutPreferences();
}

void CImageView::OnShowPoints()
{
    m_Primary->ShowControlPoints(!m_Primary->AreControlPointsShown());
    RefreshEnabled();
    m_Primary->viewport()->update();
    SaveLayoutPreferences();
}

// Shared course of the three overlay dialogs. The caller names the dialog type; the settings type,
// which needs a != operator, and the setter are deduced. The settings are taken by value so that
// they can still be compared after the window has changed.
template <typename Dialog, typename Settings, typename Apply>
void CImageView::EditOverlaySettings(Settings current, Apply apply)
{
    m_Playback->Stop();
    Dialog dialog(current, m_Services.ui, this);
    dialog.exec();
    // Runs however the dialog was closed, so after a cancel GetSettings() has to give back the
    // values it started with.
    apply(dialog.GetSettings());
    m_Primary->viewport()->update();
    // Cancel, or OK on the values as they were, leaves the test's files alone.
    if (dialog.GetSettings() != current)
        SaveLayoutPreferences();
}

void CImageView::OnGridSettings()
{
    EditOverlaySettings<GridSettingsDlg>(
        m_Primary->GetGridSettings(), [this](const auto& settings) { m_Primary->SetGridSettings(settings); });
}

void CImageView::OnScaleBarSettings()
{
    EditOverlaySettings<ScaleBarSettingsDlg>(m_Primary->GetScaleBarSettings(), [this](const auto& settings) {
        m_Primary->SetScaleBarSettings(settings);
    });
}

void CImageView::OnControlPointsSettings()
{
    EditOverlaySettings<ControlPointsSettingsDlg>(
        m_Primary->GetControlPointSettings(),
        [this](const auto& settings) { m_Primary->SetControlPointSettings(settings); });
}

void CImageView::OnImageScaleEdited()
{
    // The box loses its focus whenever the person moves on: only a value they
    // typed is taken. The six decimals it shows may hold less than the log,
    // which would otherwise be rewritten with the rounded value.
    if (!m_ImageScale->isModified())
        return;
    // Cleared before any message box opens. The box takes the focus, which makes the line edit
    // send editingFinished again, and that second call must find nothing to do.
    m_ImageScale->setModified(false);
    const std::optional<double> scale = LeadingNumber(m_ImageScale->text().toStdString());
    // The window takes the new scale during the test below, before the person has agreed to
    // replace a stored one, so the old scale is kept here to go back to.
    const double inUse = m_Primary->GetImageScale();
    // Grid steps and distances divide by the scale: only a positive number is taken.
    if (!scale || !m_Primary->SetImageScale(*scale)) {
        m_Services.ui.MessageBox("The image scale must be a positive number of pixels per µm.", "",
                                 orbisk::MB_OK);
        m_ImageScale->setText(QString::number(inUse, 'f', 6));
        return;
    }
    // A scale the control program stored while the test was open here is
    // replaced only when the person says so. No leaves the test and its images
    // at the scale they had, and the typed scale in the box, still to be taken.
    const std::string reading = controls::ImageScaleLogReading(*scale);
    if (!m_ScaleLog.MayReplace(reading, m_Services.ui)) {
        m_Primary->SetImageScale(inUse);
        // Marks the refused scale as still typed, so the next end of editing asks again instead of
        // returning at the top.
        m_ImageScale->setModified(true);
        return;
    }
    // The test gets the scale only after consent, whereas the window already had it. The log's
    // reading counts as replaced only if saving succeeded; after a failed save the next comparison
    // still uses the reading known before.
    m_Document.Test().SetImageScale(*scale);
    // The next scale typed here is compared with this one.
    if (m_Document.SaveImageScaleLog())
        m_ScaleLog.Replaced(reading);
    m_Primary->viewport()->update();
}

// ---- edge tracking -------------------------------------------------------------------------

void CImageView::UpdateEdgeTracking()
{
    // Without an image nothing is measured, and the tab is refreshed with what the tracker already
    // holds. Measuring comes first because the tab and the primary window were both given this
    // same tracker.
    if (const orbisk::Image* image = m_Document.GetImage())
        m_EdgeTracker.Measure(*image);
    m_TrackingTabs->GetEdgeTrackingTab().Refresh();
    m_Primary->viewport()->update();
}

} // namespace quenmark
