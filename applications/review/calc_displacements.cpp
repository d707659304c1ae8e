/*
 * Fills the path vectors of the current structure's points with positions of the same points
 * elsewhere, matched by id. X and Y are written together, so one index in both vectors means one
 * position.
 */
#include "review/calc_displacements.h"

#include <iterator>

namespace review {

namespace {

void AppendPosition(ZPoint& point, const objectdata& structure)
{
    if (const ZPoint* there = structure.FindPoint(point.m_Id)) {
        point.m_PathX.push_back(static_cast<double>(there->m_X));
        point.m_PathY.push_back(static_cast<double>(there->m_Y));
    }
}

} // namespace

int CCalcDisplacements::CalcPointPaths(const TrackedStructureMap& structures, int a, int b,
                                       objectdata& current) const
{
    // Cleared before the look-up of a, so that a missing reference leaves empty paths and not
    // those of an earlier call.
    for (auto& [id, point] : current.m_Points) {
        point.m_PathX.clear();
        point.m_PathY.clear();
    }
    const auto start = structures.find(a);
    if (start == structures.end())
        return 1;
    const auto visit = [&current, b](const auto& entry) {
        if (entry.first == b)
            return false;
        for (auto& [id, point] : current.m_Points)
            AppendPosition(point, entry.second);
        return true;
    };
    if (a < b) {
        for (auto it = start; it != structures.end(); ++it) {
            if (!visit(*it))
                break;
        }
    } else {
        // A reverse iterator refers to the element before its base, so the base must be one past a
        // for the walk to begin at a itself. With keys 0, 2, 3, 5, going from 5 to 0 visits 5, 3,
        // 2. When a equals b this branch stops on its first entry.
        for (auto it = std::make_reverse_iterator(std::next(start)); it != structures.rend(); ++it) {
            if (!visit(*it))
                break;
        }
    }
    return 1;
}

int CCalcDisplacements::CalcFromReference(const objectdata& reference, objectdata& current) const
{
    for (auto& [id, point] : current.m_Points) {
        const ZPoint* there = reference.FindPoint(id);
        if (!there)
            continue;
        point.m_PathX.assign(1, static_cast<double>(there->m_X));
        point.m_PathY.assign(1, static_cast<double>(there->m_Y));
    }
    return 1;
}

} // namespace review
