#pragma once

#include <cstdint>

namespace orbisk {

class CollectVeltraneBiaxial;
class CollectVeltraneTamplor;

// What the run asks of whoever drives it: the control program's document or
// the headless driver. Each step is told as it begins; the defaults do nothing.
class TestRunSteps
{
public:
    virtual ~TestRunSteps() = default;
    // Before the hardware is initialised.
    virtual void Connecting() {}
    // The hardware is up; false ends the run here, before the set-up.
    virtual bool Initialized() { return true; }
    // Before the set-up, whose manual-control loop runs until the test's
    // start is requested.
    virtual void SettingUp() {}
    // The operator started the test: the last step before it runs (saving the
    // test file). Negative sends the set-up back to manual control.
    virtual int32_t PreStart() { return 1; }
    // The set-up has ended and the test starts.
    virtual void Running() {}
};

// Data file format (1 text with commas, 0 tab-separated), image quality and
// whether images go to their own folder: the profile's values in the program.
struct TestRunOutput
{
    int32_t dataFileFormat = 1;
    int32_t imageSaveQuality = 90;
    int32_t imagesInSubFolder = 1;
};

enum class TestRunEnd
{
    NotInitialized, // the hardware could not be initialised
    NotStarted,     // ended before the test ran (refused, abandoned, stopped)
    Ran,            // the test ran; the collection's end code says how it ended
};

// The one run of a test that the control program and the headless driver
// share: Initialize, the set-up with its manual control and `steps.PreStart`,
// Start, Run, and the end of the test with its files closed. The output
// settings and the repeat column are fixed as the test starts, before the
// test file is saved, so that file and data agree. The calling thread runs it
// all; the collection's Stop ends it from any thread.
TestRunEnd RunTest(CollectVeltraneBiaxial& collection, const TestRunOutput& output, TestRunSteps& steps);
// The same for a micro-compression test, whose files have one form. Its
// manual-control loop ends at the request to end manual control.
TestRunEnd RunTest(CollectVeltraneTamplor& collection, TestRunSteps& steps);

} // namespace orbisk
