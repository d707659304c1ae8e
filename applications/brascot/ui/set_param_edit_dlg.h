#pragma once

#include "brascot/core/set_edit_model.h"
#include "brascot/core/set_editor_launcher.h"
#include "brascot/ui/set_editor_fields.h"

#include <QDialog>
#include <QObject>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace brascot {

class CBrascotApp;

// The "Set Parameter Editor" over its model: one group of controls per axis
// edited, the timing, the output frequencies and, for one or two axes, the
// "Send To COM Port" group. The fields are read into the model before every
// handler; a number field that does not read keeps the dialog open.
class CSetParamEditDlg : public QDialog
{
    Q_OBJECT
public:
    using AxisControls = SetEditorAxisControls;

    SetEditModel& Model() const { return *m_Model; }
    const AxisControls& Axis(int axis) const { return m_Axes[static_cast<size_t>(axis)]; }
    QLineEdit* Name() const { return m_Name; }
    const SetEditorTiming& Timing() const { return m_Timing; }
    QGroupBox* SendGroup() const { return m_SendGroup; }
    QPushButton* SameAsX() const { return m_SameAsX; }

    void accept() override;

protected:
    // Edits the first `axisCount` axes of the set; the set changes only on OK.
    CSetParamEditDlg(int axisCount, orbisk::ProtocolSet& set, const SetEditModel::Machine& machine,
                     orbisk::UiService& ui, QWidget* parent);

private:
    QGroupBox* BuildAxis(int axis);
    void ShowFields();
    bool ReadFields();
    // Reads the fields, runs the handler and shows the fields again.
    void Handle(void (SetEditModel::*handler)());

    std::unique_ptr<SetEditModel> m_Model;
    orbisk::UiService& m_Ui;
    std::array<AxisControls, 3> m_Axes{};
    QLineEdit* m_Name = nullptr;
    SetEditorTiming m_Timing;
    QGroupBox* m_SendGroup = nullptr;
    QCheckBox* m_Send = nullptr;
    QLineEdit* m_SendText = nullptr;
    QPushButton* m_SameAsX = nullptr;
};

// The editors by the number of axes they edit.
class CSetParamEdit1Axis final : public CSetParamEditDlg
{
public:
    CSetParamEdit1Axis(orbisk::ProtocolSet& set, const SetEditModel::Machine& machine, orbisk::UiService& ui,
                       QWidget* parent = nullptr)
        : CSetParamEditDlg(1, set, machine, ui, parent)
    {
    }
};
class CSetParamEdit2Axis final : public CSetParamEditDlg
{
public:
    CSetParamEdit2Axis(orbisk::ProtocolSet& set, const SetEditModel::Machine& machine, orbisk::UiService& ui,
                       QWidget* parent = nullptr)
        : CSetParamEditDlg(2, set, machine, ui, parent)
    {
    }
};
class CSetParamEdit3Axis final : public CSetParamEditDlg
{
public:
    CSetParamEdit3Axis(orbisk::ProtocolSet& set, const SetEditModel::Machine& machine, orbisk::UiService& ui,
                       QWidget* parent = nullptr)
        : CSetParamEditDlg(3, set, machine, ui, parent)
    {
    }
};

// The set editors behind the stage view's "Edit Set", offered to the
// application while the main frame lives: the cycle editor of every
// controller but the second generation, and the second generation's editors.
class QtSetEditors final : public QObject, public SetEditorLauncher
{
public:
    QtSetEditors(CBrascotApp& app, QWidget* frame);
    ~QtSetEditors() override;
    bool CanEdit(SetEditorKind kind) const override;
    bool Edit(const SetEditorRequest& request) override;

private:
    CBrascotApp& m_App;
    QWidget* m_Frame;
};

} // namespace brascot
