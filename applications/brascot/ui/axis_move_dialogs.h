#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orbisk {
class UiService;
}

namespace brascot {

class AxisMoveModel;
class MoveToLoadModel;
class MoveToSizeModel;

// What the move dialogs share: one group per axis with its "Apply", the
// status line, "Stop" while a move runs, and "OK". The window stays live
// while the axis moves; closing it stops a running move and closes once the
// move has ended.
class AxisMoveDlg : public QDialog
{
    Q_OBJECT
public:
    QLineEdit* StatusField() const { return m_Status; }
    QPushButton* StopButton() const { return m_Stop; }
    QPushButton* ApplyButton(int row) const { return m_Rows[static_cast<size_t>(row)].apply; }
    QLineEdit* Magnitude(int row) const { return m_Rows[static_cast<size_t>(row)].magnitude; }
    QComboBox* Units(int row) const { return m_Rows[static_cast<size_t>(row)].units; }
    int RowCount() const { return static_cast<int>(m_Rows.size()); }

    ~AxisMoveDlg() override;
    void done(int result) override;

protected:
    AxisMoveDlg(AxisMoveModel& model, orbisk::UiService& ui, const QString& title, QWidget* parent);

    struct RowControls
    {
        QWidget* group = nullptr;
        QLineEdit* magnitude = nullptr;
        QComboBox* units = nullptr;
        QPushButton* apply = nullptr;
        bool enabled = false;
    };
    // A row's group with its caption, magnitude, unit combo and "Apply"
    // (which calls `apply` with the row); the caller adds its own fields to
    // the returned grid's rows 2 and on.
    RowControls& AddRow(const QString& caption, const std::vector<std::string>& units,
                        const std::string& presetUnit, bool enabled, std::function<void(int)> apply);
    // The status line, "Stop" and "OK", after the rows.
    void AddStatusAndButtons();
    // Reads the row's magnitude (refused with the platform's message).
    bool ReadMagnitude(int row, double& magnitude);

    QVBoxLayout* m_Layout;
    orbisk::UiService& m_Ui;
    std::vector<RowControls> m_Rows;

private:
    void ShowState();

    AxisMoveModel& m_Model;
    QLineEdit* m_Status = nullptr;
    QPushButton* m_Stop = nullptr;
    int m_CloseResult = -1; // the end code once a close waits for the move
};

// "Move to Specified Load" for one to three axes.
class MoveToLoadDlg final : public AxisMoveDlg
{
    Q_OBJECT
public:
    MoveToLoadDlg(MoveToLoadModel& model, orbisk::UiService& ui, QWidget* parent = nullptr);

    QLineEdit* Timeout(int row) const { return m_Timeouts[static_cast<size_t>(row)]; }
    QLineEdit* Maximum(int row) const { return m_Maxima[static_cast<size_t>(row)]; }
    QLabel* DisplacementCaption(int row) const { return m_Captions[static_cast<size_t>(row)]; }

private:
    void Apply(int row);

    MoveToLoadModel& m_Model;
    std::vector<QLineEdit*> m_Timeouts;
    std::vector<QLineEdit*> m_Maxima;
    std::vector<QLabel*> m_Captions;
};

// "Move to Specified Size" for one to three axes.
class MoveToSizeDlg final : public AxisMoveDlg
{
    Q_OBJECT
public:
    MoveToSizeDlg(MoveToSizeModel& model, orbisk::UiService& ui, QWidget* parent = nullptr);

private:
    MoveToSizeModel& m_Model;
};

} // namespace brascot
