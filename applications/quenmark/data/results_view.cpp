/*
 * Shows the results held in a model as a row of axis panels inside a scroll area, with fixed
 * buttons at the left. The model is the source: adding or closing something changes it first, then
 * RebuildPanels replaces all panels and LayoutPanels places them. Closing also saves the analysis
 * template through the document. A resize of the viewport only repeats the layout. Export formats
 * the same model as CSV and reports the outcome to the user.
 */
#include "quenmark/data/results_view.h"

#include "platform/ui_service.h"
#include "quenmark/core/export_file.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/data/axis_overview.h"
#include "quenmark/data/data_services.h"
#include "quenmark/data/export_results_dlg.h"
#include "quenmark/data/results_look.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quenmark {

ResultsView::ResultsView(CQuenmarkDoc& document, DataServices& services, QWidget* parent)
    : QWidget(parent), m_Document(document), m_Services(services), m_Scroll(new QScrollArea(this))
{
    m_Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_Scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of this widget but does not size it, since widgetResizable
    // is off by default; LayoutPanels does that.
    m_Scroll->setWidget(new QWidget);
    m_Scroll->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Scroll);

    // The buttons stay at the left edge over the scrolling panels.
    int top = 15;
    for (const QString& caption : {QStringLiteral("Export"), QStringLiteral("Material\nModelling"),
                                   QStringLiteral("Compare\nTests"), QStringLiteral("Comments")}) {
        auto* button = new QPushButton(caption, this);
        // The caption, line break included, is the key Button() searches by. A caption changed
        // here but not in the connect calls below would yield a null button.
        button->setObjectName(caption);
        button->setGeometry(2, top, 78, 50);
        top += 56;
    }
    connect(Button(QStringLiteral("Export")), &QPushButton::clicked, this, &ResultsView::OnExport);
    connect(Button(QStringLiteral("Material\nModelling")), &QPushButton::clicked, this,
            &ResultsView::materialModellingRequested);
    connect(Button(QStringLiteral("Compare\nTests")), &QPushButton::clicked, this,
            &ResultsView::compareTestsRequested);
    QPushButton* comments = Button(QStringLiteral("Comments"));
    // Decided once, here: an editComments handler set on the document after this view is built
    // does not enable the button.
    comments->setEnabled(static_cast<bool>(m_Document.Dialogs().editComments));
    connect(comments, &QPushButton::clicked, this, [this] { m_Document.EditComments(); });
}

QPushButton* ResultsView::Button(const QString& caption) const
{
    // Direct children only, so a button inside a panel is not found by mistake. An unknown caption
    // gives null.
    return findChild<QPushButton*>(caption, Qt::FindDirectChildrenOnly);
}

QWidget* ResultsView::PanelArea() const
{
    return m_Scroll->widget();
}

void ResultsView::AddAxisResults(int model, const MaterialResults& results, int axis,
                                 const CurveFitList& fits)
{
    const std::vector<std::string> names = m_Document.Test().GetAxisNames();
    // An axis index outside the test's axes is accepted and gets an empty name.
    const std::string name =
        axis >= 0 && axis < static_cast<int>(names.size()) ? names[static_cast<size_t>(axis)] : std::string();
    m_Model.AddAxisResults(model, results, axis, name, fits);
    RebuildPanels();
}

void ResultsView::RequestFullRedraw()
{
    LayoutPanels();
    update();
}

void ResultsView::RebuildPanels()
{
    // The old panels may be running their own close button: they go once it returns.
    for (AxisOverview* panel : m_Panels) {
        panel->hide();
        panel->deleteLater();
    }
    m_Panels.clear();
    const std::vector<AxisPanelData>& panels = m_Model.Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
        auto* panel = new AxisOverview(panels[i], &m_Document.Test().GetDataTable(), m_Services, PanelArea());
        // The callbacks capture the panel's position in the model, which holds only until a panel
        // is removed. That is why a removal rebuilds all panels instead of deleting one.
        panel->SetCloseCallback([this, i] { RemoveAxisPanel(i); });
        panel->SetCurveFitCloseCallback([this, i](const std::string& name) { RemoveCurveFit(i, name); });
        m_Panels.push_back(panel);
    }
    LayoutPanels();
    // Children added to a parent that is already visible stay hidden until shown; showing them
    // after the layout avoids a flash at the wrong place.
    for (AxisOverview* panel : m_Panels)
        panel->show();
}

void ResultsView::LayoutPanels()
{
    // A third of the view wide and rows a 3.5th of its height, unless the
    // panels need more; those that do not fit beside the others go below them.
    const QSize view = m_Scroll->viewport()->size();
    const int row = static_cast<int>(view.height() / 3.5);
    QPoint at(kPanelsLeft, 0);
    int bottom = 0;
    for (AxisOverview* panel : m_Panels) {
        const int width = std::max(view.width() / 3, panel->MinimumWidth());
        // The first panel of a row never wraps, however wide, so no empty row arises. In a view
        // 1200 wide with panels of 400, two stand at 85 and 485; the third would end at 1285 and
        // starts a new row.
        if (at.x() > kPanelsLeft && at.x() + width > view.width())
            at = QPoint(kPanelsLeft, bottom);
        panel->Layout(at, width, row);
        at.rx() += width;
        // QRect::bottom() is the last pixel inside, hence the + 1. The maximum runs over all
        // panels so far, so a new row starts below the tallest one.
        bottom = std::max(bottom, panel->geometry().bottom() + 1);
    }
    // At least as high as the view. If a scroll bar appears and narrows the viewport, eventFilter
    // runs this layout again.
    PanelArea()->resize(view.width(), std::max(bottom, view.height()));
    for (QObject* child : children())
        if (auto* button = qobject_cast<QPushButton*>(child))
            button->raise();
}

bool ResultsView::eventFilter(QObject* watched, QEvent* event)
{
    // The panels follow the viewport, which takes its size after the view's
    // own resize: a tab first shown after its results came (a test opened
    // again) lays them out then.
    if (watched == m_Scroll->viewport() && event->type() == QEvent::Resize)
        LayoutPanels();
    // The event is passed on, not consumed, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Reached from the close button of the panel being removed, which survives until control returns
// to the event loop. Unlike AddAxisResults, a removal also saves the template, after the model has
// changed.
void ResultsView::RemoveAxisPanel(size_t index)
{
    m_Model.RemoveAxisPanel(index);
    RebuildPanels();
    SaveTemplate();
}

void ResultsView::RemoveCurveFit(size_t panel, const std::string& name)
{
    m_Model.RemoveCurveFit(panel, name);
    RebuildPanels();
    SaveTemplate();
}

void ResultsView::SaveTemplate()
{
    m_Document.SaveTestAnalysisTemplate();
}

void ResultsView::OnExport()
{
    if (m_Model.Panels().empty()) {
        m_Services.ui.MessageBox("Error: No results to export.", "", orbisk::MB_OK);
        return;
    }
    ExportResultsDlg dialog(m_Services.exportFolder, m_Services.ui, m_Services.chooser, this);
    // A cancelled dialog writes nothing. After a failed write the user has already been told, so
    // the status line stays unchanged.
    if (dialog.exec() == QDialog::Accepted && ExportResultsCsv(dialog.GetPath()))
        TellExportWritten(this, dialog.GetPath());
}

bool ResultsView::ExportResultsCsv(const std::filesystem::path& path)
{
    return WriteExportFileOrTell(path, m_Model.FormatCsv(), m_Services.ui);
}

} // namespace quenmark
