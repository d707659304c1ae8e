#pragma once

#include "collections/collection_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brascot {

// The machine the program found at start: its controller's system type and
// third code (255 while none was detected).
struct TemplateMachine
{
    int systemType = 255;
    int thirdCode = 255;
};

// Whether a template made for `header` may be listed for saving on `machine`:
// type 6 by its third code (a machine's 0 also takes unknown templates), type 1
// its own, unknown ones and type 6 with code 0, type 7 only its own; any
// other machine every template.
bool TemplateFitsMachine(const orbisk::TemplateHeader& header, const TemplateMachine& machine);

// The names (file name up to its last ".") of the folder's ".tmt" templates,
// letter case ignored, that fit the machine, sorted.
std::vector<std::string> ListSaveTemplates(const std::filesystem::path& folder,
                                           const TemplateMachine& machine);

} // namespace brascot
