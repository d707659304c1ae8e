#pragma once

#include "quenmark/core/data_page.h"
#include "quenmark/core/tab_interfaces.h"

#include <QWidget>

class QComboBox;

namespace quenmark {

class CChartCtrlV2;
class CGridCtrl;
class CQuenmarkDoc;
class CChartLineSerieV2;

// The Data tab until the data view is built: a chart of one channel against
// time (the channel chosen above it) and the data table in a grid, filled a
// block of rows at a time as it is scrolled.
class DataTab final : public QWidget, public IDataTab
{
    Q_OBJECT
public:
    static constexpr size_t kRowBlock = 1000;

    DataTab(const CQuenmarkDoc& document, QWidget* parent = nullptr);
    ~DataTab() override;

    CGridCtrl* Grid() const { return m_Grid; }
    CChartCtrlV2* Chart() const { return m_Chart; }
    QComboBox* ChannelBox() const { return m_Channels; }
    CChartLineSerieV2* Series() const { return m_Series; }

    // IDataTab
    std::string GetGraphChannelName(int graph) const override;
    void SelectGraphChannel(const std::string& name) override;
    void OnAxisSelChange() override;
    double GetCurrentTime() const override { return m_CurrentTime; }
    void SetCurrentTime(double time) override;
    std::optional<DataSelection> GetSelectionRow(int) const override { return std::nullopt; }
    void SetSelectionRow(const DataSelection&, int) override {}
    void RequestFullRedraw() override;

private:
    void MoreRows();

    DataPage m_Page;
    QComboBox* m_Channels;
    CChartCtrlV2* m_Chart;
    CGridCtrl* m_Grid;
    CChartLineSerieV2* m_Series = nullptr;
    double m_CurrentTime = -1;
};

} // namespace quenmark
