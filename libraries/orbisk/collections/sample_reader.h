#pragma once

#include "devices/controller_sample.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orbisk {

class MultiSetProtocol;
class vtController;
struct MoveTableStep;

// Where a run's sample stands in the protocol: its phase, set, cycle and pass
// over all sets, its set's command for the data link, and where its cycle
// started. How a sample tells it depends on how its controller runs a test,
// so the run picks its reader once, at the set-up (MakeSampleReader), and
// every step of the tick asks the reader.
class SampleReader
{
public:
    virtual ~SampleReader() = default;

    // Whether the sample says which step of the test it belongs to.
    virtual bool TellsStep(const ControllerSample& sample) const = 0;
    // PhaseEnd, set 0xFFFF and cycle 2^32 for a sample outside the test's steps.
    virtual int32_t Phase(const ControllerSample& sample) const = 0;
    virtual uint16_t Set(const ControllerSample& sample) const = 0;
    virtual int64_t Cycle(const ControllerSample& sample) const = 0;
    // 1 for the first pass over all sets.
    virtual uint16_t Repeat(const ControllerSample& sample) const = 0;
    virtual bool SendCom(const ControllerSample& sample) const = 0;
    virtual std::string SendComText(const ControllerSample& sample) const = 0;
    // X and Y (um) where the sample's cycle started.
    virtual std::array<int32_t, 2> StartPositions(const ControllerSample& sample) const = 0;
};

// The samples of a controller that runs a test program of its own: each
// carries the program's phase, set, cycle and pass.
class ProgramSampleReader final : public SampleReader
{
public:
    // `programStart`: where the program started or a preload ended, as the run's samples told.
    ProgramSampleReader(const MultiSetProtocol& protocol, const std::array<int32_t, 2>& programStart)
        : m_Protocol(protocol), m_ProgramStart(programStart)
    {
    }

    // A sample taken while the program ran a step.
    static bool InProgram(const ControllerSample& sample);

    bool TellsStep(const ControllerSample&) const override { return true; }
    int32_t Phase(const ControllerSample& sample) const override;
    uint16_t Set(const ControllerSample& sample) const override;
    int64_t Cycle(const ControllerSample& sample) const override;
    uint16_t Repeat(const ControllerSample& sample) const override { return sample.programFlags; }
    bool SendCom(const ControllerSample& sample) const override;
    std::string SendComText(const ControllerSample& sample) const override;
    std::array<int32_t, 2> StartPositions(const ControllerSample&) const override { return m_ProgramStart; }

private:
    const MultiSetProtocol& m_Protocol;
    const std::array<int32_t, 2>& m_ProgramStart;
};

// The samples of a controller fed a move table: each names the entry it ran,
// and the entry's step tells where it belongs. The controller runs one pass.
class MoveTableSampleReader final : public SampleReader
{
public:
    explicit MoveTableSampleReader(const std::vector<MoveTableStep>& moveTable) : m_MoveTable(moveTable) {}

    bool TellsStep(const ControllerSample& sample) const override { return StepOf(sample) != nullptr; }
    int32_t Phase(const ControllerSample& sample) const override;
    uint16_t Set(const ControllerSample& sample) const override;
    int64_t Cycle(const ControllerSample& sample) const override;
    uint16_t Repeat(const ControllerSample&) const override { return 1; }
    bool SendCom(const ControllerSample& sample) const override;
    std::string SendComText(const ControllerSample& sample) const override;
    std::array<int32_t, 2> StartPositions(const ControllerSample& sample) const override;

private:
    const MoveTableStep* StepOf(const ControllerSample& sample) const;

    const std::vector<MoveTableStep>& m_MoveTable;
};

// The reader for the samples of `controller` in a run of `protocol`, whose
// move table and program start positions are those given.
std::unique_ptr<SampleReader> MakeSampleReader(const vtController& controller,
                                               const MultiSetProtocol& protocol,
                                               const std::vector<MoveTableStep>& moveTable,
                                               const std::array<int32_t, 2>& programStart);

} // namespace orbisk
