#include "brascot/core/load_cell_weight_model.h"

#include "brascot/core/brascot_doc.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/load_cell_factor.h"
#include "devices/controller_command.h"
#include "devices/device_type.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/height_fit.h"
#include "devices/vt_controller.h"
#include "platform/busy_runner.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cmath>

namespace brascot {
namespace {

using orbisk::MB_ICONERROR;
using orbisk::MB_ICONINFORMATION;
using orbisk::MB_OK;

constexpr const char* kTwoWeightsNeeded = "At least 2 different Weights required\n";
constexpr double kGramsPerMilliNewton = 1.0 / 9.807;

bool IsGen2(const orbisk::vtController* controller)
{
    return dynamic_cast<const orbisk::vtGen2*>(controller) != nullptr;
}

bool IsGen1(const orbisk::vtController* controller)
{
    return controller != nullptr && controller->GetDeviceType() == orbisk::kDeviceVtGen1;
}

// The number at the start of a list cell; 0 for one that is no number.
double CellNumber(const controls::ReportListModel& list, int row, int column)
{
    return orbisk::LeadingDouble(list.GetCellText(row, column));
}

} // namespace

LoadCellWeightModel::LoadCellWeightModel(const LoadCellDialogContext& context)
    : m_Context(context),
      m_Jog([this](int speed, uint8_t direction) { return PostJog(speed, direction); }, *context.timers)
{
    m_Readings.SetColumnsFromSpec(ShowsAdcColumn() ? "Weight(g), 60;LoadCell(g), 75;ADC, 50"
                                                   : "Weight(g), 70;LoadCell(g), 100");
    m_Readings.SetGridLines(true);
    m_Readings.SetCheckboxes(0);
    m_Readings.SetEditable(false);
    m_Readings.SetSortable(false);
    SelectAxis(0);
}

LoadCellWeightModel::~LoadCellWeightModel()
{
    *m_Alive = false;
    m_Jog.Release();
}

bool LoadCellWeightModel::ShowsAdcColumn() const
{
    return IsGen2(m_Context.controller);
}

std::vector<std::string> LoadCellWeightModel::AxisNames() const
{
    std::vector<std::string> names;
    if (m_Context.controller != nullptr)
        for (const orbisk::ControllerAxis& axis : m_Context.controller->m_Axes)
            names.push_back(axis.name);
    return names;
}

void LoadCellWeightModel::SelectAxis(int axis)
{
    m_Axis = std::clamp(axis, 0, orbisk::vtController::kMaxAxes - 1);
    orbisk::vtController* controller = m_Context.controller;
    if (controller == nullptr)
        return;
    const orbisk::LoadCellRecord& cell = controller->m_LoadCells[static_cast<size_t>(m_Axis)];
    m_FullScale = m_Unit == kNewtons ? cell.capacity / 100.0 : cell.capacity;
    m_Serial = static_cast<unsigned>(cell.serialNumber);
    m_Factory = ShownLoadCellFactor(*controller, m_Axis, cell.factoryCalibrationFactor);
    m_Current = ShownLoadCellFactor(*controller, m_Axis, cell.calibrationFactor);
    m_FactoryNote = !IsLegacyLoadCell(*controller, m_Axis);
    Notify();
}

void LoadCellWeightModel::SelectUnit(Unit unit)
{
    m_Unit = unit;
    const bool newtons = unit == kNewtons;
    m_Readings.SetColumnHeading(0, newtons ? "Weight(N)" : "Weight(g)");
    m_Readings.SetColumnHeading(1, newtons ? "LoadCell(N)" : "LoadCell(g)");
    SelectAxis(m_Axis);
}

std::string LoadCellWeightModel::WeightLabel() const
{
    return m_Unit == kNewtons ? "Enter Weight (N)" : "Enter Weight (g)";
}

std::string LoadCellWeightModel::FullScaleLabel() const
{
    return m_Unit == kNewtons ? "FullScale Load (N)" : "FullScale Load (g)";
}

void LoadCellWeightModel::SetJogSpeed(int speed)
{
    m_JogSpeed = std::clamp(speed, 1, 10);
}

void LoadCellWeightModel::Settle(std::function<void()> then)
{
    if (m_Working || m_Context.controller == nullptr)
        return;
    if (m_Context.mode != 0) {
        then();
        return;
    }
    m_Working = true;
    Notify();
    m_Context.timers->CallAfter(kSettleMs, [this, alive = m_Alive, then = std::move(then)] {
        if (!*alive)
            return;
        m_Working = false;
        then();
        Notify();
    });
}

void LoadCellWeightModel::Start(const std::string& text, std::function<void()> work,
                                std::function<void()> done)
{
    if (m_Working || m_Context.controller == nullptr)
        return;
    m_Working = true;
    Notify();
    // The work must not reach this model: the dialog may be gone before it ends.
    m_Context.busy->Run(
        text,
        [work = std::move(work)](const std::atomic<bool>&) {
            work();
            return true;
        },
        [this, alive = m_Alive, done = std::move(done)](bool, bool) {
            if (!*alive)
                return;
            m_Working = false;
            done();
            Notify();
        });
}

void LoadCellWeightModel::Read()
{
    if (m_Context.collection == nullptr)
        return;
    auto reading = std::make_shared<Reading>();
    Settle([this, reading] { ReadNow(reading); });
}

void LoadCellWeightModel::ReadNow(std::shared_ptr<Reading> reading)
{
    Start(
        "Reading the load cell",
        [controller = m_Context.controller, axis = m_Axis, reading] {
            if (auto* gen2 = dynamic_cast<orbisk::vtGen2*>(controller)) {
                reading->ok = gen2->ReadAveragedValue(axis, reading->milliNewton, kReadSamples) == 0;
            } else {
                double first = 0.0, second = 0.0, third = 0.0;
                reading->ok = controller->ReadForces(first, second, third, kReadSamples) == 0;
                reading->milliNewton = axis == 1 ? second : first;
            }
            reading->adc = std::round(controller->ForceToRaw(axis, reading->milliNewton) * 10.0) / 10.0;
        },
        [this, reading] {
            // A failed read adds no row: a made-up reading would bend the fit.
            if (!reading->ok || !std::isfinite(reading->milliNewton))
                return;
            double value = reading->milliNewton / 1000.0;
            if (m_Unit == kGrams)
                value = reading->milliNewton * kGramsPerMilliNewton *
                        (orbisk::vtController::IsTorvanel() ? -1.0 : 1.0);
            const int row = m_Readings.InsertRow(m_Readings.GetRowCount(), m_WeightEntry);
            m_Readings.SetCellDouble(row, 1, value, -1);
            if (ShowsAdcColumn())
                m_Readings.SetCellDouble(row, 2, reading->adc, -1);
        });
}

void LoadCellWeightModel::Fit()
{
    orbisk::UiService& ui = *m_Context.ui;
    const int rows = m_Readings.GetRowCount();
    if (rows < 2 || m_Context.controller == nullptr) {
        ui.MessageBox(kTwoWeightsNeeded, "", MB_OK);
        return;
    }
    std::vector<std::pair<double, double>> points;
    for (int row = 0; row < rows; ++row)
        points.emplace_back(CellNumber(m_Readings, row, 0), CellNumber(m_Readings, row, 1));
    const orbisk::HeightLine line = orbisk::FitHeightLine(points);
    if (!line.fitted) {
        ui.MessageBox(kTwoWeightsNeeded, "", MB_OK);
        return;
    }
    const double present = m_Context.controller->m_LoadCells[static_cast<size_t>(m_Axis)].calibrationFactor;
    const double factor = std::fabs(static_cast<float>(line.slope)) * present;
    m_Calculated = ShownLoadCellFactor(*m_Context.controller, m_Axis, factor);
    m_RSquared = std::round(line.rSquared * 10000.0) / 10000.0;
    Notify();
}

void LoadCellWeightModel::UseCalculated()
{
    if (m_Context.controller == nullptr)
        return;
    const double shown = m_Calculated;
    Settle([this, shown] {
        const double factor = LoadCellFactorOfShown(*m_Context.controller, m_Axis, shown);
        if (factor == 0.0) {
            m_Context.ui->MessageBox(
                "New Load Calibration Factor is Not Valid\nPlease Run Calibration Again\n", "", MB_OK);
            return;
        }
        if (!orbisk::vtController::IsValidLoadCellFactor(factor)) {
            m_Context.ui->MessageBox(
                "New Load Calibration Factor is Not Valid\n\tPlease Run Calibration Again\n", "",
                MB_ICONERROR);
            return;
        }
        Apply(factor, true);
    });
}

void LoadCellWeightModel::UseFactory()
{
    if (m_Context.controller == nullptr ||
        m_Context.ui->MessageBox(orbisk::CautiousQuestion(
            "Applying Factory Calibration will delete previous user calibration.\nDo you want to Continue?",
            orbisk::MB_YESNO | MB_ICONINFORMATION)) != orbisk::IDYES)
        return;
    const double shown = m_Factory;
    Settle([this, shown] { Apply(LoadCellFactorOfShown(*m_Context.controller, m_Axis, shown), true); });
}

void LoadCellWeightModel::ContinueWithCurrent()
{
    if (m_Context.controller == nullptr)
        return;
    const double shown = m_Current;
    Settle([this, shown] { Apply(LoadCellFactorOfShown(*m_Context.controller, m_Axis, shown), false); });
}

void LoadCellWeightModel::Apply(double factor, bool keepInList)
{
    Start(
        "Storing the calibration factor",
        [controller = m_Context.controller, axis = m_Axis, factor, keepInList] {
            if (keepInList)
                StoreLoadCellFactor(*controller, axis, factor);
            else if (std::isfinite(factor))
                controller->SetCalibrationFactor(axis, factor);
        },
        [this] {
            orbisk::MessageLog::GetInstance()->Write("\nLoad Cell Calibration Complete.\n");
            m_Context.ui->MessageBox("Load Cell Calibration Successfully Completed.\n", "",
                                     MB_ICONINFORMATION);
            if (m_Ended)
                m_Ended();
        });
}

void LoadCellWeightModel::ZeroLoadCells()
{
    orbisk::vtController* controller = m_Context.controller;
    if (controller == nullptr)
        return;
    if (IsGen2(controller) && m_Context.mode == 0) {
        controller->PostRequest(orbisk::kCommandZeroLoadCells);
        return;
    }
    if (IsGen2(controller) || IsGen1(controller))
        Start(
            "Zeroing the load cells", [controller] { controller->ZeroLoadCells(); }, [] {});
}

void LoadCellWeightModel::JogPress(uint8_t direction)
{
    m_JogAxis = m_Axis;
    m_Jog.Press(m_JogSpeed, direction);
}

bool LoadCellWeightModel::PostJog(int speed, uint8_t direction)
{
    orbisk::vtController* controller = m_Context.controller;
    if (controller == nullptr)
        return true;
    const bool gen1 = IsGen1(controller);
    if (m_Context.mode == 0) {
        CBrascotDoc* document = m_Context.document;
        if (document == nullptr)
            return true;
        return gen1 ? document->Jog(orbisk::Gen1JogCodeForAxis(m_JogAxis), speed, direction, 0)
                    : document->JogAxis(m_JogAxis, speed, direction, 0);
    }
    // Mode 1: no loop runs; nothing else talks to the controller while no work is under way.
    if (m_Working)
        return speed != 0;
    orbisk::ControllerRequest request;
    request.jogSpeed = speed;
    request.jogDirection = direction;
    if (gen1) {
        request.code = orbisk::kCommandJog4 + orbisk::Gen1JogCodeForAxis(m_JogAxis) - orbisk::kJogXMinus;
        controller->Jog(request);
    } else {
        request.code = orbisk::kCommandJogAxis;
        request.jogAxisSelector = m_JogAxis;
        controller->RepeatJog(request);
    }
    return true;
}

void LoadCellWeightModel::Notify()
{
    if (m_Changed)
        m_Changed();
}

} // namespace brascot
