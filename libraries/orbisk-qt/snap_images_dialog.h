#pragma once

#include "devices/manual_control_camera.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace orbisk {

class QtUiService;

// The Snap Images dialog: the folder, name base and number of the next
// snapshot of the manual-control loop.
class SnapImagesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SnapImagesDialog(const SnapshotSettings& settings, QWidget* parent = nullptr);

    // The edited settings (count and period as given).
    SnapshotSettings Settings() const;
    QLineEdit* FolderEdit() const { return m_Folder; }
    QLineEdit* NameEdit() const { return m_Name; }
    QLineEdit* NumberEdit() const { return m_Number; }
    // Why OK did not close the dialog; hidden until then.
    QLabel* ProblemLabel() const { return m_Problem; }

public slots:
    // Closes as accepted only with a usable folder and name; else says why.
    void accept() override;

private:
    void Browse();

    SnapshotSettings m_Settings;
    QLineEdit* m_Folder = nullptr;
    QLineEdit* m_Name = nullptr;
    QLineEdit* m_Number = nullptr;
    QLabel* m_Problem = nullptr;
};

// The manual-control loop's editor: shows the dialog on the GUI thread while
// the loop's thread waits; cancelled when the program closes meanwhile.
class QtSnapshotSettingsEditor final : public SnapshotSettingsEditor
{
public:
    QtSnapshotSettingsEditor(QtUiService& ui, QWidget* owner = nullptr) : m_Ui(ui), m_Owner(owner) {}
    bool Edit(SnapshotSettings& settings) override;

private:
    QtUiService& m_Ui;
    QWidget* m_Owner;
};

} // namespace orbisk
