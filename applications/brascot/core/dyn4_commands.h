#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brascot {

// The commands of the DMM DYN4 servo drive that the second-generation
// controller relays, and the texts of its error replies.
// The display names of codes 1 to 28, in code order.
const std::vector<std::string>& Dyn4CommandNames();
// "NO STRING" outside 1 to 28.
std::string Dyn4CommandName(int code);
// The code of a display name, compared without regard to case; 0 for none.
int Dyn4CommandCode(std::string_view name);
// The parameter as sent: leading digits with an optional sign, 0 for text
// that is no number.
int Dyn4Parameter(std::string_view text);
// The reply field's text: a reply that begins with "Error" shows the meaning
// of the number after it; any other is shown as received.
std::string Dyn4ReplyText(std::string_view reply);

} // namespace brascot
