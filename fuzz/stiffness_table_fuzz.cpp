// The stiffness compensation curve as the controller returns it, with the load
// conversion, then looked up at loads and raw readings from the input. The rest
// of the input becomes measured samples for a new fit.

#include "devices/stiffness_compensation_table.h"
#include "fuzz/fuzz_input.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using orbisk::StiffnessCompensationTable;
    fuzz::InputReader input(data, size);
    std::array<uint8_t, StiffnessCompensationTable::kCurveBytes> curve{};
    const std::span<const uint8_t> given = input.Bytes(curve.size());
    std::copy(given.begin(), given.end(), curve.begin());
    StiffnessCompensationTable table;
    const double loadDivisor = input.Value<double>();
    const double rawScale = input.Value<double>();
    const auto rawZero = input.Value<uint16_t>();
    const double linear = input.Value<double>();
    table.Unpack(curve, loadDivisor, rawScale, rawZero, linear);
    const double load = input.Value<double>();
    table.LookupDeflection(load);
    table.GetCompensation(input.Value<uint16_t>());
    for (int i = 0; i < StiffnessCompensationTable::kPointCount; ++i) {
        table.GetLoad(i);
        table.GetDeflection(i);
        table.GetPointErrorPercent(i, load);
    }
    table.Pack();

    const int fixedIndex = input.Value<int8_t>();
    std::vector<double> loads, deflections;
    while (!input.Empty() && loads.size() < 64) {
        loads.push_back(input.Value<double>());
        deflections.push_back(input.Value<double>());
    }
    table.Fit(loads, deflections, fixedIndex);
    return 0;
}
