#pragma once

#include <string>
#include <vector>

namespace orbisk {
class vtController;
}

namespace brascot {

// The rules of "Sign Conventions": one group per present axis (at most
// three), its two radios labelled with the controller's texts for the
// positive and the negative sign; OK stores the chosen signs. GUI-free.
class SignConventionModel
{
public:
    struct AxisGroup
    {
        std::string caption;      // "<axis name> Axis"
        std::string positiveText; // the first radio
        std::string negativeText; // the second radio
        bool negative = false;    // the second radio is selected
    };

    explicit SignConventionModel(orbisk::vtController& controller);

    std::vector<AxisGroup>& Groups() { return m_Groups; }
    // Each present axis takes -1 when its second radio is selected, else +1.
    void Ok();

    static constexpr int kMaxGroups = 3;
    static constexpr const char* kNote =
        "Note:  The sign convention affects both \ndisplacement directions and force values.";

private:
    orbisk::vtController& m_Controller;
    std::vector<AxisGroup> m_Groups;
};

} // namespace brascot
