// An image file of the extension FUZZ_IMAGE_EXTENSION (TIFF, JPEG, PNG or BMP)
// as the loader reads it: the header first, then the pixels. A JPEG that
// starts with a comment is read once more with a comment of the longest kind
// put before it, which moves its header beyond the first bytes the reader
// looks at: both reads must find the same picture. (Only such inputs: reading
// the whole of the longer copy costs a hundred times a small file's read.)

#include "fuzz/fuzz_input.h"
#include "images/image_loader.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct ImageInfo
{
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t pixelType = -1;
    bool operator==(const ImageInfo&) const = default;
};

ImageInfo ReadInfo(const orbisk::CImageLoader& loader, const std::string& path)
{
    ImageInfo info;
    loader.ReadImageInfo(path, info.width, info.height, info.pixelType);
    return info;
}

// The JPEG `bytes` with the longest comment segment a JPEG holds right after
// its start-of-image marker: everything after that marker then lies beyond the
// file's first 64 KiB.
[[maybe_unused]] std::string BehindLongComment(std::string_view bytes)
{
    constexpr size_t kCommentBytes = 0xFFFF - 2; // the segment length counts its own two bytes
    std::string file(bytes.substr(0, 2));
    file += "\xFF\xFE\xFF\xFF";
    file.append(kCommentBytes, 'c');
    file += bytes.substr(2);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = fuzz::AsText(data, size);
    const std::string path = fuzz::WriteScratchFile("input" FUZZ_IMAGE_EXTENSION, bytes);
    const orbisk::CImageLoader loader;
    const ImageInfo info = ReadInfo(loader, path);
    if constexpr (std::string_view(FUZZ_IMAGE_EXTENSION) == ".jpg") {
        if (bytes.starts_with("\xFF\xD8\xFF\xFE")) {
            const std::string far = fuzz::WriteScratchFile("far.jpg", BehindLongComment(bytes));
            if (ReadInfo(loader, far) != info)
                std::abort();
        }
    }
    std::unique_ptr<orbisk::Image> image;
    if (loader.LoadImage(image, path) == orbisk::CImageLoader::kOk)
        orbisk::CImageLoader::ConvertToMono8(image);
    return 0;
}
