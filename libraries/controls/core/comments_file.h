#pragma once

#include "controls/core/shared_log_edit.h"
#include "platform/output_file.h"

#include <filesystem>
#include <string>

namespace controls {

// The comments log of a test: free text whose lines end in CR LF.

// The file's text with every line, the last one too, ended by CR LF (a bare LF
// counts as a line end); empty when the file is missing or unreadable. Text
// that is not UTF-8 is taken as Windows-1252.
std::string LoadCommentsFile(const std::filesystem::path& path);

// Writes `text` with its CRs dropped and every LF written as CR LF. The new
// file replaces the old one only once it is whole; false when it could not be
// written (the old file stays). `write` as orbisk::WriteWholeFile's.
bool SaveCommentsFile(const std::filesystem::path& path, const std::string& text,
                      const orbisk::FileWriteFunction& write = {});

// `text` with LF line ends, its last line ended too: the form in which two
// texts are the same comments whichever program wrote them.
std::string CommentsLines(std::string text);

// The comments log at `path` as an editor opening it now reads it (in
// CommentsLines form), asking before its Save replaces comments that were
// saved elsewhere while it was open.
SharedLogEdit CommentsLogEdit(const std::filesystem::path& path);

} // namespace controls
