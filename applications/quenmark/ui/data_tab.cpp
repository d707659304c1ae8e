/*
 * Shows one channel of the test against time in a chart, with the data table in a grid below. Both
 * read from the same page object, which is made from the document's table. Choosing a channel, by
 * hand or through SelectGraphChannel, changes the combo box, whose signal rebuilds the single
 * series. The grid starts with one block of rows and gets another each time its scroll bar reaches
 * the end.
 */
#include "quenmark/ui/data_tab.h"

#include "collections/multi_set_protocol.h"
#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/quenmark_doc.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace quenmark {

namespace {

bool IsCompressionTest(const CQuenmarkDoc& document)
{
    return document.Test().GetLocation().collectionType == orbisk::kMicroCompressionCollectionType;
}

} // namespace

DataTab::DataTab(const CQuenmarkDoc& document, QWidget* parent)
    : QWidget(parent), m_Page(document.Test().GetDataTable(), IsCompressionTest(document)),
      m_Channels(new QComboBox(this)), m_Chart(new CChartCtrlV2(this)), m_Grid(new CGridCtrl(this))
{
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Channel:"), this));
    choice->addWidget(m_Channels, 1);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_Chart);
    splitter->addWidget(m_Grid);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(splitter, 1);

    // Time is the horizontal axis, so it is not offered as a channel to plot against itself.
    const std::string time = m_Page.TimeChannel();
    for (const std::string& label : m_Page.ChannelLabels())
        if (label != time)
            m_Channels->addItem(QString::fromStdString(label));
    m_Channels->setCurrentText(QString::fromStdString(m_Page.DefaultChannel()));

    m_Chart->CreateStandardAxis(kBottomAxis)->SetAutomaticMode(1);
    m_Chart->CreateStandardAxis(kLeftAxis)->SetAutomaticMode(1);
    m_Chart->GetBottomAxis()->SetLabelText(time);
    // The signal is connected only after the default channel is set, so the first series is drawn
    // by this one call.
    OnAxisSelChange();
    connect(m_Channels, &QComboBox::currentTextChanged, this, [this] { OnAxisSelChange(); });

    // Drawing is off while headings and rows go in, so the grid is painted once, when it is
    // complete.
    m_Grid->Settings().editable = false;
    m_Grid->Settings().titleTips = false;
    m_Grid->Settings().allowDraw = false;
    m_Page.FillHeadings(*m_Grid);
    m_Page.AppendRows(*m_Grid, kRowBlock);
    m_Grid->AutoSizeColumns();
    m_Grid->Settings().allowDraw = true;
    m_Grid->Refresh();
    connect(m_Grid->View()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == m_Grid->View()->verticalScrollBar()->maximum())
            MoreRows();
    });
}

DataTab::~DataTab() = default;

void DataTab::MoreRows()
{
    // The grid's count includes its heading row: 1001 grid rows are 1000 data rows, and a table of
    // 2500 still has more to give.
    if (static_cast<size_t>(m_Grid->GetRowCount() - 1) >= m_Page.RowCount())
        return;
    m_Grid->Settings().allowDraw = false;
    m_Page.AppendRows(*m_Grid, kRowBlock);
    m_Grid->Settings().allowDraw = true;
    m_Grid->Refresh();
}

// The graph number is ignored, as there is one chart, and its bottom axis is time.
std::string DataTab::GetGraphChannelName(int) const
{
    return m_Page.TimeChannel();
}

void DataTab::SelectGraphChannel(const std::string& name)
{
    // An unknown name gives -1 and leaves the present choice alone.
    const int index = m_Channels->findText(QString::fromStdString(name));
    if (index >= 0)
        m_Channels->setCurrentIndex(index);
}

void DataTab::OnAxisSelChange()
{
    const std::string channel = m_Channels->currentText().toStdString();
    const ChannelSeries values = m_Page.Series(m_Page.TimeChannel(), channel);
    // Refreshing is held back until the new series has its points, so the emptied chart is not
    // drawn in between.
    m_Chart->EnableRefresh(false);
    m_Chart->RemoveAllSeries();
    // The marker was placed on the old series and would be wrong on the new one.
    m_Chart->m_ShowMarker = false;
    m_Chart->GetLeftAxis()->SetLabelText(channel);
    // Replaces the pointer to the series just removed, which must not be used again.
    m_Series = m_Chart->CreateLineSerie();
    m_Series->SetName(channel);
    m_Series->SetPoints(values.x, values.y);
    m_Chart->EnableRefresh(true);
}

void DataTab::SetCurrentTime(double time)
{
    m_CurrentTime = time;
    const auto& points = m_Series ? m_Series->GetPoints() : std::vector<SChartXYPointV2>();
    // The marker on the first point at or after the time.
    for (const SChartXYPointV2& point : points) {
        // Relies on the points being in time order: with points at 0, 0.5 and 1.0, a time of 0.6
        // marks 1.0. When no point is late enough, the marker is left as it was.
        if (point.x >= time) {
            m_Chart->m_MarkerX = m_Chart->GetBottomAxis()->ValueToScreen(point.x);
            m_Chart->m_MarkerY = m_Chart->GetLeftAxis()->ValueToScreen(point.y);
            m_Chart->m_ShowMarker = true;
            break;
        }
    }
    m_Chart->update();
}

void DataTab::RequestFullRedraw()
{
    m_Chart->RefreshCtrl();
    m_Grid->Refresh();
}

} // namespace quenmark
