// The basic strategy expectation of the rules, and the advantage shown from it.
#include "core/shoe.h"

namespace velmora {

void bse(BJ& bj) {
    const Config& r = bj.rules();
    if (r[Key::D4])
        bj.bse_part = -0.54;
    else if (r[Key::D6])
        bj.bse_part = -0.64;
    else if (r[Key::D8])
        bj.bse_part = -0.74;
    // The sum is made in this order; the last digits of the result depend on it.
    bj.bse_val = 0;
    if (r[Key::DD1]) bj.bse_val += 0.2;
    if (r[Key::DD3] || r[Key::DD4]) bj.bse_val -= 0.14;
    if (r[Key::DD4]) bj.bse_val -= 0.14;
    if (r[Key::DD2]) bj.bse_val += 0.19;
    if (r[Key::SA2]) bj.bse_val += 0.14;
    if (r[Key::RS0]) bj.bse_val -= 0.05;
    if (r[Key::DAS]) bj.bse_val += 0.1;
    if (r[Key::Surr]) bj.bse_val += 0.06;
    bj.bse_val = bj.bse_val + bj.bse_part;
}

void show_advantage(BJ& bj) {
    const double t = bj.count.true_count.value();
    if (t == 0) {
        bj.count.advantage = Shown<2>::of(bj.bse_val);
    } else {
        bj.adv_tc = t;
        bj.count.advantage = Shown<2>::of(bj.bse_val + 0.515 * bj.adv_tc);
    }
}

} // namespace velmora
