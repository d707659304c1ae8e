// A stored test folder as the analysis program opens it: data table, phase
// timing, tracked points, axis information, specimen logs, image and tracking
// folders. Packed input: "=== Run1Data.csv", "=== Logs/Run1_PhaseTiming.csv" and
// so on; `scripts/fuzz pack FOLDER` makes one from a recorded test.

#include "collections/multi_set_protocol.h"
#include "devices/device_type.h"
#include "fuzz/fuzz_input.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/stored_test.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ClearScratchFolder();
    quenmark::StoredTestLocation location;
    location.testFolder = fuzz::ScratchFolder() / "Test";
    location.testName = "Run1";
    location.collectionType = orbisk::kBiaxialCollectionType;
    location.controllerType = orbisk::kDeviceVtGen2;
    fuzz::UnpackFiles(fuzz::AsText(data, size), location.testFolder);

    orbisk::HeadlessUiService ui;
    quenmark::StoredTest test;
    if (test.ReadTestFolder(location, ui) != quenmark::kOpenOk)
        return 0;
    test.GetAxisNames();
    for (int n = 0; n < static_cast<int>(test.GetImages().size()); ++n)
        test.GetTrackedPointsForImage(n);
    test.FindImageAtTime(0.0);
    test.FindImageAtTime(1e9);
    return 0;
}
