#include "quenmark/images/edge_tracking_tab.h"

#include "controls/veltrane_button.h"
#include "controls/veltrane_check_box.h"
#include "controls/veltrane_colored_dialog.h"
#include "controls/veltrane_edit.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/edge_tracker.h"

#include <QLabel>

namespace quenmark {
namespace {

QRect ToQRect(const PageRect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

} // namespace

EdgeTrackingTab::EdgeTrackingTab(orbisk::UiService& ui, QWidget* parent)
    : QWidget(parent), m_Rules(ui), m_Enable(new controls::VeltraneCheckBox(QString(), this)),
      m_EnableLabel(new QLabel(QStringLiteral("Enable"), this)), m_Lines(new controls::CVeltraneEdit(this)),
      m_LinesLabel(new QLabel(QStringLiteral("Number Of Lines"), this)), m_Grid(new CGridCtrl(this)),
      m_Average(new controls::CVeltraneEdit(this)),
      m_AverageLabel(new QLabel(QStringLiteral("Average Dilation"), this)),
      m_Export(new controls::CVeltraneButton(QStringLiteral("Export Data"), this))
{
    controls::ApplyVeltraneColors(*this);
    m_Average->setReadOnly(true);
    m_Grid->Settings().editable = false;
    m_Grid->SetColumnCount(2);
    m_Grid->SetFixedRowCount(1);
    m_Grid->SetItemText(0, 0, "Line Number");
    // The widths are image pixels.
    m_Grid->SetItemText(0, 1, "Dilation (px)");
    m_Grid->ExpandColumnsToFit(true);
    connect(m_Enable, &QCheckBox::toggled, this, &EdgeTrackingTab::OnEnable);
    connect(m_Lines, &QLineEdit::textEdited, this, &EdgeTrackingTab::OnLinesChange);
    connect(m_Export, &QPushButton::clicked, this, [this] { m_Rules.OnExportData(); });
    UpdateEnabled();
}

void EdgeTrackingTab::SetEdgeTracker(EdgeTracker* tracker, EdgeTrackingHost* host)
{
    m_Rules.SetEdgeTracker(tracker);
    m_Rules.SetHost(host);
    m_Lines->setText(QString::fromStdString(m_Rules.LineCountText()));
    {
        const QSignalBlocker quiet(m_Enable);
        m_Enable->setChecked(m_Rules.IsEnabled());
    }
    UpdateEnabled();
    Refresh();
}

void EdgeTrackingTab::Refresh()
{
    m_Average->setText(QString::fromStdString(m_Rules.AverageText()));
    FillGrid();
}

void EdgeTrackingTab::FillGrid()
{
    m_Grid->DeleteNonFixedRows();
    for (const auto& [line, width] : m_Rules.WidthRows()) {
        const int row = m_Grid->InsertRow(line);
        if (row < 0)
            break;
        m_Grid->SetItemText(row, 1, width);
    }
    m_Grid->Refresh();
}

void EdgeTrackingTab::OnEnable(bool enabled)
{
    m_Rules.OnEnable(enabled);
    // Without a view nothing measures: the page shows what the tracker has.
    if (!m_Rules.Host())
        Refresh();
}

void EdgeTrackingTab::OnLinesChange(const QString& text)
{
    m_Rules.OnLinesChange(text.toStdString());
}

void EdgeTrackingTab::SetWebCamMode(bool webCam)
{
    m_WebCam = webCam;
    UpdateEnabled();
}

void EdgeTrackingTab::UpdateEnabled()
{
    const bool usable = !m_WebCam && m_Rules.Tracker();
    for (QWidget* control : std::initializer_list<QWidget*>{m_Enable, m_EnableLabel, m_Lines, m_LinesLabel,
                                                            m_Grid, m_Average, m_AverageLabel})
        control->setEnabled(usable);
    // The export dialog is the image view's to show.
    m_Export->setEnabled(usable && m_Rules.Host());
}

void EdgeTrackingTab::LayoutControls()
{
    const QRect client = rect();
    const EdgeTrackingPageLayout layout =
        LayOutEdgeTrackingPage(client.left(), client.top(), client.left() + client.width(),
                               client.top() + client.height(), logicalDpiX() / 96.0);
    m_Enable->setGeometry(ToQRect(layout.enable));
    m_EnableLabel->setGeometry(ToQRect(layout.enableLabel));
    m_Lines->setGeometry(ToQRect(layout.lines));
    m_LinesLabel->setGeometry(ToQRect(layout.linesLabel));
    m_Grid->setGeometry(ToQRect(layout.grid));
    m_Average->setGeometry(ToQRect(layout.average));
    m_AverageLabel->setGeometry(ToQRect(layout.averageLabel));
    m_Export->setGeometry(ToQRect(layout.exportData));
    m_Grid->ExpandColumnsToFit(true);
}

void EdgeTrackingTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

} // namespace quenmark
