#include "quenmark/tour/prepared_test.h"

#include "images/image.h"
#include "images/image_loader.h"
#include "review/image_record.h"
#include "review/object_data.h"
#include "review/tracking_runner.h"
#include "review/tracking_set.h"

#include <memory>
#include <string>
#include <vector>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// The tour's tracking set.
constexpr const char* kSetName = "Tour";

bool AddSecondCameraImages(const fs::path& test)
{
    std::error_code error;
    fs::copy(test / "Images", test / "AuxiliaryImages",
             fs::copy_options::recursive | fs::copy_options::skip_existing, error);
    return !error;
}

// Four points a quarter of the image apart around its middle, as a person
// places them in the tracking editor, tracked through every later image.
bool AddTrackingSet(const fs::path& test)
{
    const fs::path folder = test / "Images";
    std::vector<std::string> images;
    for (const review::ImageRecord& record : review::BuildImageList(folder, test.filename().string()))
        images.push_back(record.fileName);
    std::unique_ptr<orbisk::Image> first;
    if (images.size() < 2 ||
        orbisk::CImageLoader().LoadImage(first, (folder / images.front()).string()) != 0 || !first)
        return false;
    review::objectdata structure;
    for (uint32_t id = 1; id <= 4; ++id) {
        review::ZPoint point;
        point.m_Id = id;
        point.m_X = static_cast<float>(first->m_Width) * (id % 2 ? 3 : 5) / 8;
        point.m_Y = static_cast<float>(first->m_Height) * (id <= 2 ? 3 : 5) / 8;
        structure.m_Points[id] = point;
    }
    review::TrackingSet set;
    set.testFolder = test.string();
    set.imageDir = folder.string();
    set.name = kSetName;
    set.sourceImage = images.front();
    set.targetImages.assign(images.begin() + 1, images.end());
    set.searchX = set.searchY = 11;
    set.templateX = set.templateY = 21;
    set.structure = &structure;
    // The editor saves the placed points as the first image's result.
    return structure.SaveToFile(review::TrackingResultPath(set, set.sourceImage), nullptr) &&
           review::RunTrackingSet(false, set, {}) == 1;
}

} // namespace

bool PrepareTestForTour(const fs::path& test)
{
    return AddSecondCameraImages(test) && AddTrackingSet(test);
}

} // namespace quenmark
