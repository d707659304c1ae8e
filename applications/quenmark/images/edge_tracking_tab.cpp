/*
 * Puts an edge tracker's state on screen and passes the user's clicks and typing to m_Rules, which
 * holds the tracker and the host and supplies the line count, the average and the width rows.
 * SetEdgeTracker fills the page from a tracker. After a measurement Refresh has to run, because
 * the page keeps no link that tells it of new widths. UpdateEnabled combines the web-camera flag,
 * the tracker and the host into the enabled state of the controls.
 */
#include "quenmark/images/edge_tracking_tab.h"

#include "controls/veltrane_button.h"
#include "controls/veltrane_check_box.h"
#include "controls/veltrane_colored_dialog.h"
#include "controls/veltrane_edit.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/edge_tracker.h"

#include <QBoxLayout>
#include <QLabel>

namespace quenmark {
EdgeTrackingTab::EdgeTrackingTab(orbisk::UiService& ui, QWidget* parent)
    : QWidget(parent), m_Rules(ui), m_Enable(new controls::VeltraneCheckBox(QString(), this)),
      m_EnableLabel(new QLabel(QStringLiteral("Enable"), this)), m_Lines(new controls::CVeltraneEdit(this)),
      m_LinesLabel(new QLabel(QStringLiteral("Number Of Lines"), this)), m_Grid(new CGridCtrl(this)),
      m_Average(new controls::CVeltraneEdit(this)),
      m_AverageLabel(new QLabel(QStringLiteral("Average Dilation"), this)),
      m_NothingMeasured(new QLabel(this)),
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
    // Each column as wide as its heading and widths.
    m_Grid->AutoSizeColumns();
    // The line count beside the Enable box, the table under them, the average and
    // Export Data below; the table takes what height there is.
    auto* top = new QHBoxLayout;
    top->addWidget(m_Enable);
    top->addWidget(m_EnableLabel);
    top->addSpacing(10);
    top->addWidget(m_Lines);
    top->addWidget(m_LinesLabel);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_Average);
    bottom->addWidget(m_AverageLabel);
    bottom->addStretch(1);
    bottom->addWidget(m_Export);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_Grid, 1);
    layout->addWidget(m_NothingMeasured);
    layout->addLayout(bottom);
    m_NothingMeasured->setWordWrap(true);
    m_NothingMeasured->hide();
    // Room for five digits plus 12 pixels for the frame and margins.
    m_Lines->setMaximumWidth(m_Lines->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_Average->setMaximumWidth(m_Average->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 12);
    connect(m_Enable, &QCheckBox::toggled, this, &EdgeTrackingTab::OnEnable);
    // textEdited reports typing only, so the setText in SetEdgeTracker does not come back as an
    // edit.
    connect(m_Lines, &QLineEdit::textEdited, this, &EdgeTrackingTab::OnLinesChange);
    connect(m_Export, &QPushButton::clicked, this, [this] { m_Rules.OnExportData(); });
    UpdateEnabled();
}

void EdgeTrackingTab::SetEdgeTracker(EdgeTracker* tracker, EdgeTrackingHost* host)
{
    // The tracker and the host go in first: the texts and states read below come from m_Rules.
    m_Rules.SetEdgeTracker(tracker);
    m_Rules.SetHost(host);
    m_Lines->setText(QString::fromStdString(m_Rules.LineCountText()));
    {
        // toggled also fires on setChecked. Unblocked, showing a tracker's state would run
        // OnEnable as if the user had clicked.
        const QSignalBlocker quiet(m_Enable);
        m_Enable->setChecked(m_Rules.IsEnabled());
    }
    UpdateEnabled();
    Refresh();
}

void EdgeTrackingTab::Refresh()
{
    m_Average->setText(QString::fromStdString(m_Rules.AverageText()));
    const std::string nothing = m_Rules.NothingMeasuredText();
    m_NothingMeasured->setText(QString::fromStdString(nothing));
    // A hidden label takes no height, so the table gets the space while there are widths to show.
    m_NothingMeasured->setVisible(!nothing.empty());
    FillGrid();
}

void EdgeTrackingTab::FillGrid()
{
    // The heading is a fixed row and survives; the width rows are built anew on each refresh.
    m_Grid->DeleteNonFixedRows();
    for (const auto& [line, width] : m_Rules.WidthRows()) {
        const int row = m_Grid->InsertRow(line);
        // A negative row means that the insertion failed. The rows already added stay.
        if (row < 0)
            break;
        m_Grid->SetItemText(row, 1, width);
    }
    m_Grid->AutoSizeColumns();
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
    // Unfinished text such as "-" is passed on too; m_Rules decides what counts as a number.
    m_Rules.OnLinesChange(text.toStdString());
}

void EdgeTrackingTab::SetWebCamMode(bool webCam)
{
    m_WebCam = webCam;
    UpdateEnabled();
}

void EdgeTrackingTab::UpdateEnabled()
{
    // A tracker without a host leaves the box and the line count usable, with only Export Data
    // off.
    const bool usable = !m_WebCam && m_Rules.Tracker();
    for (QWidget* control : std::initializer_list<QWidget*>{m_Enable, m_EnableLabel, m_Lines, m_LinesLabel,
                                                            m_Grid, m_Average, m_AverageLabel})
        control->setEnabled(usable);
    // The export dialog is the image view's to show.
    m_Export->setEnabled(usable && m_Rules.Host());
}

} // namespace quenmark
