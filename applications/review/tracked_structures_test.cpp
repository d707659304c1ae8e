/*
 * Exercises the tracking results against real result files in a scratch folder, with a fake
 * document supplying image names and the selected set. WriteResults stores each image's index as
 * the x of its only point, so the values in a loaded structure or a displacement path tell which
 * images they came from. Each test writes a set, selects it where loading needs that, then checks
 * the state left behind, including cancelled, empty and refused cases.
 */
#include "review/tracked_structures.h"

#include "review/tracking_runner.h"

#include "images/test_scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace review {
namespace {

namespace fs = std::filesystem;

class FakeDocument final : public TrackedStructures::Document
{
public:
    int GetImageCount() const override { return static_cast<int>(m_Images.size()); }
    std::string GetImageFileName(int index) const override
    {
        // Keeps the interface's promise of an empty name outside the list, so a stray index cannot
        // read past the vector.
        return index >= 0 && index < GetImageCount() ? m_Images[static_cast<size_t>(index)] : std::string();
    }
    std::string GetSelectedTrackingSetName() const override { return m_Set; }

    std::vector<std::string> m_Images;
    std::string m_Set;
};

// Cancels at the given step.
class CancellingProgress final : public TrackingProgress
{
public:
    explicit CancellingProgress(int cancelAt) : m_CancelAt(cancelAt) {}
    void Start(int total) override { m_Total = total; }
    // With m_CancelAt 2 the first call gives 1 < 2, go on, and the second gives 2 < 2, cancel.
    bool Step() override { return ++m_Steps < m_CancelAt; }

    int m_CancelAt;
    // Stays -1 until Start is called, so a total of 0 can be told from no start at all.
    int m_Total = -1;
    int m_Steps = 0;
};

class TrackedStructuresTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        // Gives Run1.000000.000.jpg to Run1.000005.000.jpg, so the number in a name equals its
        // index.
        for (int i = 0; i < 6; ++i)
            m_Document.m_Images.push_back("Run1.00000" + std::to_string(i) + ".000.jpg");
        m_Tracked.SetTestFolder(m_Folder, "Tracking");
    }

    // Point 1 at x = image index in each image's result.
    void WriteResults(const std::string& set, const std::vector<int>& images)
    {
        for (int index : images) {
            objectdata s;
            s.m_Points[1].m_Id = 1;
            s.m_Points[1].m_X = static_cast<float>(index);
            // A failed ASSERT_TRUE leaves only this helper; the calling test goes on with fewer
            // files.
            ASSERT_TRUE(s.SaveToFile(
                m_Tracked.BuildTrackingResultPath(m_Document.GetImageFileName(index), set).string(),
                nullptr));
        }
    }

    FakeDocument m_Document;
    // Must be declared after m_Document, because it keeps a reference to it from construction.
    TrackedStructures m_Tracked{m_Document};
};

TEST_F(TrackedStructuresTest, ResultPathsAndTrackedImagesOfASet)
{
    EXPECT_EQ(m_Tracked.BuildTrackingResultPath("Run1.000002.000.jpg", "SetA"),
              m_Folder / "Tracking" / "SetA" / "Run1.000002.000.O");
    EXPECT_TRUE(m_Tracked.BuildTrackingResultPath("Run1.000002.000.jpg", "../Other").empty());

    // Written out of order, so the ascending indices expected below show that the file order is
    // sorted.
    WriteResults("SetA", {5, 0, 3});
    const fs::path folder = m_Folder / "Tracking" / "SetA";
    // Empty files are enough here, since the listing goes by names and does not read contents.
    std::ofstream(folder / "Run1.000002.000.o") << "";      // any case
    std::ofstream(folder / "Elsewhere.000009.000.O") << ""; // no image
    std::ofstream(folder / "SetA.trk") << "";
    EXPECT_EQ(m_Tracked.GetTrackedImageIndices("SetA"), (std::vector<int>{0, 2, 3, 5}));
    EXPECT_TRUE(m_Tracked.GetTrackedImageIndices("NoSuchSet").empty());
}

TEST_F(TrackedStructuresTest, LoadingTheSelectedSetSetsTheReferenceToItsFirstImage)
{
    WriteResults("SetA", {2, 4});
    fs::create_directories(m_Folder / "Tracking" / "Empty");
    m_Document.m_Set = "SetA";
    EXPECT_EQ(m_Tracked.LoadTrackingResults(), 1);
    EXPECT_TRUE(m_Tracked.IsLoaded());
    EXPECT_EQ(m_Tracked.GetReferenceImage(), 2);
    ASSERT_EQ(m_Tracked.GetStructures().size(), 2u);
    EXPECT_EQ(m_Tracked.GetStructures().at(4).m_Points.at(1).m_X, 4.0f);

    // SetA is still loaded when this starts, so the checks also show that old results and the old
    // reference are dropped.
    for (const std::string set : {"Empty", ""}) {
        m_Document.m_Set = set;
        EXPECT_EQ(m_Tracked.LoadTrackingResults(), -1);
        EXPECT_TRUE(m_Tracked.GetStructures().empty());
        EXPECT_EQ(m_Tracked.GetReferenceImage(), -1);
        EXPECT_TRUE(m_Tracked.IsLoaded());
    }
}

TEST_F(TrackedStructuresTest, ACancelledLoadLeavesNoResultsButCountsAsLoaded)
{
    WriteResults("SetA", {0, 1, 2, 3});
    m_Document.m_Set = "SetA";
    CancellingProgress progress(2);
    EXPECT_FALSE(m_Tracked.ReadResults("SetA", &progress).has_value());
    EXPECT_EQ(progress.m_Total, 4);
    EXPECT_EQ(progress.m_Steps, 2);

    CancellingProgress again(1);
    EXPECT_EQ(m_Tracked.LoadTrackingResults(&again), -1);
    EXPECT_TRUE(m_Tracked.IsLoaded());
    EXPECT_TRUE(m_Tracked.GetStructures().empty());
}

TEST_F(TrackedStructuresTest, DisplacementsLoadFirstAndFollowTheShowPathOption)
{
    WriteResults("SetA", {0, 2, 3, 5});
    m_Document.m_Set = "SetA";
    const auto path = [this](int image, bool showPath) {
        objectdata current;
        current.m_Points[1].m_Id = 1;
        m_Tracked.CalcDisplacements(current, image, showPath);
        return current.m_Points.at(1).m_PathX;
    };
    // Loading makes image 0 the reference. The path to 5 takes the tracked images 0, 2 and 3;
    // image 5 itself adds no point.
    EXPECT_EQ(path(5, true), (std::vector<double>{0, 2, 3}));
    EXPECT_TRUE(m_Tracked.IsLoaded());
    EXPECT_EQ(path(5, false), std::vector<double>{0});
    EXPECT_EQ(path(1, true), std::vector<double>{0}); // one image on: the reference alone
    m_Tracked.SetReferenceImage(5);
    // The path also runs backwards: from 5 through 3 and 2, stopping before the target image 0.
    EXPECT_EQ(path(0, true), (std::vector<double>{5, 3, 2}));
    m_Tracked.SetReferenceImage(4); // no result there
    EXPECT_TRUE(path(0, true).empty());
    m_Tracked.SetReferenceImage(-1);
    EXPECT_TRUE(path(0, false).empty());
}

TEST_F(TrackedStructuresTest, StrainsAgainstTheReferenceStructure)
{
    objectdata reference;
    reference.BuildGrid(1, 1, 0, 0, 10, 10);
    ASSERT_TRUE(reference.SaveToFile(
        m_Tracked.BuildTrackingResultPath("Run1.000000.000.jpg", "SetA").string(), nullptr));
    m_Document.m_Set = "SetA";
    objectdata current = reference;
    // Stretches x by a tenth: the cell's width goes from 10 to 11, so the strain is (11 - 10) / 10
    // = 0.1.
    for (auto& [id, p] : current.m_Points)
        p.m_X *= 1.1f;
    // Nothing has been loaded yet, so this call also has to read the set to find its reference.
    m_Tracked.CalcStrains(current, false);
    EXPECT_NEAR(current.m_Polygons.at(1).m_Results[2], 0.1, 1e-6);

    m_Tracked.SetReferenceImage(-1);
    // 7 is a marker: finding it unchanged shows that no strain was written without a reference.
    current.m_Polygons.at(1).m_Results[2] = 7;
    m_Tracked.CalcStrains(current, false);
    EXPECT_EQ(current.m_Polygons.at(1).m_Results[2], 7);
}

TEST_F(TrackedStructuresTest, DeletingASetRemovesOnlyAPlainNamesFolder)
{
    WriteResults("SetA", {0, 1});
    fs::create_directories(m_Folder / "Keep");
    std::ofstream(m_Folder / "Keep" / "file.txt") << "x";
    // From inside the tracking folder this name would lead to the existing Keep folder, so a
    // refusal is told apart from a missing folder.
    EXPECT_FALSE(m_Tracked.DeleteSetFolder("../Keep"));
    EXPECT_FALSE(m_Tracked.DeleteSetFolder(".."));
    EXPECT_TRUE(fs::exists(m_Folder / "Keep" / "file.txt"));
    EXPECT_TRUE(m_Tracked.DeleteSetFolder("SetA"));
    EXPECT_FALSE(fs::exists(m_Folder / "Tracking" / "SetA"));
    EXPECT_TRUE(fs::exists(m_Folder / "Tracking"));
}

} // namespace
} // namespace review
