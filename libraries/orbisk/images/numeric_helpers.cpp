/*
 * Offers linear interpolation, sorting of parallel arrays by a key, and ASCII upper-casing. The
 * sorts work out one order from the keys and then apply it to each array, so matching entries stay
 * together.
 */
#include "images/numeric_helpers.h"

#include <algorithm>
#include <numeric>

namespace orbisk {

namespace {

// The order that stably sorts keys[0..n): equal keys keep their order.
std::vector<size_t> StableOrder(const double* keys, size_t n, bool ascending)
{
    // order[i] is the old index of the item that ends up at i: keys 3, 1, 2 ascending give 1, 2,
    // 0.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Descending order uses > instead of reversing an ascending result, which would also reverse
    // equal keys.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t l, size_t r) { return ascending ? keys[l] < keys[r] : keys[l] > keys[r]; });
    return order;
}

template <typename T> void Permute(T* items, const std::vector<size_t>& order)
{
    // Items are gathered in a separate vector because writing in place would overwrite some still
    // to be read.
    std::vector<T> sorted;
    sorted.reserve(order.size());
    for (size_t index : order)
        sorted.push_back(items[index]);
    std::copy(sorted.begin(), sorted.end(), items);
}

} // namespace

double InterpolateLinear(double x, double x0, double x1, double y0, double y1)
{
    // x1 must differ from x0. An x outside them extrapolates along the same line.
    return (x - x0) / (x1 - x0) * (y1 - y0) + y0;
}

void SortPixelLocsByValue(std::vector<CnPixelLoc>& locations, double* values, bool ascending)
{
    if (locations.size() < 2)
        return;
    // The order is fixed before anything moves, since the keys are themselves rearranged below.
    // `values` needs an entry for each location.
    const std::vector<size_t> order = StableOrder(values, locations.size(), ascending);
    Permute(locations.data(), order);
    Permute(values, order);
}

void SortPointPairsByKey(std::vector<double>& a, std::vector<double>& b, double* keys, bool ascending)
{
    // Lists of unequal length are left as they are, keys included.
    if (a.size() < 2 || a.size() != b.size())
        return;
    const std::vector<size_t> order = StableOrder(keys, a.size(), ascending);
    Permute(a.data(), order);
    Permute(b.data(), order);
    Permute(keys, order);
}

std::wstring WideStringToUpper(const std::wstring& text)
{
    std::wstring upper = text;
    for (wchar_t& c : upper) {
        // Letters outside a to z, accented ones included, pass through unchanged whatever the
        // locale.
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - 32);
    }
    return upper;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    return text;
}

} // namespace orbisk
