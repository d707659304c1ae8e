/*
 * Checks the form validation and the choice of image source without a real dialog. The validation
 * tests start from one valid form, change what they are about, and read what the user would have
 * been told from a headless UI service that records it. The remaining test runs a table of layouts
 * through ChooseVideoImageSource.
 */
#include "quenmark/core/video_export_form.h"

#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// The values differ from the defaults of both the form and the settings, so a field that is not
// copied across makes StoresTheChoices fail. The path has no extension, which lets the same form
// show that one is added.
VideoExportForm ValidForm()
{
    VideoExportForm form;
    form.outputPath = "/nowhere/clip";
    form.imageNames = {"img.0001", "img.0002"};
    form.frameRate = "25";
    form.imageSize = "33%";
    form.colour = 0;
    form.imageSource = 1;
    form.showGraph = true;
    return form;
}

TEST(CheckVideoExport, StoresTheChoices)
{
    orbisk::HeadlessUiService ui;
    const std::optional<VideoExportSettings> settings = CheckVideoExport(ValidForm(), ui);
    ASSERT_TRUE(settings);
    // A valid form whose target does not exist yet is accepted without asking the user anything.
    EXPECT_TRUE(ui.Questions().empty());
    EXPECT_EQ(settings->m_OutputPath, "/nowhere/clip.mp4");
    EXPECT_EQ(settings->m_ImageNames, ValidForm().imageNames);
    EXPECT_EQ(settings->m_FrameRate, 25);
    EXPECT_DOUBLE_EQ(settings->m_Scale, 0.33);
    EXPECT_EQ(settings->m_Colour, 0);
    EXPECT_EQ(settings->m_ImageSource, 1);
    EXPECT_TRUE(settings->m_ShowGraph);
}

TEST(CheckVideoExport, TheExtensionIsAddedOnlyWhenMissing)
{
    // The comparison ignores case and keeps what was typed, so ".MP4" stays as it is. Another
    // extension is not replaced: "clip.avi" becomes "clip.avi.mp4".
    const std::pair<const char*, const char*> cases[] = {
        {"/nowhere/clip", "/nowhere/clip.mp4"},
        {"/nowhere/clip.MP4", "/nowhere/clip.MP4"},
        {"/nowhere/clip.mp4", "/nowhere/clip.mp4"},
        {"/nowhere/clip.avi", "/nowhere/clip.avi.mp4"},
    };
    for (const auto& [typed, stored] : cases) {
        orbisk::HeadlessUiService ui;
        VideoExportForm form = ValidForm();
        form.outputPath = typed;
        const std::optional<VideoExportSettings> settings = CheckVideoExport(form, ui);
        ASSERT_TRUE(settings) << typed;
        EXPECT_EQ(settings->m_OutputPath, stored);
    }
}

TEST(CheckVideoExport, RefusesWithTheFirstFault)
{
    struct Case
    {
        // A lambda without captures converts to this plain function pointer, so each case can
        // state its own change to the valid form.
        void (*change)(VideoExportForm&);
        const char* message;
    };
    const Case cases[] = {
        {[](VideoExportForm& f) { f.imageNames.clear(); },
         "Error: At least one image must be added to export data."},
        {[](VideoExportForm& f) {
             // Two faults at once: the missing images are reported and the frame rate of 0 is not,
             // which pins the order of the checks.
             f.imageNames.clear();
             f.frameRate = "0";
         },
         "Error: At least one image must be added to export data."},
        {[](VideoExportForm& f) { f.frameRate = "abc"; },
         "Error: Framerate must be a number greater than 0."},
        {[](VideoExportForm& f) { f.frameRate = "0"; }, "Error: Framerate must be a number greater than 0."},
        {[](VideoExportForm& f) { f.frameRate = "-3"; }, "Error: Framerate must be a number greater than 0."},
        {[](VideoExportForm& f) { f.imageSize = "0%"; },
         "Error: Image size must be a number greater than 0."},
        {[](VideoExportForm& f) { f.outputPath.clear(); }, "Error: Export directory needs to be filled in."},
    };
    for (const Case& c : cases) {
        orbisk::HeadlessUiService ui;
        VideoExportForm form = ValidForm();
        c.change(form);
        EXPECT_FALSE(CheckVideoExport(form, ui)) << c.message;
        // One entry exactly: the check stops at the first fault instead of collecting them.
        ASSERT_EQ(ui.Questions().size(), 1u) << c.message;
        EXPECT_EQ(ui.Questions()[0].text, c.message);
    }
}

TEST(CheckVideoExport, ReadsNumbersAsFarAsTheyGo)
{
    orbisk::HeadlessUiService ui;
    VideoExportForm form = ValidForm();
    // The leading blank is skipped and reading stops at the blank after 12.
    form.frameRate = " 12 fps";
    form.imageSize = "50%";
    const std::optional<VideoExportSettings> settings = CheckVideoExport(form, ui);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->m_FrameRate, 12);
    EXPECT_DOUBLE_EQ(settings->m_Scale, 0.5);
}

TEST(ChooseVideoImageSource, FollowsTheAuxiliaryImagesAndTheLayout)
{
    struct Case
    {
        bool auxiliary;
        int layout;
        VideoImageSourceChoice choice;
    };
    // Layouts 2, 3 and 4 fix the window whatever the first value is; the pair false and 4 shows
    // that the layout wins over missing auxiliary images.
    const Case cases[] = {
        {true, 0, {true, VideoImageSource::Both}},        {true, 1, {true, VideoImageSource::Both}},
        {true, 2, {false, VideoImageSource::Primary}},    {true, 3, {false, VideoImageSource::Primary}},
        {true, 4, {false, VideoImageSource::Auxiliary}},  {false, 0, {false, VideoImageSource::Primary}},
        {false, 4, {false, VideoImageSource::Auxiliary}},
    };
    for (const Case& c : cases) {
        const VideoImageSourceChoice choice = ChooseVideoImageSource(c.auxiliary, c.layout);
        EXPECT_EQ(choice.shown, c.choice.shown) << c.auxiliary << " " << c.layout;
        EXPECT_EQ(choice.selected, c.choice.selected) << c.auxiliary << " " << c.layout;
    }
}

} // namespace
} // namespace quenmark
