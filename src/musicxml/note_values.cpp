#include "musicxml/note_values.h"

#include <array>
#include <bit>
#include <cmath>
#include <numeric>

namespace sorvane::musicxml {

namespace {

// Steps are read from a spreadsheet cell as a decimal fraction of a whole note; any
// written note value is a fraction with a small denominator.
constexpr std::int64_t LARGEST_DENOMINATOR = 4096;
constexpr double LONGEST_STEP = 64.0;  // whole notes
constexpr double QUARTER = 0.25;

struct Fraction {
    std::int64_t num = 1;
    std::int64_t den = 4;
};

Fraction as_fraction(double ratio) {
    for (std::int64_t den = 1; den <= LARGEST_DENOMINATOR; ++den) {
        const double scaled = ratio * static_cast<double>(den);
        const auto num = static_cast<std::int64_t>(std::llround(scaled));
        if (num > 0 &&
            std::abs(scaled - static_cast<double>(num)) <= 1e-9 * static_cast<double>(den)) {
            return {num, den};
        }
    }
    const auto num =
        std::max<std::int64_t>(1, std::llround(ratio * static_cast<double>(LARGEST_DENOMINATOR)));
    const std::int64_t common = std::gcd(num, LARGEST_DENOMINATOR);
    return {num / common, LARGEST_DENOMINATOR / common};
}

// A plain note value: its name and how many of it make a quarter note's `divisions`
// (a half is 2 quarters, written as multiplier 2, divisor 1).
struct PlainValue {
    std::string_view type;
    std::int64_t quarters_times;
    std::int64_t quarters_divided;
};

constexpr std::array<PlainValue, 10> PLAIN_VALUES{{
    {"breve", 8, 1},
    {"whole", 4, 1},
    {"half", 2, 1},
    {"quarter", 1, 1},
    {"eighth", 1, 2},
    {"16th", 1, 4},
    {"32nd", 1, 8},
    {"64th", 1, 16},
    {"128th", 1, 32},
    {"256th", 1, 64},
}};

// A value as the grid can write it: its written length in display ticks (a tuplet's notes
// are written longer than they sound), the length an undotted value needs to begin on,
// and the ticks it sounds.
struct Candidate {
    NotatedValue value;
    std::int64_t scaled_length = 0;  // display ticks × normal
    std::int64_t scaled_align = 0;
};

std::vector<Candidate> candidates(const StepGrid& grid) {
    std::vector<Candidate> found;
    for (const PlainValue& plain : PLAIN_VALUES) {
        const std::int64_t written = grid.divisions * plain.quarters_times;
        if (written % plain.quarters_divided != 0) {
            continue;
        }
        const std::int64_t display = written / plain.quarters_divided;
        // Dotted first: at the same place it is the longer of the two.
        for (const int dots : {1, 0}) {
            if (dots == 1 && display % 2 != 0) {
                continue;
            }
            const std::int64_t length = dots == 1 ? display + display / 2 : display;
            const std::int64_t scaled = length * grid.normal;
            if (scaled % grid.actual != 0) {
                continue;  // it would not sound a whole number of ticks
            }
            const std::int64_t align = (dots == 1 ? 2 * display : display) * grid.normal;
            found.push_back({{plain.type, dots, scaled / grid.actual}, scaled, align});
        }
    }
    return found;
}

}  // namespace

StepGrid step_grid(double step_ratio) {
    if (!(step_ratio > 0.0) || step_ratio > LONGEST_STEP) {
        step_ratio = QUARTER;
    }
    const Fraction step = as_fraction(step_ratio);
    // One step in quarter notes, a / b.
    const std::int64_t common = std::gcd(4 * step.num, step.den);
    const std::int64_t a = 4 * step.num / common;
    const std::int64_t b = step.den / common;
    const std::int64_t two_part = b & -b;
    const std::int64_t odd_part = b / two_part;
    StepGrid grid;
    // Room for a sixty-fourth of a quarter note of the tuplet, and whole ticks per step.
    grid.divisions = odd_part * std::lcm(two_part, std::int64_t{16});
    grid.step_ticks = a * grid.divisions / b;
    if (odd_part > 1) {
        grid.actual = odd_part;
        grid.normal =
            static_cast<std::int64_t>(std::bit_floor(static_cast<std::uint64_t>(odd_part)));
    }
    return grid;
}

std::vector<NotatedValue> notated_values(std::int64_t offset, std::int64_t ticks,
                                         const StepGrid& grid) {
    const std::vector<Candidate> choices = candidates(grid);
    std::vector<NotatedValue> values;
    while (ticks > 0) {
        const Candidate* chosen = nullptr;
        for (const Candidate& candidate : choices) {
            if (candidate.value.ticks <= ticks &&
                (offset * grid.actual) % candidate.scaled_align == 0) {
                chosen = &candidate;
                break;
            }
        }
        if (chosen == nullptr) {
            // Off every value's place: the longest that fits, wherever it begins.
            for (const Candidate& candidate : choices) {
                if (candidate.value.ticks <= ticks) {
                    chosen = &candidate;
                    break;
                }
            }
        }
        if (chosen == nullptr) {
            // Shorter than any value the grid writes: the shortest, sounding what is left.
            NotatedValue rest =
                choices.empty() ? NotatedValue{"256th", 0, ticks} : choices.back().value;
            rest.ticks = ticks;
            values.push_back(rest);
            break;
        }
        values.push_back(chosen->value);
        offset += chosen->value.ticks;
        ticks -= chosen->value.ticks;
    }
    return values;
}

TimeSignature time_signature(std::int64_t ticks, const StepGrid& grid) {
    for (const std::int64_t beat_type : {4, 8, 16, 32, 64}) {
        if ((ticks * beat_type) % (4 * grid.divisions) == 0) {
            return {std::max<std::int64_t>(1, ticks * beat_type / (4 * grid.divisions)), beat_type};
        }
    }
    const std::int64_t quarters = (ticks + grid.divisions / 2) / grid.divisions;
    return {std::max<std::int64_t>(1, quarters), 4};
}

}  // namespace sorvane::musicxml
