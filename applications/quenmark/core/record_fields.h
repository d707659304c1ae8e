#pragma once

#include "quenmark/controls/core/colour.h"

#include <string>
#include <vector>

// The fields of the comma-separated record lines of the analysis files:
// numbers as decimal integers, flags as 0 or 1, colours as red, green, blue.
namespace quenmark {

// ",<value>"
std::string IntField(int value);
// ",<red>,<green>,<blue>"
std::string ColourFields(ColorRef colour);

// Field i in the manner of atoi, when the line has it; else the value stays.
void TakeInt(const std::vector<std::string>& fields, size_t i, int& value);
void TakeFlag(const std::vector<std::string>& fields, size_t i, bool& value);
// Red, green and blue from fields i to i + 2, when the line has all three.
void TakeColour(const std::vector<std::string>& fields, size_t i, ColorRef& colour);

} // namespace quenmark
