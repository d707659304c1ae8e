// An image file of the extension FUZZ_IMAGE_EXTENSION (TIFF, JPEG, PNG or BMP)
// as the loader reads it: the header first, then the pixels.

#include "fuzz/fuzz_input.h"
#include "images/image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratchFile("input" FUZZ_IMAGE_EXTENSION, fuzz::AsText(data, size));
    const orbisk::CImageLoader loader;
    uint32_t width = 0, height = 0;
    int32_t pixelType = -1;
    loader.ReadImageInfo(path, width, height, pixelType);
    std::unique_ptr<orbisk::Image> image;
    if (loader.LoadImage(image, path) == orbisk::CImageLoader::kOk)
        orbisk::CImageLoader::ConvertToMono8(image);
    return 0;
}
