#pragma once

#include "brascot/core/held_jog.h"
#include "brascot/core/load_cell_dialog_context.h"
#include "controls/core/report_list_model.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brascot {

// "Load Cell Calibration (Free Weights)": weights hung on the load cell are
// read into a list, a least-squares line through (weight, reading) corrects
// the present factor, and one of three factors is applied. In mode 0 each
// reading and each apply waits kSettleMs first, for the running loop's own
// requests to pass. GUI thread; `changed` tells the window to show the fields
// again, `ended` that the dialog ends with IDOK.
class LoadCellWeightModel
{
public:
    static constexpr int kSettleMs = 500;
    static constexpr int kReadSamples = 50;

    enum Unit
    {
        kGrams = 0,
        kNewtons = 1,
    };

    explicit LoadCellWeightModel(const LoadCellDialogContext& context);
    ~LoadCellWeightModel();
    LoadCellWeightModel(const LoadCellWeightModel&) = delete;
    LoadCellWeightModel& operator=(const LoadCellWeightModel&) = delete;

    void SetChanged(std::function<void()> changed) { m_Changed = std::move(changed); }
    void SetEnded(std::function<void()> ended) { m_Ended = std::move(ended); }

    std::vector<std::string> AxisNames() const;
    int Axis() const { return m_Axis; }
    void SelectAxis(int axis);
    Unit WeightUnit() const { return m_Unit; }
    void SelectUnit(Unit unit);

    std::string WeightLabel() const;
    std::string FullScaleLabel() const;
    controls::ReportListModel& Readings() { return m_Readings; }
    bool ShowsAdcColumn() const;
    // "For this load cell ..." beside a load cell that is not a legacy one.
    bool ShowsFactoryNote() const { return m_FactoryNote; }
    // "(mV/Vexcitation fullscale)": the factors are load-cell factors.
    bool ShowsFactorUnit() const { return ShowsAdcColumn(); }

    // The fields, shown values ("-" for a value that is no number).
    std::string WeightEntry() const { return m_WeightEntry; }
    void SetWeightEntry(std::string text) { m_WeightEntry = std::move(text); }
    double FullScale() const { return m_FullScale; }
    double Calculated() const { return m_Calculated; }
    void SetCalculated(double value) { m_Calculated = value; }
    double RSquared() const { return m_RSquared; }
    double FactoryFactor() const { return m_Factory; }
    void SetFactoryFactor(double value) { m_Factory = value; }
    double CurrentFactor() const { return m_Current; }
    void SetCurrentFactor(double value) { m_Current = value; }
    unsigned SerialNumber() const { return m_Serial; }
    int JogSpeed() const { return m_JogSpeed; }
    void SetJogSpeed(int speed);
    // A reading, a zero or an apply is under way.
    bool IsWorking() const { return m_Working; }

    void Read();
    // "Run": the fit of the readings.
    void Fit();
    void Clear() { m_Readings.DeleteRows(controls::kRowAny); }
    void UseCalculated();
    void UseFactory();
    void ContinueWithCurrent();
    void ZeroLoadCells();
    // The jog buttons: the first jogs direction 1, the second direction 0.
    void JogPress(uint8_t direction);
    void JogRelease() { m_Jog.Release(); }

private:
    struct Reading
    {
        double milliNewton = 0.0;
        double adc = 0.0;
        bool ok = false;
    };
    // In mode 0 waits kSettleMs, then runs `then`; nothing while work is under way.
    void Settle(std::function<void()> then);
    // `work` on the worker, then `done` back on the GUI thread; nothing while
    // other work is under way.
    void Start(const std::string& text, std::function<void()> work, std::function<void()> done);
    void ReadNow(std::shared_ptr<Reading> reading);
    // Applies the factor (all of it, or only the present factor) and ends.
    void Apply(double factor, bool keepInList);
    bool PostJog(int speed, uint8_t direction);
    void Notify();

    LoadCellDialogContext m_Context;
    std::function<void()> m_Changed;
    std::function<void()> m_Ended;
    controls::ReportListModel m_Readings;
    int m_Axis = 0;
    Unit m_Unit = kGrams;
    std::string m_WeightEntry = "0";
    double m_FullScale = 0.0;
    double m_Calculated = 0.0;
    double m_RSquared = 0.0;
    double m_Factory = 0.0;
    double m_Current = 0.0;
    unsigned m_Serial = 0;
    bool m_FactoryNote = false;
    int m_JogSpeed = 5;
    int m_JogAxis = 0;
    bool m_Working = false;
    HeldJog m_Jog;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot
