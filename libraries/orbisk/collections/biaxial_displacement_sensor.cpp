// The contact displacement sensor that the factory stiffness calibration adds
// to a collection whose hardware is already up.
#include "collections/accessory_readings.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/device_type.h"

#include <cmath>

namespace orbisk {

std::shared_ptr<AccessoryReadings> CollectVeltraneBiaxial::Readings() const
{
    std::lock_guard lock(m_ReadingsLock);
    return m_Readings;
}

void CollectVeltraneBiaxial::ReplaceReadings(KeyenceGT* sensor)
{
    std::shared_ptr<AccessoryReadings> old;
    {
        std::lock_guard lock(m_ReadingsLock);
        old = std::move(m_Readings);
    }
    // The old readings end before the new ones begin: the two never share a link.
    if (old)
        old->Stop();
    auto* temperature =
        dynamic_cast<ThorTempControlTC200*>(GetDevice(FindDevice(kDeviceThorTempControlTC200, false)));
    if (!temperature && !sensor)
        return;
    auto readings = std::make_shared<AccessoryReadings>(temperature, sensor);
    readings->Start();
    std::lock_guard lock(m_ReadingsLock);
    m_Readings = std::move(readings);
}

bool CollectVeltraneBiaxial::AddDisplacementSensor(int32_t id, std::unique_ptr<KeyenceGT> sensor)
{
    if (!sensor || m_RunActive.load() || m_DisplacementSensor != nullptr)
        return false;
    while (m_Devices.count(id) != 0)
        ++id;
    sensor->SetId(id);
    KeyenceGT* added = sensor.get();
    m_Devices.emplace(id, std::move(sensor));
    m_DisplacementSensor = added;
    m_DisplacementSensorId = id;
    ReplaceReadings(added);
    return true;
}

double CollectVeltraneBiaxial::ReadDisplacementSensor()
{
    const auto readings = Readings();
    return readings ? readings->ReadDisplacementNow() : NAN;
}

void CollectVeltraneBiaxial::RemoveDisplacementSensor()
{
    if (m_DisplacementSensor == nullptr)
        return;
    const int32_t id = m_DisplacementSensorId;
    m_DisplacementSensor = nullptr;
    m_DisplacementSensorId = kNotPresentId;
    if (m_RunActive.load()) {
        // The run's thread may be reading the registry: the device goes with the collection.
        ReplaceReadings(nullptr);
        return;
    }
    auto node = m_Devices.extract(id);
    ReplaceReadings(dynamic_cast<KeyenceGT*>(GetDevice(FindKeyenceDevice(1, false))));
    if (node)
        node.mapped()->Disconnect();
}

} // namespace orbisk
