#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace review {

// The number a numbered file's name ends with before its extension
// ("Movie12.avi" gives 12): the decimal digits at the end of the text up to
// the last "." (the whole text without one); 0 when there are none, when
// they reach the first character or when they do not fit an int.
int GetMovieNumber(std::string_view name);

// The next free numbered name in `folder`: `stem`, one more than the largest
// number of the files whose names begin with `stem` and end in "." and
// `extension` (both without regard to case), a "." and `extension`
// ("Coords1.csv" and "coords7.CSV" give "Coords8.csv"; none gives "Coords1.csv").
std::filesystem::path MakeDefaultFileName(const std::filesystem::path& folder, std::string_view stem,
                                          std::string_view extension);

// The path with `extension` (".csv") appended unless it ends in exactly that
// text: "a.CSV" becomes "a.CSV.csv".
std::string WithExtension(const std::string& path, std::string_view extension);

} // namespace review
