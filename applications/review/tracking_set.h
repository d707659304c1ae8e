#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace review {

class objectdata;

// One image-tracking job: which images are tracked, which points of a
// structure are followed, and every parameter of the run. Its text form is
// the ".trk" file (tracking_set_file.h).
struct TrackingSet
{
    std::string testFolder; // results go under it
    std::string name;
    std::string sourceImage; // the first reference
    std::string imageDir;
    std::string trackingFolder = "Tracking";
    int32_t searchX = 0;
    int32_t searchY = 0;
    int32_t templateX = 0;
    int32_t templateY = 0;
    int32_t templateFrom = 0;   // 0 first image, 1 previous image, 2 hybrid
    int32_t searchCenterAt = 0; // 0 new, 1 existing (when a result exists), 2 estimated locations
    std::vector<std::string> targetImages;
    int32_t hybridEvery = 10;
    bool useDeformableTemplates = false;
    bool includeRotation = false;
    int32_t rigidGroupSize = 4;
    double degreeRange = 8.0;
    double angleIncrement = 0.5;
    bool subPixel = false;
    bool trackGroupPointsIndependently = false;
    bool fixedNeighbourOrder = true;
    int32_t expandPixels = 0;
    int32_t binningTemplate = 1;
    int32_t binningSearch = 1;
    double deformationFactor = 0.85;
    bool plainImageNames = false;    // plain image files rather than a recorded test's images
    objectdata* structure = nullptr; // not owned
    bool hasError = false;
    bool hasWarning = false;
    std::string message;
    std::string warning;
    std::vector<double> stretchX; // per target image
    std::vector<double> stretchY;
    bool fromOtherSet = false;
    bool pointsEdited = false;
    std::string otherSetName;
    bool applyPreProcessing = false;
    bool useMultiThreadTracking = false;
    int32_t threadCount = 0;
    bool usePyramidTracking = false;
};

// The rotation mode's trial angles: a full turn at a tenth of a degree at most.
constexpr int kMaxRotationTrialAngles = 3601;
// The trial angles of a degree range (each side) at an increment; 0 for a
// range or increment that is not usable or gives more than kMaxRotationTrialAngles.
int RotationTrialAngles(double degreeRange, double angleIncrement);

// True for a name that stays one file name inside its folder: not empty, at
// most 255 bytes, not "." or "..", no path separator, no control character.
bool IsPlainFileName(const std::string& name);
// A plain file name without ".." anywhere: a set name becomes a folder name.
bool IsSafeSetName(const std::string& name);

} // namespace review
