/*
 * Moves heater settings between a controller, an optional parameter block and the page. The
 * constructor copies the set point and warnings but not the gains, which need a successful
 * ReadGains. Apply writes the gains only when they are editable, and the set point each time.
 */
#include "brascot/core/hardware_heater_page.h"

#include "brascot/core/float_almost_equal.h"
#include "collections/collection_parameters.h"
#include "devices/gen2/vt_gen2.h"

namespace brascot {

HeaterPageModel::HeaterPageModel(const orbisk::vtController& controller,
                                 const orbisk::CollectionParameters* parameters, bool factoryAccess)
    : setPoint(static_cast<float>(controller.m_TemperatureSetPoint)),
      warnings(parameters != nullptr && parameters->m_TemperatureWarnings),
      tolerance(parameters != nullptr ? parameters->m_TemperatureThreshold : 1.0f),
      m_SecondGeneration(dynamic_cast<const orbisk::vtGen2*>(&controller) != nullptr),
      m_FactoryAccess(factoryAccess)
{
    // Revision 1299 loses the warnings whatever the parameter block says; 1300 keeps them.
    if (controller.m_FirmwareRevision < 1300) {
        warnings = false;
        m_WarningsAvailable = false;
    }
}

bool HeaterPageModel::ReadGains(orbisk::vtController& controller)
{
    auto* gen2 = dynamic_cast<orbisk::vtGen2*>(&controller);
    // A local array, so a failed read leaves the page's gains as they were.
    std::array<double, 3> read{};
    if (gen2 == nullptr || gen2->GetHeaterPid(read[0], read[1], read[2]) != 0)
        return false;
    gains = read;
    m_GainsRead = true;
    return true;
}

bool HeaterPageModel::ResetGains(orbisk::vtController& controller)
{
    auto* gen2 = dynamic_cast<orbisk::vtGen2*>(&controller);
    if (gen2 == nullptr)
        return false;
    gen2->ResetHeaterPid();
    // Reading back also marks the gains as read, so a reset can make them editable.
    return ReadGains(controller);
}

bool HeaterPageModel::Apply(orbisk::vtController& controller, orbisk::CollectionParameters* parameters) const
{
    // Must come before the next line overwrites the old set point.
    const bool changed = !FloatAlmostEqual(setPoint, static_cast<float>(controller.m_TemperatureSetPoint));
    controller.m_TemperatureSetPoint = setPoint;
    controller.UpdateTemperatureSetPoint();
    // The cast is unchecked: pass the controller the page was built from.
    if (GainsEditable())
        static_cast<orbisk::vtGen2&>(controller).SetHeaterPid(gains[0], gains[1], gains[2]);
    if (parameters != nullptr) {
        parameters->m_TemperatureWarnings = warnings;
        parameters->m_TemperatureThreshold = tolerance;
    }
    return changed;
}

} // namespace brascot
