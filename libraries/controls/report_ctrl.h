#pragma once

#include "controls/core/report_list_model.h"

#include <QTableView>

#include <memory>

class QLineEdit;

namespace controls {

class ReportItemModel;

// The report list of both programs: a table over a ReportListModel, whose
// rules it follows. Rows are selected whole; a selected row paints light grey
// on blue whatever its cells' colours; the header is a CVeltraneHeaderCtrl.
// Clicks, keys and double clicks go through the model, which reports row
// actions, check-box clicks, sorts and edits as signals.
class CReportCtrl : public QTableView
{
    Q_OBJECT
public:
    // On `model` (kept by the caller), or on a model of its own when null.
    explicit CReportCtrl(ReportListModel* model = nullptr, QWidget* parent = nullptr);
    ~CReportCtrl() override;

    ReportListModel& Model() { return *m_Model; }
    // The in-place editor while a cell is edited; null before the first edit.
    QLineEdit* Editor() const { return m_Editor; }

signals:
    // The Delete key (46) or a left double click (0x203).
    void RowAction(int code);
    void CheckboxClicked(int row, int mouseCode);
    void Sorted(int column, bool ascending);
    void Edited(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnModelChanged(ReportListModel::Change change);
    // The columns at their widths, each at least what its heading and texts need;
    // `onlyWiden`: only columns narrower than that change.
    void ApplyColumns(bool onlyWiden = false);
    void ShowSelection();
    void TakeSelection();
    void ShowEditor();
    bool OverCheckBox(const QModelIndex& index, const QPoint& position) const;

    std::unique_ptr<ReportListModel> m_OwnModel;
    ReportListModel* m_Model;
    ReportItemModel* m_Items;
    QLineEdit* m_Editor = nullptr;
    bool m_ShowingSelection = false;
};

} // namespace controls
