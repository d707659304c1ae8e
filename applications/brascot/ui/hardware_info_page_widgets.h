#pragma once

#include "brascot/core/hardware_info_pages.h"
#include "brascot/ui/hardware_settings_sheet.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace brascot {

// "Controller": the port and the log flag, shown only, and the identification lines.
class CHardwareControllerPage final : public HardwareSheetPage
{
    Q_OBJECT
public:
    CHardwareControllerPage(HardwareSheetContext& context, orbisk::UiService& ui);
    bool Apply() override;

    QComboBox* Port() const { return m_Port; }
    QListWidget* Identification() const { return m_Identification; }

private:
    ControllerPageModel m_Model;
    QComboBox* m_Port = nullptr;
    QCheckBox* m_Log = nullptr;
    QListWidget* m_Identification = nullptr;
};

// One axis group of the read-only pages.
struct AxisGroupFields
{
    QGroupBox* group = nullptr;
    std::array<QLabel*, 2> labels{};
    std::array<QLineEdit*, 3> values{};
};

// "Load Cells": full scale, calibration factor and serial number per axis; read-only.
class CHardwareLoadCellPage final : public HardwareSheetPage
{
    Q_OBJECT
public:
    CHardwareLoadCellPage(HardwareSheetContext& context, orbisk::UiService& ui);
    const AxisGroupFields& Group(int axis) const { return m_Groups[static_cast<size_t>(axis)]; }

private:
    std::array<AxisGroupFields, kHardwareAxisGroups> m_Groups;
};

// "Motor Drivers": each axis' driver, and its partner's for a paired motor,
// read once the controller is held; read-only.
class HardwareMotorDriverPage final : public HardwareSheetPage
{
    Q_OBJECT
public:
    HardwareMotorDriverPage(HardwareSheetContext& context, orbisk::UiService& ui);
    const AxisGroupFields& Group(int axis) const { return m_Groups[static_cast<size_t>(axis)]; }

private:
    void ShowDrivers();

    std::array<AxisGroupFields, kHardwareAxisGroups> m_Groups;
};

} // namespace brascot
