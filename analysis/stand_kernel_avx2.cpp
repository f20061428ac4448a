// Built with -mavx2 (and without fused multiply-add), called only where the processor has AVX2.
#include "analysis/stand_kernel.h"

namespace velmora::analysis::detail {
namespace {
constexpr std::size_t kVecBytes = 32;
#include "analysis/stand_kernel.inc"
} // namespace

void stand_kernel_avx2(const StandTables& t, const int* count, const int* left, std::size_t lanes,
                       const std::uint8_t* slot, std::size_t slots, double* out, double* work) {
    run_slots(t, count, left, lanes, slot, slots, out, work);
}

} // namespace velmora::analysis::detail
