#include "collections/test_run.h"

#include "collections/collect_veltrane_biaxial.h"

namespace orbisk {
namespace {

struct PreStartContext
{
    CollectVeltraneBiaxial& collection;
    const TestRunOutput& output;
    TestRunSteps& steps;
};

int32_t PreStart(void* userData)
{
    auto& context = *static_cast<PreStartContext*>(userData);
    CollectVeltraneBiaxial& collection = context.collection;
    collection.m_DataFileFormat = context.output.dataFileFormat;
    collection.m_ImageSaveQuality = context.output.imageSaveQuality;
    collection.m_ImagesInSubFolder = context.output.imagesInSubFolder;
    collection.m_Parameters.EnsureRepeatColumn(collection.m_Protocol.m_RepeatAll);
    return context.steps.PreStart();
}

} // namespace

TestRunEnd RunTest(CollectVeltraneBiaxial& collection, const TestRunOutput& output, TestRunSteps& steps)
{
    steps.Connecting();
    if (collection.Initialize() < 0)
        return TestRunEnd::NotInitialized;
    if (!steps.Initialized())
        return TestRunEnd::NotStarted;
    steps.SettingUp();
    PreStartContext context{collection, output, steps};
    collection.m_TestStartCallback = &PreStart;
    collection.m_TestStartUserData = &context;
    const int32_t setUp = collection.Setup();
    collection.m_TestStartCallback = nullptr;
    collection.m_TestStartUserData = nullptr;
    if (setUp < 0)
        return TestRunEnd::NotStarted;
    steps.Running();
    collection.Start();
    const int32_t ran = collection.Run(nullptr);
    collection.EndTest();
    return ran >= 0 ? TestRunEnd::Ran : TestRunEnd::NotStarted;
}

} // namespace orbisk
