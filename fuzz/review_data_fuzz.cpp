// What the review reads of a stored test: the data table ("<test>Data.csv")
// that gives an image its forces and sizes, and the image file names that give
// it its time. Packed input: "=== Run1Data.csv" and image files by name
// ("=== Images/Run1.000012.345.jpg"); every image is looked up in the table.

#include "fuzz/fuzz_input.h"
#include "review/image_data_samples.h"
#include "review/image_record.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ClearScratchFolder();
    const std::filesystem::path folder = fuzz::ScratchFolder() / "Test";
    fuzz::UnpackFiles(fuzz::AsText(data, size), folder);

    review::ImageDataSamples samples;
    samples.ReadDataTable(folder / "Run1Data.csv");
    for (const auto& [key, sample] : samples.GetSamples()) {
        // Every kept line has the key of its own time.
        if (review::ImageDataTimeKey(sample.time) != key)
            std::abort();
    }
    const review::ImageDataSample* previous = nullptr;
    for (const review::ImageRecord& image : review::BuildImageList(folder / "Images", "Run1")) {
        review::ImageRecord imported;
        imported.ParseFileName(image.fileName);
        if (imported.timeMs < -1 || image.timeMs < -1)
            std::abort(); // a time is known or -1
        const review::ImageDataSample* sample = samples.Find(image.time);
        review::StretchRatio(previous, sample, false);
        review::StretchRatio(previous, sample, true);
        samples.Find(imported.time);
        review::FindImageAtTime({image}, image.time, false);
        previous = sample;
    }
    return 0;
}
