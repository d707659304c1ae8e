/*
 * Answers where a controller sample stands in the test, in one of two ways. The program reader
 * trusts the sample's own tags while the program runs a step; the move table reader uses the
 * sample's entry as an index and answers from that step. Both give the same end values for a
 * sample outside the steps, so callers need not know which reader MakeSampleReader chose.
 */
#include "collections/sample_reader.h"

#include "collections/biaxial_run_context.h"
#include "collections/multi_set_protocol.h"
#include "devices/vt_controller.h"

namespace orbisk {

namespace {

constexpr uint16_t kNoSet = 0xFFFF;
// One more than the largest 32-bit counter value, so no cycle taken from a program's counter can
// equal it.
constexpr int64_t kNoCycle = int64_t{1} << 32;

} // namespace

// Both conditions are needed: a sample may name an entry while the program is not running, and its
// tags then count for nothing.
bool ProgramSampleReader::InProgram(const ControllerSample& sample)
{
    return sample.entry >= 0 && (sample.status & kStatusRunning) != 0;
}

int32_t ProgramSampleReader::Phase(const ControllerSample& sample) const
{
    return InProgram(sample) ? static_cast<int32_t>(sample.stepCode) : int32_t{PhaseEnd};
}

uint16_t ProgramSampleReader::Set(const ControllerSample& sample) const
{
    return InProgram(sample) ? sample.setByte : kNoSet;
}

// Going through uint32_t keeps the cycle between 0 and 4294967295, always below kNoCycle.
int64_t ProgramSampleReader::Cycle(const ControllerSample& sample) const
{
    return InProgram(sample) ? static_cast<int64_t>(static_cast<uint32_t>(sample.extendedStepCounter))
                             : kNoCycle;
}

// The protocol is asked about a set only when the sample's set tag is valid.
bool ProgramSampleReader::SendCom(const ControllerSample& sample) const
{
    return InProgram(sample) && m_Protocol.GetSendCom(sample.setByte);
}

std::string ProgramSampleReader::SendComText(const ControllerSample& sample) const
{
    return InProgram(sample) ? m_Protocol.GetSendComCommand(sample.setByte) : std::string();
}

// Null for a negative entry or one past the table; the other methods turn that into their end
// values. The pointer leads into the run's table and holds only while that vector is not resized.
const MoveTableStep* MoveTableSampleReader::StepOf(const ControllerSample& sample) const
{
    if (sample.entry < 0 || static_cast<size_t>(sample.entry) >= m_MoveTable.size())
        return nullptr;
    return &m_MoveTable[static_cast<size_t>(sample.entry)];
}

int32_t MoveTableSampleReader::Phase(const ControllerSample& sample) const
{
    const MoveTableStep* step = StepOf(sample);
    return step ? step->phase : PhaseEnd;
}

uint16_t MoveTableSampleReader::Set(const ControllerSample& sample) const
{
    const MoveTableStep* step = StepOf(sample);
    return step ? step->setIndex : kNoSet;
}

int64_t MoveTableSampleReader::Cycle(const ControllerSample& sample) const
{
    const MoveTableStep* step = StepOf(sample);
    return step ? step->cycle : kNoCycle;
}

bool MoveTableSampleReader::SendCom(const ControllerSample& sample) const
{
    const MoveTableStep* step = StepOf(sample);
    return step && step->sendCom;
}

std::string MoveTableSampleReader::SendComText(const ControllerSample& sample) const
{
    const MoveTableStep* step = StepOf(sample);
    return step ? step->sendComText : std::string();
}

// Without a step both positions are 0, which alone cannot be told from a real start at 0;
// TellsStep makes the difference.
std::array<int32_t, 2> MoveTableSampleReader::StartPositions(const ControllerSample& sample) const
{
    const MoveTableStep* step = StepOf(sample);
    return step ? std::array<int32_t, 2>{step->xStart, step->yStart} : std::array<int32_t, 2>{};
}

// The readers keep references, so the protocol and program start, or the move table, must outlive
// the reader returned. A later change to the program start shows in its answers.
std::unique_ptr<SampleReader> MakeSampleReader(const vtController& controller,
                                               const MultiSetProtocol& protocol,
                                               const std::vector<MoveTableStep>& moveTable,
                                               const std::array<int32_t, 2>& programStart)
{
    if (controller.RunsDownloadedProgram())
        return std::make_unique<ProgramSampleReader>(protocol, programStart);
    return std::make_unique<MoveTableSampleReader>(moveTable);
}

} // namespace orbisk
