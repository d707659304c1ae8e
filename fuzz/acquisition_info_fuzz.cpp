// The acquisition text of a TIFF image's description.

#include "fuzz/fuzz_input.h"
#include "images/acquisition_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orbisk::AcquisitionInfo info;
    info.Parse(std::string(fuzz::AsText(data, size)));
    info.Format();
    return 0;
}
