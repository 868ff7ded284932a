#include "performance/visited_measures.h"

namespace sorvane::performance {

namespace {

// Folds values into one hash. The splitmix64 finaliser spreads every bit, so that two
// different states share a hash only by a chance of about one in 2^64 per pair.
class StateHash {
  public:
    StateHash& add(std::uint64_t value) {
        std::uint64_t z = hash_ + value + 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        hash_ = z ^ (z >> 31);
        return *this;
    }
    StateHash& add(const SectionPosition& at) {
        return add(at.section).add(static_cast<std::uint64_t>(at.column));
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0;
};

std::uint64_t navigation_hash(const RunState& state, std::int64_t c_col) {
    StateHash hash;
    hash.add(state.s_idx).add(static_cast<std::uint64_t>(c_col));
    hash.add(static_cast<std::uint64_t>(state.current_m_w)).add(state.rep_target);
    hash.add(state.ds_target.has_value()).add(state.ds_target.value_or(SectionPosition{}));
    hash.add(state.jump_counts.size());
    for (const auto& [place, count] : state.jump_counts) {
        hash.add(place.first).add(static_cast<std::uint64_t>(place.second));
        hash.add(static_cast<std::uint64_t>(count));
    }
    hash.add(static_cast<std::uint64_t>(state.global_lap));
    return hash.add(state.dc_happened).add(state.ds_happened).value();
}

}  // namespace

bool VisitedMeasures::revisit(const RunState& state, std::int64_t c_col) {
    return !seen_.insert(navigation_hash(state, c_col)).second;
}

}  // namespace sorvane::performance
