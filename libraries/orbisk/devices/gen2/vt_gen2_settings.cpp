/*
 * Reads and writes the settings text of one controller. The shared routines handle the common
 * keys; the callback and the option struct here supply what is particular to this type.
 */
#include "devices/gen2/vt_gen2.h"

#include <istream>

namespace orbisk {

void vtGen2::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    ReadPortField(in);
    ReadControllerSettings(in, token, [this](const std::string& word, std::istream&, int& tableKind) {
        // One word sets both flags, so the written text then holds IgnoreLoadcellErrors as well.
        if (word == "NoErrors") {
            m_NoErrors = true;
            m_IgnoreLoadCellErrors = true;
        } else if (word == "Sylvaran") {
            tableKind = 3;
        }
    });
}

void vtGen2::WriteSettings(std::ostream& out)
{
    WriteControllerSettings(out, {.axisTableAndIdleCurrent = false, .noErrors = m_NoErrors});
}

} // namespace orbisk
