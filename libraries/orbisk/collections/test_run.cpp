/*
 * Takes a collection through a whole test, from connecting to the end, and tells the caller's
 * steps object about each stage. Both RunTest overloads share SetUpTest, which prepares and starts
 * the collection, and differ in how they judge the run itself. The set-up reaches the caller's
 * start condition through a callback that is installed just for the Setup call.
 */
#include "collections/test_run.h"

#include "collections/collect_veltrane_biaxial.h"
#include "collections/collect_veltrane_tamplor.h"

namespace orbisk {
namespace {

struct PreStartContext
{
    Collection& collection;
    // Null when the caller has no output settings to apply, as for CollectVeltraneTamplor.
    const TestRunOutput* output;
    TestRunSteps& steps;
};

int32_t PreStart(void* userData)
{
    auto& context = *static_cast<PreStartContext*>(userData);
    Collection& collection = context.collection;
    // The output settings go into the collection before the caller's step runs, so that step
    // already finds them there.
    if (context.output) {
        collection.m_DataFileFormat = context.output->dataFileFormat;
        collection.m_ImageSaveQuality = context.output->imageSaveQuality;
        collection.m_ImagesInSubFolder = context.output->imagesInSubFolder;
        collection.m_Parameters.EnsureRepeatColumn(collection.m_Protocol.m_RepeatAll);
    }
    return context.steps.PreStart();
}

// Initialize, the set-up with `steps.PreStart` as its start condition, and
// Start: Ran when the test may run, else how it ended.
TestRunEnd SetUpTest(Collection& collection, const TestRunOutput* output, TestRunSteps& steps)
{
    steps.Connecting();
    if (collection.Initialize() < 0)
        return TestRunEnd::NotInitialized;
    if (!steps.Initialized())
        return TestRunEnd::NotStarted;
    steps.SettingUp();
    PreStartContext context{collection, output, steps};
    // The callback is a plain function pointer, so its data travels as a void pointer to the local
    // context.
    collection.m_TestStartCallback = &PreStart;
    collection.m_TestStartUserData = &context;
    const int32_t setUp = collection.Setup();
    // The context dies with this function. Both pointers are cleared before the result is looked
    // at, so no path leaves the collection pointing at it.
    collection.m_TestStartCallback = nullptr;
    collection.m_TestStartUserData = nullptr;
    if (setUp < 0)
        return TestRunEnd::NotStarted;
    steps.Running();
    collection.Start();
    return TestRunEnd::Ran;
}

} // namespace

TestRunEnd RunTest(CollectVeltraneBiaxial& collection, const TestRunOutput& output, TestRunSteps& steps)
{
    // EndTest is not called on this path; it belongs to a test whose Run was entered.
    if (const TestRunEnd setUp = SetUpTest(collection, &output, steps); setUp != TestRunEnd::Ran)
        return setUp;
    const int32_t ran = collection.Run(nullptr);
    // Called before the result is judged, so a run that failed is ended as well.
    collection.EndTest();
    return ran >= 0 ? TestRunEnd::Ran : TestRunEnd::NotStarted;
}

TestRunEnd RunTest(CollectVeltraneTamplor& collection, TestRunSteps& steps)
{
    if (const TestRunEnd setUp = SetUpTest(collection, nullptr, steps); setUp != TestRunEnd::Ran)
        return setUp;
    bool wholeProtocol = true;
    collection.Run(&wholeProtocol);
    collection.EndTest();
    // A stopped run ran all the same: its rows are kept and its end told.
    return TestRunEnd::Ran;
}

} // namespace orbisk
