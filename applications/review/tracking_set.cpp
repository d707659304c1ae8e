#include "review/tracking_set.h"

namespace review {

bool IsSafeSetName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

} // namespace review
