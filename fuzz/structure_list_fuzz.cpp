// A structure list (a tracking result file, the tail of a .trk file). A list
// that reads is written and must read back, with the same points.

#include "fuzz/fuzz_input.h"
#include "review/object_data.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in{std::string(fuzz::AsText(data, size))};
    review::objectdata structure;
    if (structure.ReadStructureList(in) != 1)
        return 0;
    structure.UpdateGeometry();
    std::vector<uint32_t> ids;
    structure.GetSelectedPolygonIds(ids);
    structure.RemoveDanglingPolygons();

    std::stringstream text;
    structure.WriteStructureList(text);
    review::objectdata again;
    if (again.ReadStructureList(text) != 1 || again.m_Points.size() != structure.m_Points.size())
        std::abort(); // what this program writes must read back
    return 0;
}
