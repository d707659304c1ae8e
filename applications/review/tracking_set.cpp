#include "review/tracking_set.h"

namespace review {

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

bool IsSafeSetName(const std::string& name)
{
    return IsPlainFileName(name) && name.find("..") == std::string::npos;
}

} // namespace review
