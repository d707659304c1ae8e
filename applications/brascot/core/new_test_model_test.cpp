/*
 * Exercises NewTestModel against real folders and template files in a scratch folder, with a
 * headless message service that takes queued answers and records the questions put to the
 * operator. The model's constructor settles the proposed test name, FillTemplateList reads and
 * filters the template folder, and Accept or StartWithoutTemplate then checks the name and clears
 * an existing folder. The tests follow that order and edit the public fields in between, as the
 * dialog would. Because the model acts on the disk, what a test creates before building a model
 * decides the result.
 */
#include "brascot/core/new_test_model.h"

#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;
using orbisk::TemplateHeader;

class NewTestModelTest : public orbisk::ScratchFolder
{
protected:
    // The model refers to m_Ui, so its messages pile up there across several models of one test.
    // m_Remembered is read at the call, so a test sets it before calling. The default controller
    // has system type 0, which puts no limit on the templates listed, and the collection type
    // stays biaxial.
    NewTestModel Model(const std::string& testName,
                       ProbedIdentity controller = {orbisk::kDeviceVtVirtual, 0, 0, 0})
    {
        return NewTestModel(m_Remembered, testName, m_Folder.string(), (m_Folder / "Templates").string(),
                            controller, m_Ui);
    }
    // Writes a header and the start of the charts but no sets, so the kind of machine never
    // excludes such a file; only the two header codes can. Left at 255, they give a template that
    // is not tied to a system type.
    void WriteTemplate(const std::string& file, int systemType = 255, int thirdCode = 255)
    {
        fs::create_directories(m_Folder / "Templates");
        std::ofstream(m_Folder / "Templates" / file)
            << "\nBEGIN_HEADER\t" << systemType << " 0 " << thirdCode << " 0\n\nBEGIN_CHARTS\n";
    }
    static std::vector<std::string> Names(const NewTestModel& model)
    {
        std::vector<std::string> names;
        for (const TemplateEntry& entry : model.Templates())
            names.push_back(entry.name);
        // A directory is read in no fixed order, so the names are sorted before comparing.
        // Capitals sort first: "Demo" comes before "demo".
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_Remembered = "Demo";
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(NewTestModelTest, AnExistingFolderMovesTheNameOnKeepingItsDigits)
{
    // Pairs of an existing name and the name proposed instead. Trailing digits count up and keep
    // their width until they overflow it: 009 gives 010, 99 gives 100. A name without trailing
    // digits gets 002, and so does one that is all digits, so 2024 becomes 2024002 and not 2025.
    // The last number has twenty digits and does not fit in 64 bits; it too gets 002 appended
    // instead of wrapping.
    const std::pair<const char*, const char*> cases[] = {
        {"Test001", "Test002"},
        {"Run7", "Run8"},
        {"Sample", "Sample002"},
        {"2024", "2024002"},
        {"Test009", "Test010"},
        {"Test099", "Test100"},
        {"Tissue01", "Tissue02"},
        {"Tissue99", "Tissue100"},
        {"T999", "T1000"},
        {"A-0", "A-1"},
        {"X99999999999999999999", "X99999999999999999999002"}};
    for (const auto& [name, next] : cases) {
        // The folder must exist before the model is built, as the name is moved on in the
        // constructor.
        fs::create_directories(m_Folder / name);
        EXPECT_EQ(Model(name).m_TestName, next) << name;
    }
    // No folder of that name: proposed as it is, digits and all.
    EXPECT_EQ(Model("Fresh12").m_TestName, "Fresh12");
}

TEST_F(NewTestModelTest, TheProposedNameIsNeverOneThatExists)
{
    for (const char* taken : {"Tissue003", "Tissue004", "Tissue005", "Plain", "Plain002", "Link07"})
        fs::create_directories(m_Folder / taken);
    // A link of the next name, even a dangling one, counts as taken.
    fs::create_directory_symlink(m_Folder / "Nowhere", m_Folder / "Link08");
    // One step is not enough here: 004 and 005 are taken as well, so the search goes on to 006.
    // Plain likewise passes over Plain002, and Link07 passes over the dangling Link08, which a
    // plain existence check that follows links would report as free.
    EXPECT_EQ(Model("Tissue003").m_TestName, "Tissue006");
    EXPECT_EQ(Model("Plain").m_TestName, "Plain003");
    EXPECT_EQ(Model("Link07").m_TestName, "Link09");
}

TEST(NewTestTemplateFilter, FollowsTheControllersSystemType)
{
    struct Case
    {
        int system;
        int third;
        int headerSystem;
        int headerThird;
        bool listed;
    };
    // Columns: the controller's system type and third code, the template's two codes, and whether
    // it is listed. System 1 takes 255 as a wildcard but system 7 does not. With system 6 the
    // third code matters: controller code 2 accepts a template with 2 and refuses 3 and 255, while
    // controller code 0 accepts 255. Systems 0, 5 and 255 accept the templates tried here whatever
    // their codes.
    const Case cases[] = {
        {1, 0, 1, 255, true},  {1, 0, 255, 255, true}, {1, 0, 6, 0, true},  {1, 0, 6, 3, false},
        {1, 0, 0, 255, false}, {6, 2, 0, 2, true},     {6, 2, 6, 3, false}, {6, 2, 6, 255, false},
        {6, 0, 6, 255, true},  {6, 0, 1, 0, true},     {7, 0, 7, 0, true},  {7, 0, 255, 255, false},
        {7, 0, 6, 0, false},   {0, 0, 5, 9, true},     {5, 0, 1, 0, true},  {255, 255, 0, 0, true}};
    for (const Case& c : cases) {
        TemplateHeader header;
        header.systemType = c.headerSystem;
        header.thirdCode = c.headerThird;
        EXPECT_EQ(NewTestModel::TemplateSuits(c.system, c.third, header), c.listed)
            << c.system << "/" << c.third << " H=" << c.headerSystem << " C=" << c.headerThird;
    }
}

TEST_F(NewTestModelTest, ListsSuitingTemplatesOfAnyCaseAndPreselectsTheLastMatch)
{
    WriteTemplate("Demo.tmt", 1);
    // Differs from the file before only in case, so this test needs a file system that tells the
    // two apart.
    WriteTemplate("demo.TMT", 255);
    WriteTemplate("Planar.tmt", 0);
    WriteTemplate("Notes.txt");
    // Neither the folder Old.tmt.d nor Inner.tmt inside it may be listed: the extension must end
    // the name, and subfolders are not searched.
    fs::create_directories(m_Folder / "Templates" / "Old.tmt.d" / "Inner.tmt");
    NewTestModel model = Model("Run1", {orbisk::kDeviceVtGen1, orbisk::kSystemTorvanel, 255, 255});
    model.FillTemplateList();
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Demo", "demo"}));
    // The later of the two that match the remembered name ignoring case.
    int demo = -1;
    // The model's order is that of the directory, so the expected index is found by scanning; the
    // last hit wins, as it should in the model.
    for (size_t i = 0; i < model.Templates().size(); ++i) {
        if (model.Templates()[i].name == "Demo" || model.Templates()[i].name == "demo")
            demo = static_cast<int>(i);
    }
    EXPECT_EQ(model.m_Selected, demo);
    EXPECT_EQ(model.TemplateFile(), model.Templates()[static_cast<size_t>(demo)].file);
    EXPECT_FALSE(model.OffersStartWithoutTemplate());
    EXPECT_EQ(model.HardwareType(), "Torvanel");

    m_Remembered = "NotSpecified";
    NewTestModel unspecified = Model("Run1");
    unspecified.FillTemplateList();
    // The remembered name "NotSpecified" matches no file, yet it selects the first entry. Another
    // unmatched name, such as "Gone" below, leaves nothing selected.
    EXPECT_EQ(unspecified.m_Selected, 0);
    m_Remembered = "Gone";
    NewTestModel gone = Model("Run1");
    gone.FillTemplateList();
    EXPECT_EQ(gone.m_Selected, -1);
    EXPECT_TRUE(gone.OffersStartWithoutTemplate());

    // OK with nothing chosen says so and keeps the dialog open.
    EXPECT_FALSE(gone.Accept());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Please Select a Template");
    // Index 1 is valid because the default controller lists all three templates. Accept then
    // copies the chosen name into m_TemplateName.
    gone.m_Selected = 1;
    EXPECT_TRUE(gone.Accept());
    EXPECT_EQ(gone.m_TemplateName, gone.Templates()[1].name);
}

// A template whose sets are another machine kind's is not offered: a micro
// rig's Z ramp would run as a biaxial X stretch, and the other way round.
TEST_F(NewTestModelTest, OnlyTemplatesOfTheMachinesKindAreListed)
{
    const auto write = [this](const std::string& file, const std::string& sets) {
        fs::create_directories(m_Folder / "Templates");
        std::ofstream(m_Folder / "Templates" / file) << "BEGIN_CHARTS\n\nBEGIN_MULTISET\n" << sets << "\n";
    };
    // The column names of the sets tell the kinds apart: XMode and YMode here, ZMode in the next
    // file. Plain.tmt has no sets and is listed for both.
    write("Demo.tmt", "Name\tXMode\tYMode\nA\tDisp\tDisp");
    write("MicroDemo.tmt", "Name\tZMode\tZMagnitude\nPress\tForce\t2000");
    WriteTemplate("Plain.tmt");
    m_Remembered = "MicroDemo";
    NewTestModel biaxial = Model("Run1");
    biaxial.FillTemplateList();
    EXPECT_EQ(Names(biaxial), (std::vector<std::string>{"Demo", "Plain"}));
    EXPECT_EQ(biaxial.m_Selected, -1); // the other kind's remembered template is not proposed
    ProbedIdentity micro;
    micro.collectionType = orbisk::kMicroCompressionCollectionType;
    NewTestModel tester = Model("Run1", micro);
    tester.FillTemplateList();
    EXPECT_EQ(Names(tester), (std::vector<std::string>{"MicroDemo", "Plain"}));
    // Stops the test before a selection of -1 is cast to a huge index.
    ASSERT_GE(tester.m_Selected, 0);
    EXPECT_EQ(tester.Templates()[static_cast<size_t>(tester.m_Selected)].name, "MicroDemo");
}

TEST_F(NewTestModelTest, OnlyANameForAFolderDirectlyInTheDataFolderIsTaken)
{
    WriteTemplate("Demo.tmt");
    // The explicit length keeps the embedded null character, which would otherwise end the string
    // at "nul". The 300 letters exceed the 255 that common file systems allow for one name.
    const std::string refused[] = {"",
                                   ".",
                                   "..",
                                   "a/b",
                                   "../Up",
                                   "/abs",
                                   "back\\slash",
                                   std::string("nul\0x", 5),
                                   "tab\tname",
                                   "line\nname",
                                   std::string(300, 'n')};
    for (const std::string& name : refused) {
        NewTestModel model = Model(name);
        model.FillTemplateList();
        // Set again after construction, since the constructor may have replaced a name whose path
        // already exists, such as "..".
        model.m_TestName = name;
        const size_t asked = m_Ui.Questions().size();
        EXPECT_FALSE(model.Accept()) << name;
        EXPECT_FALSE(model.StartWithoutTemplate()) << name;
        // One message from each of the two actions. Demo.tmt is preselected, so Accept gets past
        // the template check and complains about the name.
        ASSERT_EQ(m_Ui.Questions().size(), asked + 2) << name;
        EXPECT_EQ(m_Ui.Questions()[asked].text,
                  "Please enter a valid test name:\n" + NewTestModel::TestNameProblem(m_Folder, name) + ".")
            << name;
        EXPECT_FALSE(model.m_WithoutTemplate);
    }
    // Names such as "." would point at the data folder itself; the template's survival shows that
    // nothing was removed.
    EXPECT_TRUE(fs::exists(m_Folder / "Templates" / "Demo.tmt"));
    NewTestModel fine = Model("Muscle 3 (left)");
    fine.FillTemplateList();
    EXPECT_TRUE(fine.Accept());
    EXPECT_EQ(fine.TestFolder(), m_Folder / "Muscle 3 (left)");
}

TEST_F(NewTestModelTest, OverwritingTakesTheWholeEarlierTest)
{
    WriteTemplate("Demo.tmt");
    const fs::path old = m_Folder / "Run1";
    for (const char* part : {"Logs", "Images", "Tracking/Set1"})
        fs::create_directories(old / part);
    std::ofstream(old / "Logs" / "Run1.log") << "old";
    // A link inside points out of the test: only the link goes.
    fs::create_directories(m_Folder / "Elsewhere");
    std::ofstream(m_Folder / "Elsewhere" / "keep.txt") << "keep";
    fs::create_directory_symlink(m_Folder / "Elsewhere", old / "Images" / "Link");

    // Built with a free name and renamed afterwards, because a model built with "Run1" would
    // propose "Run2" and never meet the old folder.
    NewTestModel model = Model("Run2");
    model.FillTemplateList();
    model.m_TestName = "Run1";
    m_Ui.QueueAnswer(orbisk::IDNO);
    EXPECT_FALSE(model.Accept());
    EXPECT_TRUE(fs::exists(old / "Logs" / "Run1.log"));
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    // The warning says what goes; the safe answer is the default.
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Selected Test Directory Exists.  Overwrite?\n\nOverwriting deletes the "
              "earlier test in\n" +
                  old.string() + "\nwith its data, images, logs and tracking sets.");
    EXPECT_EQ(m_Ui.Questions()[0].caption, orbisk::ProgramName());
    EXPECT_EQ(m_Ui.Questions()[0].flags,
              orbisk::MB_YESNO | orbisk::MB_ICONEXCLAMATION | orbisk::MB_DEFBUTTON2);

    // A removal that fails says why and keeps the dialog open.
    model.m_RemoveFolder = [](const fs::path&) { return std::make_error_code(std::errc::permission_denied); };
    m_Ui.QueueAnswer(orbisk::IDYES);
    EXPECT_FALSE(model.StartWithoutTemplate());
    EXPECT_FALSE(model.m_WithoutTemplate);
    // The earlier No, this Yes and the message about the failed removal make three.
    ASSERT_EQ(m_Ui.Questions().size(), 3u);
    EXPECT_NE(m_Ui.Questions()[2].text.find(old.string()), std::string::npos);

    // A throwaway model supplies the standard remover again, so the last step deletes real files.
    model.m_RemoveFolder = NewTestModel(m_Remembered, "", "", "", {}, m_Ui).m_RemoveFolder;
    m_Ui.QueueAnswer(orbisk::IDYES);
    EXPECT_TRUE(model.StartWithoutTemplate());
    EXPECT_TRUE(model.m_WithoutTemplate);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(m_Folder / "Elsewhere" / "keep.txt"));
}

} // namespace
} // namespace brascot
