#include "review/object_data.h"
#include "review/tracking_runner.h"
#include "review/tracking_set_file.h"

#include "images/image_loader.h"
#include "images/image_mono.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "tracking/speckle_fixture.h"
#include "tracking/strain2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace review {
namespace {

namespace fs = std::filesystem;
constexpr int kSize = 256;
constexpr double kCentre = 128;

// Image files held in memory: the loader hands out copies and notes every
// load, and how many loads ever ran at once.
struct ImageFiles
{
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> loads;
    std::atomic<int> loading{0};
    std::atomic<int> mostAtOnce{0};
    bool readIntoSpare = false; // as the file loader: into the buffer of the image handed in
    int readsIntoSpare = 0;

    TrackingImageLoader Loader()
    {
        return [this](std::unique_ptr<orbisk::Image>& image, const std::string& path) -> int32_t {
            const int atOnce = ++loading;
            if (atOnce > mostAtOnce)
                mostAtOnce = atOnce;
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // room for a second load to overlap
            --loading;
            loads.push_back(fs::path(path).filename().string());
            const auto it = files.find(path);
            if (it == files.end())
                return 4;
            auto mono = std::make_unique<orbisk::ImageMono8>();
            mono->m_Width = mono->m_Height = kSize;
            const uint8_t* spare = image ? image->GetBuffer() : nullptr;
            mono->AllocateBytes(mono->ByteSize(), readIntoSpare ? image.get() : nullptr);
            readsIntoSpare += spare != nullptr && mono->GetBuffer() == spare;
            std::memcpy(mono->GetBuffer(), it->second.data(), it->second.size());
            mono->UpdateDistortion(); // image units centred on the image
            image = std::move(mono);
            return 0;
        };
    }
};

struct Progress : TrackingProgress
{
    int total = -1;
    int steps = 0;
    int cancelAfter = -1;
    void Start(int t) override { total = t; }
    bool Step() override { return ++steps != cancelAfter; }
};

class TrackingRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("tracking_runner_test_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        m_Env.ui = &m_Ui;
        m_Env.progress = &m_Progress;
        m_Env.loadImage = m_Images.Loader();
        m_Set.testFolder = m_Dir.string();
        m_Set.imageDir = "/images";
        m_Set.name = "Run";
        m_Set.plainImageNames = true;
        m_Set.searchX = m_Set.searchY = 13;
        m_Set.templateX = m_Set.templateY = 31;
        m_Set.structure = &m_Structure;
        orbisk::MessageLog::SetConsole(&m_Log); // every search logs a line
    }
    void TearDown() override
    {
        orbisk::MessageLog::SetConsole(nullptr);
        fs::remove_all(m_Dir);
    }

    // Source image "img0.tif" and targets img1.tif .. imgN.tif, each deformed
    // by `deform(k)` about the image centre.
    template <class Deform> void MakeSequence(int targets, Deform deform)
    {
        const orbisk::testing::SpeckleField field(kSize, kSize, 4000, 21);
        for (int k = 0; k <= targets; ++k) {
            const Eigen::Matrix2d m = deform(k);
            const std::string name = "img" + std::to_string(k) + ".tif";
            m_Images.files["/images/" + name] =
                field.Render(kSize, kSize, 0, 0, m(0, 0), m(0, 1), m(1, 0), m(1, 1), kCentre, kCentre);
            if (k == 0)
                m_Set.sourceImage = name;
            else
                m_Set.targetImages.push_back(name);
        }
    }

    void AddGridPoints(const std::vector<double>& coords)
    {
        uint32_t id = 1;
        for (double y : coords) {
            for (double x : coords) {
                ZPoint p;
                p.m_Id = id++;
                p.m_X = static_cast<float>(x);
                p.m_Y = static_cast<float>(y);
                m_Structure.m_Points[p.m_Id] = p;
            }
        }
    }

    // Points ordered around a square of the given half side about the centre.
    void AddSquarePoints(double half)
    {
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (uint32_t id = 1; id <= 4; ++id) {
            ZPoint p;
            p.m_Id = id;
            p.m_X = static_cast<float>(kCentre + half * corners[id - 1][0]);
            p.m_Y = static_cast<float>(kCentre + half * corners[id - 1][1]);
            m_Structure.m_Points[id] = p;
        }
    }

    std::vector<std::string> CsvLines() const
    {
        std::ifstream csv(m_Dir / "Tracking" / "Run" / "Run.csv");
        std::vector<std::string> lines;
        for (std::string line; std::getline(csv, line);)
            lines.push_back(line);
        return lines;
    }

    // Saves the source points where the editor would, then runs.
    int Run(bool selectedOnly = false)
    {
        m_Structure.SaveToFile(TrackingResultPath(m_Set, m_Set.sourceImage), nullptr);
        return RunTrackingSet(selectedOnly, m_Set, m_Env);
    }

    objectdata Result(const std::string& image) const
    {
        objectdata s;
        s.LoadFromFile(TrackingResultPath(m_Set, image));
        return s;
    }

    // The deformation between the source points and an image's tracked points.
    orbisk::CStrain2::Points Centred(const objectdata& s) const
    {
        orbisk::CStrain2::Points points;
        for (const auto& [id, p] : s.m_Points)
            points.emplace_back(p.m_X - kCentre, p.m_Y - kCentre);
        return points;
    }

    fs::path m_Dir;
    orbisk::HeadlessUiService m_Ui;
    Progress m_Progress;
    ImageFiles m_Images;
    TrackingEnvironment m_Env;
    TrackingSet m_Set;
    objectdata m_Structure;
    std::ostringstream m_Log;
};

Eigen::Matrix2d Stretch(double s)
{
    Eigen::Matrix2d m;
    m << s, 0, 0, 1;
    return m;
}

Eigen::Matrix2d Rotation(double degrees)
{
    const double r = degrees * M_PI / 180.0;
    Eigen::Matrix2d m;
    m << std::cos(r), -std::sin(r), std::sin(r), std::cos(r);
    return m;
}

TEST_F(TrackingRunnerTest, StretchedSequenceGivesBackTheStretch)
{
    MakeSequence(5, [](int k) { return Stretch(1.0 + 0.01 * k); });
    AddGridPoints({28, 128, 228});
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(m_Progress.total, 45);
    EXPECT_EQ(m_Progress.steps, 45);
    const auto reference = Centred(m_Structure);
    for (int k = 1; k <= 5; ++k) {
        const objectdata result = Result("img" + std::to_string(k) + ".tif");
        ASSERT_EQ(result.m_Points.size(), 9u);
        const auto current = Centred(result);
        orbisk::CStrain2 strain(reference, current);
        ASSERT_EQ(strain.Compute(), 1);
        EXPECT_NEAR(strain.lambda1 - 1.0, 0.01 * k, 0.001) << k;
        EXPECT_NEAR(strain.lambda2 - 1.0, 0.0, 0.001) << k;
    }
    // The set file was written into the set folder first.
    TrackingSet back;
    ASSERT_TRUE(TrackingSetFileRead((m_Dir / "Tracking" / "Run" / "Run.trk").string(), back));
    EXPECT_EQ(back.targetImages.size(), 5u);
    EXPECT_EQ(back.testFolder, m_Dir.string());
}

TEST_F(TrackingRunnerTest, RotatedSequenceGivesBackTheAngle)
{
    MakeSequence(5, [](int k) { return Rotation(0.6 * k); });
    AddGridPoints({28, 128, 228});
    m_Set.usePyramidTracking = true;
    m_Set.useMultiThreadTracking = true;
    m_Set.threadCount = 3;
    ASSERT_EQ(Run(), 1);
    const auto reference = Centred(m_Structure);
    for (int k = 1; k <= 5; ++k) {
        const auto current = Centred(Result("img" + std::to_string(k) + ".tif"));
        orbisk::CStrain2 strain(reference, current);
        ASSERT_EQ(strain.Compute(), 1);
        EXPECT_NEAR(strain.RotationAngle(), 0.6 * k, 0.1) << k;
    }
}

TEST_F(TrackingRunnerTest, RigidGroupFollowsTheRotation)
{
    MakeSequence(3, [](int k) { return Rotation(0.6 * k); });
    AddSquarePoints(50);
    m_Set.includeRotation = true;
    m_Set.subPixel = true;
    m_Set.searchX = m_Set.searchY = 5;
    m_Set.degreeRange = 1.0;
    m_Set.angleIncrement = 0.2;
    m_Set.templateFrom = 1;
    ASSERT_EQ(Run(), 1);
    const auto lines = CsvLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "File,Group,Angle,Angle Incr,ShiftX,ShiftY,ShiftX Incr,ShiftY Incr");
    const auto reference = Centred(m_Structure);
    for (int k = 1; k <= 3; ++k) {
        const std::string& row = lines[static_cast<size_t>(k)];
        EXPECT_EQ(row.rfind("img" + std::to_string(k) + ".tif,1,", 0), 0u) << row;
        // Each target is tracked against the one before: the angle step is 0.6.
        const double angle = orbisk::LeadingDouble(row.substr(row.find(",1,") + 3));
        EXPECT_NEAR(angle, 0.6, 0.1) << row;
        const auto current = Centred(Result("img" + std::to_string(k) + ".tif"));
        orbisk::CStrain2 strain(reference, current);
        ASSERT_EQ(strain.Compute(), 1);
        EXPECT_NEAR(strain.RotationAngle(), 0.6 * k, 0.1) << k;
    }
}

TEST_F(TrackingRunnerTest, GroupsAreFullRunsOfConsecutiveIds)
{
    MakeSequence(1, [](int) { return Rotation(0); });
    for (int points : {8, 9}) {
        m_Structure.Clear();
        AddGridPoints({98, 118, 138});
        if (points == 8)
            m_Structure.m_Points.erase(9);
        m_Set.includeRotation = true;
        m_Set.degreeRange = 0;
        fs::remove_all(m_Dir);
        ASSERT_EQ(Run(), 1);
        EXPECT_EQ(CsvLines().size(), 3u) << points; // header and two groups
        EXPECT_EQ(Result("img1.tif").m_Points.size(), 8u) << points;
    }
}

TEST_F(TrackingRunnerTest, RigidGroupsTryEveryAngleOfTheRange)
{
    MakeSequence(1, [](int) { return Rotation(0); });
    AddGridPoints({108, 148});
    m_Set.includeRotation = true;
    m_Set.degreeRange = 8;
    m_Set.angleIncrement = 0.5;
    ASSERT_EQ(Run(), 1);
    const std::string log = m_Log.str();
    size_t searches = 0;
    for (size_t at = log.find("Point "); at != std::string::npos; at = log.find("Point ", at + 1))
        ++searches;
    EXPECT_EQ(searches, 33u);
}

TEST_F(TrackingRunnerTest, IndependentGroupPointsAreTrackedEach)
{
    MakeSequence(2, [](int k) { return Rotation(1.0 * k); });
    AddSquarePoints(40);
    m_Set.includeRotation = true;
    m_Set.trackGroupPointsIndependently = true;
    m_Set.subPixel = true;
    m_Set.expandPixels = 4;
    // Templates centred on their points follow them closely. Templates laid
    // along the neighbours sit away from their points, and the group angle
    // they carry the offset with is estimated from the image before, so they
    // lag by about the angle step times the offset.
    for (bool fixedOrder : {false, true}) {
        m_Set.fixedNeighbourOrder = fixedOrder;
        fs::remove_all(m_Dir);
        ASSERT_EQ(Run(), 1);
        const auto reference = Centred(m_Structure);
        for (int k = 1; k <= 2; ++k) {
            const auto current = Centred(Result("img" + std::to_string(k) + ".tif"));
            orbisk::CStrain2 strain(reference, current);
            ASSERT_EQ(strain.Compute(), 1);
            EXPECT_NEAR(strain.RotationAngle(), 1.0 * k, fixedOrder ? 0.4 : 0.1) << k << fixedOrder;
        }
    }
}

TEST_F(TrackingRunnerTest, HybridReferenceIsRenewedEveryNTargets)
{
    MakeSequence(8, [](int) { return Rotation(0); });
    AddGridPoints({128});
    m_Set.templateFrom = 2;
    m_Set.hybridEvery = 3;
    ASSERT_EQ(Run(), 1);
    // Targets 3 and 6 (from 0) are loaded again as the new reference.
    EXPECT_EQ(m_Images.loads, (std::vector<std::string>{"img0.tif", "img1.tif", "img2.tif", "img3.tif",
                                                        "img4.tif", "img4.tif", "img5.tif", "img6.tif",
                                                        "img7.tif", "img7.tif", "img8.tif"}));
    // The next image is read while one is tracked, but never two at once.
    EXPECT_EQ(m_Images.mostAtOnce, 1);
    // A renewed reference takes its points from the result just written.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Result("img" + std::to_string(k) + ".tif").m_Points.size(), 1u) << k;
    m_Images.loads.clear();
    m_Set.hybridEvery = 0; // no renewal, and no division by zero
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(m_Images.loads.size(), 9u);
}

TEST_F(TrackingRunnerTest, AnImageThatCannotBeLoadedStopsTheRun)
{
    MakeSequence(3, [](int) { return Rotation(0); });
    AddGridPoints({128});
    m_Images.files.erase("/images/img2.tif");
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Cannot load image: /images/img2.tif");
    EXPECT_TRUE(fs::exists(TrackingResultPath(m_Set, "img1.tif")));
    EXPECT_FALSE(fs::exists(TrackingResultPath(m_Set, "img3.tif")));
}

// A cancel within an image keeps the results of the images before it (one
// may still be being written when the cancel comes) and saves none after.
TEST_F(TrackingRunnerTest, CancelStopsAfterTheCurrentStep)
{
    MakeSequence(3, [](int) { return Rotation(0); });
    AddGridPoints({108, 148});
    struct Case
    {
        int cancelAfter;
        size_t imagesKept;
    };
    for (const Case c : {Case{2, 0}, Case{6, 1}, Case{10, 2}}) {
        fs::remove_all(m_Dir);
        m_Progress.steps = 0;
        m_Progress.cancelAfter = c.cancelAfter;
        EXPECT_EQ(Run(), -1) << c.cancelAfter;
        EXPECT_EQ(m_Progress.steps, c.cancelAfter);
        for (size_t k = 1; k <= 3; ++k) {
            const std::string image = "img" + std::to_string(k) + ".tif";
            EXPECT_EQ(fs::exists(TrackingResultPath(m_Set, image)), k <= c.imagesKept)
                << c.cancelAfter << image;
            if (k <= c.imagesKept) {
                EXPECT_EQ(Result(image).m_Points.size(), 4u) << c.cancelAfter << image;
            }
        }
    }
}

// A result file that cannot be written is told once, and the run goes on to
// write the others.
TEST_F(TrackingRunnerTest, AResultThatCannotBeWrittenIsTold)
{
    MakeSequence(3, [](int) { return Rotation(0); });
    AddGridPoints({128});
    const std::string blocked = TrackingResultPath(m_Set, "img2.tif");
    fs::create_directories(blocked); // a folder where the file would go
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Cannot open output file: " + blocked);
    EXPECT_EQ(Result("img1.tif").m_Points.size(), 1u);
    EXPECT_EQ(Result("img3.tif").m_Points.size(), 1u);
}

// Every file of the set folder by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

// Points, groups and angles tracked on threads give the files and the log
// lines, in order, of the run on one thread; a cancel still stops at its step.
TEST_F(TrackingRunnerTest, ThreadsChangeNoResult)
{
    MakeSequence(3, [](int k) -> Eigen::Matrix2d { return Rotation(0.5 * k) * Stretch(1.0 + 0.01 * k); });
    AddGridPoints({48, 78.5, 108, 137.25, 168, 198});
    struct Mode
    {
        const char* name;
        bool pyramid, rotation, independent;
        int templateFrom;
    };
    for (const Mode mode :
         {Mode{"plain", false, false, false, 1}, Mode{"pyramid", true, false, false, 0},
          Mode{"rigid", false, true, false, 0}, Mode{"independent", false, true, true, 1}}) {
        m_Set.usePyramidTracking = mode.pyramid;
        m_Set.includeRotation = mode.rotation;
        m_Set.trackGroupPointsIndependently = mode.independent;
        m_Set.templateFrom = mode.templateFrom;
        m_Set.degreeRange = 1.0;
        m_Set.angleIncrement = 0.5;
        m_Set.subPixel = true;
        std::map<std::string, std::string> serialFiles;
        std::string serialLog;
        for (int threads : {1, 2, 5}) {
            m_Set.useMultiThreadTracking = threads > 1;
            m_Set.threadCount = threads;
            fs::remove_all(m_Dir);
            m_Log.str({});
            m_Progress.steps = 0;
            ASSERT_EQ(Run(), 1) << mode.name << threads;
            const auto files = FolderFiles(m_Dir / "Tracking" / "Run");
            if (threads == 1) {
                serialFiles = files;
                serialLog = m_Log.str();
                continue;
            }
            // The set file records the thread count; everything else is equal.
            for (const auto& [name, bytes] : files) {
                if (name != "Run.trk") {
                    EXPECT_EQ(bytes, serialFiles[name]) << mode.name << threads << name;
                }
            }
            EXPECT_EQ(files.size(), serialFiles.size()) << mode.name << threads;
            EXPECT_EQ(m_Log.str(), serialLog) << mode.name << threads;
            EXPECT_EQ(m_Progress.steps, m_Progress.total) << mode.name << threads;
        }
    }
    m_Set.includeRotation = false;
    m_Progress.steps = 0;
    m_Progress.cancelAfter = 5;
    fs::remove_all(m_Dir);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(m_Progress.steps, 5);
    EXPECT_FALSE(fs::exists(TrackingResultPath(m_Set, "img1.tif")));
}

// Frames read into the images a run is done with, within the run and from
// a pool kept from the run before, give the files of frames read into fresh
// images, whichever image the templates come from.
TEST_F(TrackingRunnerTest, FramesReadIntoSpareImagesChangeNoResult)
{
    MakeSequence(6, [](int k) -> Eigen::Matrix2d { return Rotation(0.5 * k) * Stretch(1.0 + 0.01 * k); });
    AddGridPoints({78.5, 128, 168});
    m_Set.hybridEvery = 2;
    TrackingImagePool pool;
    for (const int templateFrom : {0, 1, 2}) {
        m_Set.templateFrom = templateFrom;
        std::map<std::string, std::string> freshFiles;
        for (const int pass : {0, 1, 2}) { // fresh images, then spares twice
            m_Images.readIntoSpare = pass > 0;
            m_Env.imagePool = pass > 0 ? &pool : nullptr;
            m_Images.loads.clear();
            m_Images.readsIntoSpare = 0;
            fs::remove_all(m_Dir);
            ASSERT_EQ(Run(), 1) << templateFrom << pass;
            const auto files = FolderFiles(m_Dir / "Tracking" / "Run");
            if (pass == 0) {
                freshFiles = files;
                EXPECT_EQ(m_Images.readsIntoSpare, 0);
                continue;
            }
            EXPECT_EQ(files, freshFiles) << templateFrom << pass;
            // After a run, the pool holds enough for every image of the next.
            if (pass == 2) {
                EXPECT_EQ(m_Images.readsIntoSpare, static_cast<int>(m_Images.loads.size())) << templateFrom;
            }
        }
    }
}

TEST_F(TrackingRunnerTest, MissingReferencePointsAreNeitherTrackedNorInvented)
{
    MakeSequence(1, [](int) { return Rotation(0); });
    AddGridPoints({108, 148});
    m_Structure.SaveToFile(TrackingResultPath(m_Set, m_Set.sourceImage), nullptr);
    // The source's saved points lack point 4; the set still names it.
    objectdata saved = m_Structure;
    saved.m_Points.erase(4);
    saved.SaveToFile(TrackingResultPath(m_Set, m_Set.sourceImage), nullptr);
    for (bool rotation : {false, true}) {
        m_Set.includeRotation = rotation;
        ASSERT_EQ(RunTrackingSet(false, m_Set, m_Env), 1);
        const objectdata result = Result("img1.tif");
        EXPECT_EQ(result.FindPoint(4), nullptr) << rotation;
        m_Structure = saved;
        m_Structure.m_Points[4] = ZPoint{};
        m_Structure.m_Points[4].m_Id = 4;
    }
}

TEST_F(TrackingRunnerTest, SelectedPointsKeepTheOthersEarlierResults)
{
    MakeSequence(1, [](int) { return Rotation(0); });
    AddGridPoints({108, 148});
    ASSERT_EQ(Run(), 1);
    objectdata earlier = Result("img1.tif");
    earlier.m_Points[2].m_X = 5; // an earlier result that the next run must keep
    earlier.SaveToFile(TrackingResultPath(m_Set, "img1.tif"), nullptr);
    m_Structure.m_Points[1].m_Selected = 1;
    ASSERT_EQ(Run(true), 1);
    const objectdata result = Result("img1.tif");
    EXPECT_EQ(result.m_Points.at(2).m_X, 5.0f);
    EXPECT_NEAR(result.m_Points.at(1).m_X, 108.0f, 0.01);
}

// An image named again later in the set starts from the result the run wrote
// for it, whole: the points not selected keep their earlier results throughout.
TEST_F(TrackingRunnerTest, AnImageNamedAgainReadsItsResultJustWritten)
{
    MakeSequence(1, [](int) { return Rotation(0); });
    AddGridPoints({108, 148});
    ASSERT_EQ(Run(), 1);
    objectdata earlier = Result("img1.tif");
    earlier.m_Points[2].m_X = 5;
    earlier.SaveToFile(TrackingResultPath(m_Set, "img1.tif"), nullptr);
    m_Set.targetImages.assign(8, "img1.tif");
    m_Structure.m_Points[1].m_Selected = 1;
    for (int threads : {1, 4}) {
        m_Set.useMultiThreadTracking = threads > 1;
        m_Set.threadCount = threads;
        ASSERT_EQ(Run(true), 1);
        const objectdata result = Result("img1.tif");
        ASSERT_EQ(result.m_Points.count(2), 1u) << threads;
        EXPECT_EQ(result.m_Points.at(2).m_X, 5.0f) << threads;
    }
}

TEST_F(TrackingRunnerTest, TracksImageFilesOnDisk)
{
    MakeSequence(2, [](int k) { return Stretch(1.0 + 0.02 * k); });
    AddGridPoints({28, 128, 228});
    const fs::path images = m_Dir / "Images";
    fs::create_directories(images);
    for (const auto& [path, pixels] : m_Images.files) {
        orbisk::ImageMono8 image;
        image.Allocate(kSize, kSize);
        std::memcpy(image.GetBuffer(), pixels.data(), pixels.size());
        image.m_FileFormat = orbisk::FILE_FORMAT_TIFF;
        ASSERT_EQ(orbisk::CImageLoader().SaveImage(image, (images / fs::path(path).filename()).string(), 90,
                                                   false, false),
                  0);
    }
    m_Set.imageDir = images.string();
    m_Env.loadImage = nullptr;
    ASSERT_EQ(Run(), 1);
    const auto reference = Centred(m_Structure);
    const auto current = Centred(Result("img2.tif"));
    orbisk::CStrain2 strain(reference, current);
    ASSERT_EQ(strain.Compute(), 1);
    EXPECT_NEAR(strain.lambda1, 1.04, 0.001);
}

TEST_F(TrackingRunnerTest, TemplatePreviewOutlines)
{
    AddGridPoints({108, 148});
    m_Set.sourceImage = "a";
    m_Set.targetImages = {"b"};
    std::vector<orbisk::PointList2> outlines;
    ASSERT_EQ(TrackingTemplatePreview(false, m_Set, outlines, true, m_Env), 1);
    ASSERT_EQ(outlines.size(), 4u);
    EXPECT_EQ(outlines[0][0], Eigen::Vector2d(93, 93));
    m_Set.includeRotation = true;
    m_Set.expandPixels = 2;
    ASSERT_EQ(TrackingTemplatePreview(false, m_Set, outlines, false, m_Env), 1);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].size(), 4u);
    m_Set.trackGroupPointsIndependently = true;
    ASSERT_EQ(TrackingTemplatePreview(false, m_Set, outlines, false, m_Env), 1);
    EXPECT_EQ(outlines.size(), 4u);
    m_Set.name = "";
    EXPECT_EQ(TrackingTemplatePreview(false, m_Set, outlines, true, m_Env), -1);
}

TEST(TrackingProgressTexts, PercentIsFlooredAndElapsedStaysWithinTheDay)
{
    EXPECT_EQ(ProgressPercentText(0, 3), "0 %");
    EXPECT_EQ(ProgressPercentText(2, 3), "66 %");
    EXPECT_EQ(ProgressPercentText(3, 3), "100 %");
    EXPECT_EQ(ProgressPercentText(5, 0), "0 %");
    EXPECT_EQ(FormatElapsedTime(0), "00:00:00");
    EXPECT_EQ(FormatElapsedTime(3 * 3600 + 25 * 60 + 7), "03:25:07");
    EXPECT_EQ(FormatElapsedTime(25 * 3600), "01:00:00");
}

} // namespace
} // namespace review
