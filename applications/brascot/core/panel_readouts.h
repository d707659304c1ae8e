#pragma once

#include "brascot/core/control_panel_layout.h"

#include <optional>
#include <string>
#include <string_view>

namespace brascot {

class CBrascotDoc;

// The readout a document gives its panels when the controller's link has
// failed: its text ("No link") replaces the machine's values, which stop.
constexpr int kReadoutLinkLost = 256;

// What one readout code does to a panel.
struct PanelReadout
{
    enum class Kind
    {
        Text,        // `text` goes into `field`
        Temperature, // `text` goes into the temperature field; `value` decides the warning dot
        Focus,       // the camera focus moves to `value`
        LinkLost,    // `text` goes into every field of the machine's values
    };
    Kind kind = Kind::Text;
    PanelField field = PanelField::Load1;
    std::string text;
    double value = 0;
};

// The readout table of one panel kind: which code goes to which field and how
// its text is turned into what the field shows.
//   L: integer / 1000 with the decimals of load sensor 1
//   P: integer / 1000, three decimals
//   R: integer, / 1000 unless the third system code is 1, three decimals on a
//      millilitre axis 2, else one
//   K: decimal / 1000, two decimals
//   S: gen2: decimal / image scale as "% .1f"; else as received
// Codes of the command flags ('4', '5', '6') are the document's (ApplyCommandFlag).
class PanelReadouts
{
public:
    PanelReadouts(PanelKind kind, const PanelMachine& machine) : m_Kind(kind), m_Machine(machine) {}

    // Nothing for a code this panel does not show, nor for the machine's
    // values once its link was lost.
    std::optional<PanelReadout> Interpret(int code, std::string_view text);
    // The fields that show the machine's values (loads, positions, pressure, widths).
    static bool IsMachineField(PanelField field);

    // "NC" (not connected) for a temperature below 1 or above 200 degrees.
    static std::string TemperatureText(std::string_view text);
    // A reading of a sensor, not "NC": from 1 to 200 degrees.
    static bool IsTemperature(double value);

    static bool IsCommandFlagCode(int code) { return code == '4' || code == '5' || code == '6'; }
    // '4' enables the load-cell commands, '5' the five motion commands, '6'
    // system calibration; a non-zero integer text means on.
    static void ApplyCommandFlag(int code, std::string_view text, CBrascotDoc& document);

private:
    PanelKind m_Kind;
    PanelMachine m_Machine;
    bool m_LinkLost = false;
};

// The running log of a panel: each "\n" of an appended text becomes "\r\n",
// and the number of line breaks appended so far is counted (the box scrolls
// by it, so the newest line stays in view).
class PanelLog
{
public:
    // The text to append.
    std::string Append(std::string_view text);
    int LineCount() const { return m_Lines; }
    // What the status bar shows of an appended text: its last line that says
    // something, trimmed; empty when it has none (the bar keeps its line).
    static std::string StatusLine(std::string_view text);

private:
    int m_Lines = 0;
};

} // namespace brascot
