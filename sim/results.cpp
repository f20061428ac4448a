// The figures of a run, worked out from its exact totals and nothing else, so that any split of
// the same shoes over threads and machines gives the same figures.
#include <cmath>

#include "sim/sim.h"

namespace velmora::sim {
namespace {

// The standard normal distribution function, and its logarithm far out in the lower tail, where
// the function itself is below the smallest double.
double phi(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}
double log_phi(double x) {
    const double p = phi(x);
    if (p > 0) return std::log(p);
    return -x * x / 2 - std::log(-x) - 0.5 * std::log(2 * std::acos(-1.0));
}

} // namespace

Results results(const Totals& t, const Config& config) {
    Results r;
    r.rounds = t.rounds;
    r.hands = t.hands;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        const Totals::Bucket& b = t.by_true_count[i];
        if (b.rounds == 0) continue;
        Results::Bucket out;
        out.true_count = kTrueCountLow + static_cast<int>(i);
        out.rounds = b.rounds;
        out.share = static_cast<double>(b.rounds) / static_cast<double>(t.rounds);
        out.avg_bet = static_cast<double>(b.bet) / 2 / static_cast<double>(b.rounds);
        if (b.bet > 0) out.win_rate = static_cast<double>(b.won) / static_cast<double>(b.bet);
        r.by_true_count.push_back(out);
    }
    if (t.rounds == 0) return r;

    // Money is kept in half units: the figures are in units.
    const long double n = static_cast<long double>(t.rounds);
    const long double won = static_cast<long double>(t.won) / 2;
    const long double mean = won / n;
    r.avg_bet = static_cast<double>(static_cast<long double>(t.bet) / 2 / n);
    r.ev_round = static_cast<double>(mean);
    r.ev_100 = 100 * r.ev_round;
    if (t.bet > 0) r.win_rate = static_cast<double>(static_cast<long double>(t.won) / t.bet);
    if (t.rounds > 1) {
        const long double squares = static_cast<long double>(t.won_squared) / 4;
        const long double variance = (squares - won * mean) / (n - 1);
        r.sd_round = static_cast<double>(std::sqrt(variance > 0 ? variance : 0));
    }
    r.sd_100 = 10 * r.sd_round;

    // Batch means, a shoe a batch, for the ratio won / rounds (the delta method): the variance of
    // the mean is k/(k-1) x sum over shoes of (won_k - mean x rounds_k)^2, over rounds^2.
    if (t.batches > 1) {
        const long double k = static_cast<long double>(t.batches);
        const long double m = static_cast<long double>(t.won) / n; // half units a round
        const long double spread = static_cast<long double>(t.batch_won_squared) -
                                   2 * m * static_cast<long double>(t.batch_won_rounds) +
                                   m * m * static_cast<long double>(t.batch_rounds_squared);
        const long double variance = k / (k - 1) * (spread > 0 ? spread : 0) / (n * n) / 4;
        const double se = static_cast<double>(std::sqrt(variance));
        r.ci95 = std::array<double, 2>{r.ev_round - 1.96 * se, r.ev_round + 1.96 * se};
    }

    const double ev = r.ev_round, sd = r.sd_round;
    if (ev > 0 && sd > 0) {
        r.n0 = (sd / ev) * (sd / ev);
        r.di = 1000 * ev / sd;
        r.score = *r.di * *r.di;
    }
    if (config.bankroll && sd > 0) {
        const double b = *config.bankroll;
        const double exponent = -2 * ev * b / (sd * sd);
        r.ror = ev <= 0 ? 1.0 : std::exp(exponent);
        if (config.trip) {
            // Ruin within the trip: the drifting walk's first passage below -B within R rounds.
            const double rounds = static_cast<double>(*config.trip);
            const double spread = sd * std::sqrt(rounds);
            const double p = phi((-b - rounds * ev) / spread) +
                             std::exp(exponent + log_phi((-b + rounds * ev) / spread));
            r.trip_ror = p < 1 ? p : 1.0;
        }
    }
    return r;
}

} // namespace velmora::sim
