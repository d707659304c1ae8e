#pragma once

#include "images/pixel_location.h"

#include <string>
#include <vector>

namespace orbisk {

// The line through (x0, y0) and (x1, y1) at x; extrapolates outside x0..x1.
double InterpolateLinear(double x, double x0, double x1, double y0, double y1);

// Stable sorts of the first n keys (n = the list's length) that carry their
// companions along. `values`/`keys` must hold at least n entries.
void SortPixelLocsByValue(std::vector<CnPixelLoc>& locations, double* values, bool ascending);
// Does nothing when `a` and `b` differ in length.
void SortPointPairsByKey(std::vector<double>& a, std::vector<double>& b, double* keys, bool ascending);

// ASCII letters a..z raised to A..Z; everything else kept.
std::wstring WideStringToUpper(const std::wstring& text);
std::string UpperAscii(std::string text);

} // namespace orbisk
