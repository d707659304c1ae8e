#pragma once

// A recorded test on disk for the tracking tests (not part of the library).

#include "review/object_data.h"
#include "review/tracking_set.h"
#include "review/tracking_set_file.h"

#include "images/image_loader.h"
#include "images/image_mono.h"
#include "tracking/speckle_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace review::testing {

constexpr int kRecordedImageSize = 96;

// The folder `folder` holding the test file "<name>.tst" and, in "Images",
// `count` speckle images "<name>.00000k.000.tif" (k from 1), each shifted one
// pixel right of the one before. Returns the image file names in order.
inline std::vector<std::string> WriteRecordedTest(const std::filesystem::path& folder,
                                                  const std::string& name, int count)
{
    std::filesystem::create_directories(folder / "Images");
    std::ofstream(folder / (name + ".tst")) << "test";
    const orbisk::testing::SpeckleField field(kRecordedImageSize, kRecordedImageSize, 500, 5);
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) {
        const auto pixels = field.Render(kRecordedImageSize, kRecordedImageSize, k - 1, 0);
        auto image = orbisk::testing::MonoImage(pixels, kRecordedImageSize, kRecordedImageSize);
        image->m_FileFormat = orbisk::FILE_FORMAT_TIFF;
        names.push_back(name + ".00000" + std::to_string(k) + ".000.tif");
        orbisk::CImageLoader().SaveImage(*image, (folder / "Images" / names.back()).string(), 90, false,
                                         false);
    }
    return names;
}

// A set named `name` over the recorded test's images (the first the source),
// four points 20 pixels apart, written as the editor writes it into `queue`
// as "<test>_<name>.trk". False when it could not be written.
inline bool WriteQueuedSet(const std::filesystem::path& queue, const std::filesystem::path& test,
                           const std::vector<std::string>& images, const std::string& name)
{
    objectdata structure;
    for (uint32_t id = 1; id <= 4; ++id) {
        ZPoint p;
        p.m_Id = id;
        p.m_X = static_cast<float>(id % 2 ? 36 : 56);
        p.m_Y = static_cast<float>(id <= 2 ? 36 : 56);
        structure.m_Points[id] = p;
    }
    TrackingSet set;
    set.testFolder = test.string();
    set.imageDir = (test / "Images").string();
    set.name = name;
    set.sourceImage = images.front();
    set.targetImages.assign(images.begin() + 1, images.end());
    set.searchX = set.searchY = 11;
    set.templateX = set.templateY = 21;
    set.structure = &structure;
    std::filesystem::create_directories(queue);
    return TrackingSetFileWrite((queue / (test.filename().string() + "_" + name + ".trk")).string(), set);
}

} // namespace review::testing
