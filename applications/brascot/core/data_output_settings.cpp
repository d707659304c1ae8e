/*
 * Holds the data output choices while they are edited: they are copied from the application on
 * construction, and Accept() writes them back to application and collection, then makes or removes
 * the image folder to match. Accept() does not check the quality, so QualityError() has to be
 * asked first.
 */
#include "brascot/core/data_output_settings.h"

#include "brascot/core/brascot_app.h"
#include "collections/collection.h"

#include <filesystem>
#include <system_error>

namespace brascot {

namespace fs = std::filesystem;

DataOutputSettings::DataOutputSettings(CBrascotApp& app, orbisk::Collection& collection)
    : format(app.GetDataFormat()), quality(app.GetImageQuality()), subFolder(app.GetImageSubFolder() != 0),
      m_App(app), m_Collection(collection)
{
}

std::string DataOutputSettings::QualityError() const
{
    return quality < 0 || quality > kMaxQuality ? "Enter an integer between 0 and 100." : "";
}

std::vector<std::string> DataOutputSettings::Accept()
{
    // The settings are stored before the folder is touched, so they stay changed even when a
    // folder message is returned.
    m_App.SetDataFormat(format);
    m_App.SetImageQuality(quality);
    m_App.SetImageSubFolder(subFolder ? 1 : 0);
    m_Collection.m_ImagesInSubFolder = subFolder ? 1 : 0;

    // Without a test folder there is no image folder to make or remove.
    if (m_Collection.m_TestFolder.empty())
        return {};
    const fs::path folder = m_Collection.m_TestFolder / m_Collection.m_ImagesFolderName;
    std::error_code error;
    if (subFolder) {
        fs::create_directories(folder, error);
        if (error || !fs::is_directory(folder))
            return {"The folder could not be created:\n" + folder.string()};
        return {};
    }
    if (!fs::exists(folder, error))
        return {};
    // A failed is_empty() falls through to the removal message below; a folder with files is never
    // deleted.
    if (!fs::is_empty(folder, error) && !error)
        return {"The folder \"" + m_Collection.m_ImagesFolderName +
                "\" holds files and is kept; new images go to the test folder:\n" + folder.string()};
    if (error || !fs::remove(folder, error) || error)
        return {"The folder could not be removed:\n" + folder.string()};
    return {};
}

} // namespace brascot
