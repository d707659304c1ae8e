// A hardware file and a test file (or template) as the collection reader loads
// them, with every section reader and settings line behind it. Packed input:
// "=== Hardware.ini" and "=== Test.tst"; without a test file the load makes a
// new test. What loads is saved and must load again.

#include "collections/collection.h"
#include "collections/collection_file.h"
#include "fuzz/fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    fuzz::ClearScratchFolder();
    const fs::path folder = fuzz::ScratchFolder() / "Test";
    fuzz::UnpackFiles(fuzz::AsText(data, size), folder);
    const fs::path hardware = folder / "Hardware.ini";
    const fs::path test = folder / "Test.tst";
    std::error_code ignored;
    const bool newTest = !fs::exists(test, ignored);

    orbisk::CollectionFile file;
    // "AutoDetectCamera" finds no camera, or one of the three kinds, by the input.
    file.SetCameraDetection([size] { return static_cast<int32_t>(size % 4); });
    std::unique_ptr<orbisk::Collection> collection;
    std::string token;
    if (file.Load(collection, hardware, test, token, newTest) != 1)
        return 0;
    const fs::path saved = folder / "Saved.tst";
    if (file.Save(saved, *collection) != 1)
        return 0;
    std::unique_ptr<orbisk::Collection> again;
    token.clear();
    if (file.Load(again, hardware, saved, token, false) != 1)
        std::abort(); // a test file this program wrote must load
    return 0;
}
