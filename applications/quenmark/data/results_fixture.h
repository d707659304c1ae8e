#pragma once

#include "collections/multi_set_protocol.h"
#include "devices/device_type.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "quenmark/data/data_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quenmark::test {

// For the tests of the Results tab and the material modelling: a stored test
// of one axis "X" in a folder of its own, 51 rows a second apart,
// displacement 20 µm/s, force 10 N + 2 N/s, optionally a measured strain
// column. The specimen is 10 mm × 1 mm over 20 mm once dimensioned.
class ResultsFixture
{
public:
    ResultsFixture(const std::string& name, bool measuredStrain = false);
    ~ResultsFixture();

    void SetDimensions();

    std::filesystem::path m_Folder;
    orbisk::HeadlessUiService m_Ui;
    ScriptedSavePathChooser m_Chooser;
    orbisk::InlineBusyRunner m_Runner;
    DataServices m_Services{m_Ui, m_Chooser, m_Runner, {}};
    CQuenmarkDoc m_Document;
};

inline ResultsFixture::ResultsFixture(const std::string& name, bool measuredStrain)
    : m_Folder(std::filesystem::path(::testing::TempDir()) / ("quenmark_results_" + name))
{
    std::filesystem::remove_all(m_Folder);
    std::filesystem::create_directories(m_Folder);
    {
        std::ofstream data(m_Folder / "Run1Data.csv");
        data << "Time_S,X_Displacement_um,X_Force_mN" << (measuredStrain ? ",X_MeasuredStrain_%" : "")
             << "\n";
        for (int t = 0; t <= 50; ++t)
            data << t << "," << 20 * t << "," << 10000 + 2000 * t << (measuredStrain ? ",1" : "") << "\n";
    }
    StoredTestLocation location;
    location.testFolder = m_Folder;
    location.testName = "Run1";
    // A second-generation biaxial test without its axis table: the axes are
    // the channels' ("X"), and sizes start in micrometres.
    location.collectionType = orbisk::kBiaxialCollectionType;
    location.controllerType = orbisk::kDeviceVtGen2;
    m_Document.Test().ReadTestFolder(location, m_Ui);
    m_Document.SetPathName(m_Folder / "Run1.tst");
    m_Services.exportFolder = m_Folder;
}

inline ResultsFixture::~ResultsFixture()
{
    std::filesystem::remove_all(m_Folder);
}

inline void ResultsFixture::SetDimensions()
{
    SpecimenDimensions dimensions;
    dimensions.m_Shape = SpecimenDimensions::Rectangular;
    dimensions.m_Size = 10;
    dimensions.m_Thickness = 1;
    dimensions.m_CrossSectionUnit = kUnitMillimetre;
    dimensions.m_GaugeLength = 20;
    dimensions.m_LengthUnit = kUnitMillimetre;
    m_Document.Test().SetDimensions(dimensions);
}

} // namespace quenmark::test
