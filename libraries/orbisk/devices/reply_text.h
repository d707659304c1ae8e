#pragma once

#include <string_view>

namespace orbisk {

// Whether a device's text reply (an identification or revision line) can be
// read: printable characters only, and at least one letter or digit. A link
// that garbles its bytes, or runs at another rate, answers with neither.
bool IsReadableText(std::string_view text);

} // namespace orbisk
