/*
 * Builds the stand pass's loop with 16-byte vectors, two doubles each, and sizes its work space.
 */
#include "analysis/stand_kernel.h"

namespace velmora::analysis::detail {
namespace {
constexpr std::size_t kVecBytes = 16;
#include "analysis/stand_kernel.inc"
} // namespace

std::size_t stand_work(const StandTables& t, std::size_t slots) {
    // Each table has kLanes doubles per entry; the last term is spare room for aligning the start.
    return (kKernelRanks + t.factor_count + t.sizes + t.classes * slots + 2 * t.places * slots) *
               kLanes +
           kLine / sizeof(double);
}

void stand_kernel(const StandTables& t, const int* count, const int* left, std::size_t lanes,
                  const std::uint8_t* slot, std::size_t slots, double* out, double* work) {
    run_slots(t, count, left, lanes, slot, slots, out, work);
}

} // namespace velmora::analysis::detail
