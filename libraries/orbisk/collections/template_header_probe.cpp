#include "collections/collection_file.h"
#include "collections/keyword_section.h"
#include "collections/multi_set_protocol.h"

#include <fstream>

namespace orbisk {

TemplateHeader ReadTemplateHeader(const std::filesystem::path& file)
{
    TemplateHeader header;
    std::ifstream in(file, std::ios::in | std::ios::binary);
    std::string word;
    if (in.is_open() && NextToken(in, word)) {
        if (word == "BEGIN_HEADER") {
            header.systemType = ReadIntWord(in);
            header.subType = ReadIntWord(in);
            header.thirdCode = ReadIntWord(in);
            header.testMode = ReadIntWord(in);
        } else {
            while (word != "TestMode" && NextToken(in, word)) {
            }
            if (word == "TestMode") {
                const std::string mode = ReadWord(in);
                if (mode == "TENSION")
                    header.testMode = 0;
                else if (mode == "COMPRESSION")
                    header.testMode = 1;
                else if (mode == "BENDING")
                    header.testMode = 2;
                else if (mode == "CUSTOM")
                    header.testMode = 3;
            }
        }
    }
    in.clear();
    in.seekg(0);
    while (NextToken(in, word)) {
        if (word == "BEGIN_MULTISET") {
            MultiSetProtocol protocol;
            if (NextToken(in, word))
                protocol.ReadHeader(in, word, nullptr);
            header.collectionType = protocol.ColumnsCollectionType();
            break;
        }
    }
    return header;
}

int32_t TestTemplatesReadHeaders(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                 std::vector<TemplateHeader>& headers)
{
    headers.clear();
    for (const std::string& name : names)
        headers.push_back(ReadTemplateHeader(folder / (name + ".tmt")));
    return 1;
}

} // namespace orbisk
