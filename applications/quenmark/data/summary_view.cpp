/*
 * Shows the axis panels of a comparison side by side in a scroll area and exports their results to
 * one file. AddPanels turns the document's axes into panels and appends them; LayoutPanels removes
 * closed ones and sizes the rest, and runs after adding, on resize and when a panel's close button
 * calls back. Export reads the same list of panels, so what was closed is left out.
 */
#include "quenmark/data/summary_view.h"

#include "platform/ui_service.h"
#include "quenmark/core/export_file.h"
#include "quenmark/data/export_results_dlg.h"
#include "quenmark/data/results_look.h"
#include "quenmark/data/summary_container.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quenmark {

SummaryView::SummaryView(DataServices services, QWidget* parent)
    : QWidget(parent), m_Services(std::move(services)), m_Scroll(new QScrollArea(this)), m_Area(new QWidget),
      m_Export(new QPushButton(QStringLiteral("Export"), m_Area))
{
    m_Scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the area, which was created without a parent. The Export
    // button is the area's child and scrolls with the panels.
    m_Scroll->setWidget(m_Area);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Scroll);
    m_Export->setGeometry(2, 15, 78, 50);
    connect(m_Export, &QPushButton::clicked, this, &SummaryView::OnExport);
}

void SummaryView::AddPanels()
{
    for (int axis = 0; axis < m_Document.GetAxisCount(); ++axis) {
        std::optional<SummaryPanelData> data = m_Document.BuildPanel(axis);
        if (!data)
            continue;
        auto* panel = new SummaryContainer(std::move(*data), m_Services, m_Area);
        panel->SetLayoutCallback([this] { LayoutPanels(); });
        m_Panels.push_back(panel);
        // A child added to a parent that is already visible stays hidden until it is shown.
        panel->show();
    }
    LayoutPanels();
}

void SummaryView::LayoutPanels()
{
    // Runs backwards so that erasing an entry does not shift those still to be checked.
    for (size_t i = m_Panels.size(); i-- > 0;) {
        if (!m_Panels[i]->IsClosed())
            continue;
        // It may be running its own close button: it goes once that returns.
        m_Panels[i]->hide();
        m_Panels[i]->deleteLater();
        m_Panels.erase(m_Panels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The panels stand side by side, each half the view wide, and fill its
    // height; on a small screen they are as high as their tables and graphs
    // need and the view scrolls down. Each scroll bar they bring is kept out
    // of their room from the start.
    const QSize room = m_Scroll->maximumViewportSize();
    const int bar = m_Scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_Scroll);
    const auto count = static_cast<int>(m_Panels.size());
    // With a room 1085 wide, w is (1085 - 85) / 2 = 500. Two panels end at 1085 and fit; three end
    // at 1585, so the height of a horizontal bar is taken off.
    int w = (room.width() - kPanelsLeft) / 2;
    int shown = room.height() - (kPanelsLeft + count * w > room.width() ? bar : 0);
    // NeededHeight is valid only after Layout has run at this width, so measuring really places
    // the panels.
    const auto neededHeight = [&] {
        int needed = shown;
        for (SummaryContainer* panel : m_Panels) {
            panel->setGeometry(0, 0, w, shown);
            panel->Layout(shown);
            needed = std::max(needed, panel->NeededHeight());
        }
        return needed;
    };
    int h = neededHeight();
    if (h > shown) {
        // The vertical bar narrows the panels, and narrower tables may wrap into more lines, so
        // the height is measured again.
        w = (room.width() - bar - kPanelsLeft) / 2;
        shown = room.height() - (kPanelsLeft + count * w > room.width() - bar ? bar : 0);
        h = neededHeight();
    }
    int x = kPanelsLeft;
    for (SummaryContainer* panel : m_Panels) {
        panel->setGeometry(x, 0, w, h);
        // The panels now have their final height h, but their letters still follow the shown
        // height.
        panel->Layout(shown);
        x += w;
    }
    m_Area->resize(std::max(x, room.width() - (h > shown ? bar : 0)), h);
}

void SummaryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPanels();
}

void SummaryView::OnExport()
{
    if (m_Panels.empty()) {
        m_Services.ui.MessageBox("Error: No results to export.", "", orbisk::MB_OK);
        return;
    }
    ExportResultsDlg dialog(m_Document.GetExportFolder(), m_Services.ui, m_Services.chooser, this);
    // A cancelled dialog writes nothing, and a failed write has already been reported by
    // WriteExportFile, so success is announced only after a written file.
    if (dialog.exec() == QDialog::Accepted && WriteExportFile(dialog.GetPath()))
        TellExportWritten(this, dialog.GetPath());
}

bool SummaryView::WriteExportFile(const std::filesystem::path& path)
{
    std::string text;
    for (const SummaryContainer* panel : m_Panels)
        text += panel->GetExportText();
    return WriteExportFileOrTell(path, text, m_Services.ui);
}

} // namespace quenmark
