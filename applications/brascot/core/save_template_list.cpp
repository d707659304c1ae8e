/*
 * Builds the list of templates offered for saving. File names are gathered and sorted first, then
 * their headers are read in one call, and the names whose header suits the machine are kept. Names
 * and headers are paired by position, so the names must not be reordered once the headers are
 * read.
 */
#include "brascot/core/save_template_list.h"

#include <algorithm>
#include <cctype>

namespace brascot {

namespace fs = std::filesystem;

namespace {

// The cast to unsigned char matters: tolower is undefined for negative char values. ".TMT" and
// ".tmt" both pass.
bool HasTemplateExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".tmt";
}

} // namespace

bool TemplateFitsMachine(const orbisk::TemplateHeader& header, const TemplateMachine& machine)
{
    switch (machine.systemType) {
    case 6:
        return header.thirdCode == machine.thirdCode || (machine.thirdCode == 0 && header.thirdCode == 255);
    case 1:
        return header.systemType == 1 || header.systemType == 255 ||
               (header.systemType == 6 && header.thirdCode == 0);
    case 7:
        return header.systemType == 7;
    default:
        return true;
    }
}

std::vector<std::string> ListSaveTemplates(const fs::path& folder, const TemplateMachine& machine)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload a missing folder gives an empty loop instead of an exception,
    // and so an empty list.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && HasTemplateExtension(entry.path()))
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<orbisk::TemplateHeader> headers;
    orbisk::TestTemplatesReadHeaders(folder, names, headers);
    std::vector<std::string> listed;
    for (size_t i = 0; i < names.size() && i < headers.size(); ++i) {
        if (TemplateFitsMachine(headers[i], machine))
            listed.push_back(names[i]);
    }
    return listed;
}

} // namespace brascot
