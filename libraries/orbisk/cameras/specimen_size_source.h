#pragma once

namespace orbisk {

// Where the simulated camera learns the specimen's present size: the biaxial
// collection answers with its set size, or with the newest sample's sizes
// while a test runs.
class SpecimenSizeSource
{
public:
    virtual ~SpecimenSizeSource() = default;
    // Width (x) and height (y) in micrometres; false when unknown.
    virtual bool GetSpecimenSizeUm(double& sizeX, double& sizeY) const = 0;
};

} // namespace orbisk
