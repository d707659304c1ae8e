/*
 * Asks the test's collection for the phase name when it is a biaxial one; another kind of
 * collection, or none, falls through to the general phase words.
 */
#include "quenmark/core/test_phase_names.h"

#include "collections/collect_veltrane_biaxial.h"
#include "quenmark/core/stored_test.h"
#include "review/phase_timing_record.h"

namespace quenmark {

std::string TestPhaseName(const StoredTest& test, int code)
{
    if (const auto* biaxial = dynamic_cast<const orbisk::CollectVeltraneBiaxial*>(test.GetCollection()))
        return biaxial->GetPhaseName(code);
    return std::string(review::PhaseWord(code));
}

} // namespace quenmark
