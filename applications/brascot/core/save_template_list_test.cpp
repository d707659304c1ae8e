/*
 * Checks the fitting rule on a table of machine and header pairs, then the listing on a real
 * folder of small template files.
 */
#include "brascot/core/save_template_list.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;

TEST(SaveTemplateListTest, MachinesTakeTheTemplatesMadeForThem)
{
    // Each row gives the machine as system type and third code, then the header, whose first and
    // third numbers are those compared. For example, {6, 2} refuses {6, 0, 3, 0} because 2 is not
    // 3.
    const struct
    {
        TemplateMachine machine;
        orbisk::TemplateHeader header;
        bool fits;
    } cases[] = {
        {{6, 2}, {6, 0, 2, 0}, true},       {{6, 2}, {6, 0, 3, 0}, false},
        {{6, 0}, {255, 255, 255, 0}, true}, {{6, 2}, {255, 255, 255, 0}, false},
        {{1, 0}, {1, 0, 9, 0}, true},       {{1, 0}, {255, 255, 255, 0}, true},
        {{1, 0}, {6, 0, 0, 0}, true},       {{1, 0}, {6, 0, 1, 0}, false},
        {{7, 0}, {7, 0, 0, 0}, true},       {{7, 0}, {255, 255, 255, 0}, false},
        {{255, 255}, {7, 0, 0, 0}, true},   {{0, 0}, {1, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TemplateFitsMachine(c.header, c.machine), c.fits)
            << c.machine.systemType << "/" << c.machine.thirdCode << " " << c.header.systemType << "/"
            << c.header.thirdCode;
    }
}

TEST(SaveTemplateListTest, ListsTheFolderTemplatesThatFitTheMachine)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("save_template_list_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // A folder with the template extension, which must not be listed.
    fs::create_directories(folder / "sub.tmt");
    std::ofstream(folder / "Run.A.tmt") << "BEGIN_HEADER\t7 0 0 0\n";
    std::ofstream(folder / "Biax.tmt") << "BEGIN_HEADER\t1 0 0 0\n";
    std::ofstream(folder / "Old.tmt") << "BEGIN_CONTROLS\n";
    std::ofstream(folder / "notes.txt") << "x";
    // Only the last extension is cut off, so "Run.A.tmt" becomes "Run.A".
    EXPECT_EQ(ListSaveTemplates(folder, {7, 0}), std::vector<std::string>{"Run.A"});
    EXPECT_EQ(ListSaveTemplates(folder, {}), (std::vector<std::string>{"Biax", "Old", "Run.A"}));
    // "Old" has no header line and is listed as an unknown template: type 1 takes it, type 7 above
    // did not.
    EXPECT_EQ(ListSaveTemplates(folder, {1, 0}), (std::vector<std::string>{"Biax", "Old"}));
    EXPECT_TRUE(ListSaveTemplates(folder / "missing", {}).empty());
    fs::remove_all(folder);
}

} // namespace
} // namespace brascot
