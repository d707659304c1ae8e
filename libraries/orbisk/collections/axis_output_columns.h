#pragma once

#include "collections/collection_parameters.h"
#include "collections/output_column.h"
#include "devices/controller_axis.h"

#include <vector>

namespace orbisk {

// The per-axis data columns that a controller's axes offer, in axis-table order:
// position columns by the position unit (compensation only with system
// compensation on), nominal strain for percent axes, the strain measured from
// images for percent axes under image control when `liveCamera` (the test has a
// camera with its live display), then one column per load unit.
std::vector<OutputColumn> BuildAxisOutputColumns(const std::vector<ControllerAxis>& axes,
                                                 const CollectionParameters& parameters,
                                                 bool liveCamera = false);

// Appends those columns to the block's output columns; a new blank test gets
// its forces and displacements this way.
void AppendAxisOutputColumns(const std::vector<ControllerAxis>& axes, CollectionParameters& parameters);

} // namespace orbisk
