#pragma once

#include "controls/core/shared_log_edit.h"

#include <filesystem>
#include <string>

namespace controls {

// The image scale log of a test: one number, the pixels per µm of its images,
// in six significant digits without a line end. The control program writes it
// when it calibrates the camera, the analysis program when the scale is typed
// in; both read it back.

// The scale the log at `path` holds; 1.0 when there is no log or no number in it.
double ReadImageScaleLog(const std::filesystem::path& path);

// The log's text for `scale`.
std::string ImageScaleLogText(double scale);

// The log at `path` as an editor opening it now reads it, asking before it
// replaces a scale that was saved elsewhere while it was open. Scales are
// compared as the log reads back, whoever wrote its digits.
SharedLogEdit ImageScaleLogEdit(const std::filesystem::path& path);
// The same for an editor that shows `shown`, the scale it took from the log
// when it opened.
SharedLogEdit ImageScaleLogEdit(const std::filesystem::path& path, double shown);

// What the log reads back as once `scale` is written: what an editor about to
// write `scale` gives SharedLogEdit::MayReplace, and Replaced once written.
std::string ImageScaleLogReading(double scale);

} // namespace controls
