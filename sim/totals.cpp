// The run's configuration, its rule keys, its shards and the exact sums of its totals.
#include <sstream>

#include "sim/sim.h"

namespace velmora::sim {
namespace {

// The builtin stores the wrapped sum even when it reports overflow, so after a false return `into`
// is spoilt; callers must add into a copy they can throw away. Negative amounts can overflow
// downwards too.
bool add_to(std::int64_t& into, std::int64_t v) {
    return !__builtin_add_overflow(into, v, &into);
}

} // namespace

// Seed and shoe count are part of equality, so two runs that differ only in seed compare unequal.
// A field added to Config has to be added here by hand.
bool Config::operator==(const Config& o) const {
    for (const KeyInfo& k : kKeys)
        if (rules[k.key] != o.rules[k.key]) return false;
    return seats == o.seats && seat == o.seat && pen == o.pen && burn_shown == o.burn_shown &&
           flat == o.flat && max_bet == o.max_bet && bankroll == o.bankroll && trip == o.trip &&
           seed == o.seed && shoes == o.shoes;
}

std::string rule_keys(const velmora::Config& rules) {
    std::string out;
    for (const KeyInfo& k : kKeys)
        if (rules[k.key]) {
            if (!out.empty()) out += ',';
            out += k.name;
        }
    return out;
}

// Everything is read into a fresh Config and assigned only at the end, so an error leaves the
// caller's rules as they were. An empty list succeeds, with every switch off and the groups at
// their defaults.
std::optional<std::string> read_rule_keys(const std::string& list, velmora::Config& rules) {
    velmora::Config read;
    for (const KeyInfo& k : kKeys)
        if (k.group == Group::Switch) read.set(k.key, false);
    // Indexed by the group's number, which must therefore stay below 6.
    bool named[6] = {};
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        const auto key = key_named(name);
        if (!key) return "unknown rule key '" + name + "'";
        const KeyInfo& k = info(*key);
        bool& seen = named[static_cast<std::size_t>(k.group)];
        if (k.group != Group::Switch) {
            // Naming a key again passes while it is still on; a different key of a group already
            // named is refused.
            if (seen && !read[*key]) return "two rule keys of one group in '" + list + "'";
            seen = true;
            read.select(*key);
        } else {
            read.set(*key, true);
        }
    }
    // getline yields no empty field after a final comma, so the loop alone would accept "a,".
    if (!list.empty() && list.back() == ',') return "an empty rule key in '" + list + "'";
    rules = read;
    return std::nullopt;
}

std::optional<Range> shard(std::uint64_t shoes, std::uint64_t index, std::uint64_t count) {
    __extension__ typedef unsigned __int128 u128;
    // The product is taken in 128 bits because index x shoes can pass 64. Each shard ends where
    // the next begins: 10 shoes in 3 shards give 0-2, 3-5 and 6-9. The count must not be 0.
    const auto first = static_cast<std::uint64_t>(static_cast<u128>(index) * shoes / count);
    const auto end = static_cast<std::uint64_t>(static_cast<u128>(index + 1) * shoes / count);
    // With more shards than shoes some are empty: 2 shoes in 3 shards leave shard 0 with none.
    if (end <= first) return std::nullopt;
    return Range{first, end - 1};
}

bool Totals::add(const Totals& o) {
    // The sums go into a copy, since a failure partway would leave some totals added and others
    // not.
    Totals sum = *this;
    bool ok = add_to(sum.rounds, o.rounds) && add_to(sum.hands, o.hands) &&
              add_to(sum.abandoned, o.abandoned) && add_to(sum.bet, o.bet) &&
              add_to(sum.won, o.won) && add_to(sum.won_squared, o.won_squared) &&
              add_to(sum.batches, o.batches) &&
              add_to(sum.batch_won_squared, o.batch_won_squared) &&
              add_to(sum.batch_won_rounds, o.batch_won_rounds) &&
              add_to(sum.batch_rounds_squared, o.batch_rounds_squared);
    Outcomes& a = sum.outcomes;
    const Outcomes& b = o.outcomes;
    ok = ok && add_to(a.wins, b.wins) && add_to(a.losses, b.losses) && add_to(a.pushes, b.pushes) &&
         add_to(a.blackjacks, b.blackjacks) && add_to(a.busts, b.busts) &&
         add_to(a.surrenders, b.surrenders) && add_to(a.doubles, b.doubles) &&
         add_to(a.splits, b.splits) && add_to(a.insurances_taken, b.insurances_taken) &&
         add_to(a.insurances_won, b.insurances_won) &&
         add_to(a.dealer_blackjacks, b.dealer_blackjacks);
    for (std::size_t i = 0; i < kBuckets && ok; ++i)
        ok = add_to(sum.by_true_count[i].rounds, o.by_true_count[i].rounds) &&
             add_to(sum.by_true_count[i].bet, o.by_true_count[i].bet) &&
             add_to(sum.by_true_count[i].won, o.by_true_count[i].won);
    if (ok) *this = sum;
    return ok;
}

} // namespace velmora::sim
