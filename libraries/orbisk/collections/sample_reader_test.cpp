// How a run reads where a sample stands in the protocol: a controller that
// runs a program of its own tags each sample with its step; one fed a move
// table names the entry it ran. The controller's answer picks the reader.
#include "collections/sample_reader.h"

#include "collections/biaxial_run_context.h"
#include "collections/multi_set_protocol.h"
#include "devices/gen1/vt_gen1.h"
#include "devices/gen2/vt_gen2.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

constexpr int64_t kNoCycle = int64_t{1} << 32;

void ExpectOutsideTheSteps(const SampleReader& reader, const ControllerSample& sample)
{
    EXPECT_EQ(reader.Phase(sample), PhaseEnd);
    EXPECT_EQ(reader.Set(sample), 0xFFFF);
    EXPECT_EQ(reader.Cycle(sample), kNoCycle);
    EXPECT_FALSE(reader.SendCom(sample));
    EXPECT_EQ(reader.SendComText(sample), "");
}

TEST(SampleReader, AControllerThatRunsItsOwnProgramTagsItsSamples)
{
    MultiSetProtocol protocol;
    ProtocolSet set;
    set.sendCom = true;
    set.sendComText = "GO";
    protocol.InsertSet(0, ProtocolSet{});
    protocol.InsertSet(1, set);
    const std::vector<MoveTableStep> noSteps;
    const std::array<int32_t, 2> programStart{1200, -300};
    const std::unique_ptr<SampleReader> reader = MakeSampleReader(vtGen2(), protocol, noSteps, programStart);

    ControllerSample sample;
    sample.entry = 1;
    sample.status = kStatusRunning;
    sample.stepCode = PhaseHold;
    sample.setByte = 1;
    sample.extendedStepCounter = 70000;
    sample.programFlags = 3;
    EXPECT_TRUE(reader->TellsStep(sample));
    EXPECT_EQ(reader->Phase(sample), PhaseHold);
    EXPECT_EQ(reader->Set(sample), 1);
    EXPECT_EQ(reader->Cycle(sample), 70000);
    EXPECT_EQ(reader->Repeat(sample), 3);
    EXPECT_TRUE(reader->SendCom(sample));
    EXPECT_EQ(reader->SendComText(sample), "GO");
    EXPECT_EQ(reader->StartPositions(sample), programStart);

    // Before the program runs its tags tell nothing; the pass and the start still stand.
    sample.status = 0;
    EXPECT_TRUE(reader->TellsStep(sample));
    ExpectOutsideTheSteps(*reader, sample);
    EXPECT_EQ(reader->Repeat(sample), 3);
    EXPECT_EQ(reader->StartPositions(sample), programStart);
}

TEST(SampleReader, AControllerFedAMoveTableNamesTheEntryItRan)
{
    MultiSetProtocol protocol;
    std::vector<MoveTableStep> steps(2);
    steps[1].phase = PhaseRecover;
    steps[1].setIndex = 2;
    steps[1].cycle = 5;
    steps[1].xStart = 4000;
    steps[1].yStart = 4500;
    steps[1].sendCom = true;
    steps[1].sendComText = "NEXT";
    const std::unique_ptr<SampleReader> reader = MakeSampleReader(vtGen1(), protocol, steps, {7, 7});

    ControllerSample sample;
    sample.entry = 1;
    // A program's tags mean nothing here.
    sample.stepCode = PhaseHold;
    sample.programFlags = 3;
    EXPECT_TRUE(reader->TellsStep(sample));
    EXPECT_EQ(reader->Phase(sample), PhaseRecover);
    EXPECT_EQ(reader->Set(sample), 2);
    EXPECT_EQ(reader->Cycle(sample), 5);
    EXPECT_EQ(reader->Repeat(sample), 1);
    EXPECT_TRUE(reader->SendCom(sample));
    EXPECT_EQ(reader->SendComText(sample), "NEXT");
    EXPECT_EQ(reader->StartPositions(sample), (std::array<int32_t, 2>{4000, 4500}));

    for (const int32_t entry : {-1, 2}) {
        sample.entry = entry;
        EXPECT_FALSE(reader->TellsStep(sample)) << entry;
        ExpectOutsideTheSteps(*reader, sample);
        EXPECT_EQ(reader->Repeat(sample), 1);
        EXPECT_EQ(reader->StartPositions(sample), (std::array<int32_t, 2>{0, 0}));
    }
}

} // namespace
} // namespace orbisk
