#pragma once

#include <QDialog>

class QLineEdit;

namespace controls {
class CReportCtrl;
}

namespace quenmark {

class ProtocolTable;

// "Review Test Protocol": the protocol's sets as a read-only table, the
// repeat count of the whole sequence and the total time.
class ProtocolDlg final : public QDialog
{
    Q_OBJECT
public:
    // `scale` widens the columns (ProtocolColumnScale).
    ProtocolDlg(const ProtocolTable& table, double scale, QWidget* parent = nullptr);

    controls::CReportCtrl* List() const { return m_List; }
    QLineEdit* RepeatCount() const { return m_Repeats; }
    QLineEdit* TotalTime() const { return m_TotalTime; }

private:
    controls::CReportCtrl* m_List;
    QLineEdit* m_Repeats;
    QLineEdit* m_TotalTime;
};

} // namespace quenmark
