// The header probe of the template list, which reads only a template's first words.

#include "collections/collection_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteScratchFile("Input.tmt", fuzz::AsText(data, size));
    std::vector<orbisk::TemplateHeader> headers;
    orbisk::TestTemplatesReadHeaders(fuzz::ScratchFolder(), {"Input", "Absent"}, headers);
    return 0;
}
