/*
 * Reads just enough of a template file to describe it without loading the whole test.
 * ReadTemplateHeader goes through the file twice: first for the type codes or the test mode at its
 * start, then from the beginning again for ReadMachineKind, which walks the sections and combines
 * what each one says about the machine. TestTemplatesReadHeaders does this for a list of names in
 * one folder.
 */
#include "collections/chart_settings.h"
#include "collections/collection_file.h"
#include "collections/collection_parameters.h"
#include "collections/keyword_section.h"
#include "collections/machine_fit.h"
#include "collections/multi_set_protocol.h"
#include "collections/stretch_instruction_table.h"

#include <fstream>

namespace orbisk {

namespace {

// The machine kind the parts of a template are made for (as the loader tells
// them apart), or -1, or kMixedMachineKinds.
int32_t ReadMachineKind(std::istream& in)
{
    // Stays -1 when no section says anything about the machine.
    int32_t kind = -1;
    std::string word;
    NextToken(in, word);
    while (!in.fail()) {
        if (!IsSectionStart(word)) {
            NextToken(in, word);
            continue;
        }
        // Kept as a copy because the next read overwrites word, which from here on holds the first
        // word inside the section.
        const std::string section = word;
        NextToken(in, word);
        if (section == "BEGIN_MULTISET") {
            MultiSetProtocol protocol;
            // The column headings alone decide here. The rows are left unread, and the outer loop
            // passes over their words until the next section start.
            if (InSection(in, word))
                protocol.ReadHeader(in, word, nullptr);
            kind = CombineMachineKinds(kind, protocol.ColumnsCollectionType());
        } else if (section == "BEGIN_MULTICYCLE" || section == "BEGIN_PRECONDITIONING" ||
                   section == "BEGIN_PRELOAD") {
            StretchInstructionTable table;
            if (InSection(in, word))
                table.ReadHeader(in, word, nullptr);
            // The rows have to be read in full, since the kind is judged by how many there are.
            while (InSection(in, word))
                table.ReadRow(in, word, nullptr);
            kind = CombineMachineKinds(kind, MachineKindOfStretchTable(table.GetRowCount()));
        } else if (section == "BEGIN_CONTROLS") {
            CollectionParameters parameters;
            while (InSection(in, word)) {
                if (word != "OutputColumns") {
                    // Drops the values of other keys, so that none of them is taken for a key.
                    RestOfLineWords(in);
                    NextToken(in, word);
                    continue;
                }
                // ReadKey moves word on to the next token, so the key needs a string of its own.
                const std::string key = word;
                parameters.ReadKey(in, key, word, nullptr);
                kind = CombineMachineKinds(kind, MachineKindOfOutputColumns(parameters.m_OutputColumns));
            }
        } else if (section == "BEGIN_CHARTS") {
            while (InSection(in, word)) {
                ChartSettings chart;
                // TokenInt is evaluated before Read runs, so the chart gets its leading number
                // even though Read then replaces word.
                chart.Read(in, TokenInt(word), word);
                kind = CombineMachineKinds(kind, MachineKindOfChart(chart));
            }
        }
    }
    return kind;
}

} // namespace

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
            // Stops at the key or when the words run out; the test after the loop tells the two
            // apart.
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
    // The first pass may have run to the end of the file, and seekg does nothing while the fail
    // bit is set. For a file that did not open the seek fails again, so ReadMachineKind returns -1
    // at once.
    in.clear();
    in.seekg(0);
    header.collectionType = ReadMachineKind(in);
    return header;
}

// The entry at each index belongs to the name at the same index, because a file that cannot be
// read still adds one. The ending is appended, not substituted, so "v1.2" becomes "v1.2.tmt".
int32_t TestTemplatesReadHeaders(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                 std::vector<TemplateHeader>& headers)
{
    headers.clear();
    for (const std::string& name : names)
        headers.push_back(ReadTemplateHeader(folder / (name + ".tmt")));
    return 1;
}

} // namespace orbisk
