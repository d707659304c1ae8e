#pragma once

#include "review/tracking_set.h"

#include "platform/output_file.h"

#include <string>

namespace review {

// Writes the set as a ".trk" file: CRLF lines, blanks in the image folder and
// image names stored as "[_]", the set's structure list at the end. The test
// folder goes into a "##TestFolder" section when known (readers skip
// sections they do not know). The file is written whole: an earlier one stays
// as it was unless the new one is complete. A missing set folder is made (one
// level only). False, with `message` set, when the file cannot be written.
// `write` as orbisk::WriteWholeFile's.
bool TrackingSetFileWrite(const std::string& path, TrackingSet& set,
                          const orbisk::FileWriteFunction& write = {});

// Reads a ".trk" file into the set: every file field is first reset to its
// default, so reading twice gives the same record; the structure list goes
// into `set.structure` when there is one. Without a "##TestFolder" section
// an empty test folder is taken as the image folder's parent. False, with
// `message` set and the set otherwise unchanged, when the file cannot be
// opened, a number does not parse, the structure list does not read or a set
// name is not a safe file name.
bool TrackingSetFileRead(const std::string& path, TrackingSet& set);

// An image name as the file stores it.
std::string StoredImageName(const std::string& name, bool plainImageNames);

// A recorded test's set stores its image names cut ("Run1.000012.345.jpg" as
// "000012.345"): each becomes the image folder's file stored under that name,
// so that a set read from its file finds its images. Names of plain image
// files, and names no file matches, stay as they are.
void ResolveStoredImageNames(TrackingSet& set);

} // namespace review
