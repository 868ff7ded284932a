#include "performance/navigation_marks.h"

#include <algorithm>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "performance/run_host.h"
#include "text/unicode_text.h"
#include "xlsx/worksheet.h"

namespace sorvane::performance {

namespace {

// Marks are matched on upper-cased text, with full Unicode case mapping (a written
// "ﬁne" ligature reads as FINE, as a musician would expect).
std::string to_upper(std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string upper(text);
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        return upper;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string upper;
    unicode.toUTF8String(upper);
    return upper;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string_view mark_text(const MarkContext& context, std::size_t section, std::int64_t column) {
    return context.ws.cell_text(context.sects_info[section].nav_row, column);
}

std::string upper_mark_text(const MarkContext& context, std::size_t section, std::int64_t column) {
    return to_upper(mark_text(context, section, column));
}

bool has_measure_number(const MarkContext& context, std::size_t section, std::int64_t column) {
    return score::measure_number(context.ws.cell(context.sects_info[section].msr_row, column))
        .has_value();
}

bool current_section_has_marks(const MarkContext& context) {
    return context.sects_info[context.state.s_idx].has_nav_row();
}

// Ends the measure with a jump to `target`. A repeat, D.S. or D.C. also marks the
// measure as left by a jump within the walk.
void jump(MarkContext& context, SectionPosition target, bool goes_back) {
    context.state.s_idx = target.section;
    context.state.pending_jump_col = target.column;
    context.state.pending_jump = true;
    if (goes_back) {
        context.state.jumped_in_sect = true;
    }
}

void finish(MarkContext& context) {
    context.walk.finish_all = true;
}

bool is_ending_mark(std::string_view upper) {
    return upper.starts_with("F") && !upper.starts_with("FINE");
}

bool lists_lap(std::string_view upper, std::int64_t lap) {
    const auto numbers = ending_numbers(upper);
    return std::find(numbers.begin(), numbers.end(), lap) != numbers.end();
}

bool is_dal_segno(std::string_view upper) {
    return contains(upper, "DS") || contains(upper, "D.S");
}
bool is_da_capo(std::string_view upper) {
    return contains(upper, "DC") || contains(upper, "D.C");
}

// The first measure of the sheet from `from` on whose ending numbers list the lap.
std::optional<SectionPosition> find_ending(const MarkContext& context, SectionPosition from,
                                           std::int64_t lap) {
    for (std::size_t section = from.section; section < context.sects_info.size(); ++section) {
        const std::int64_t first = section == from.section ? from.column : 1;
        for (std::int64_t column = first; column <= score::LAST_SCANNED_COLUMN; ++column) {
            if (has_measure_number(context, section, column) &&
                lists_lap(upper_mark_text(context, section, column), lap)) {
                return SectionPosition{section, column};
            }
        }
    }
    return std::nullopt;
}

// The first measure of the sheet whose first column carries CODA.
std::optional<SectionPosition> find_coda(const MarkContext& context) {
    for (std::size_t section = 0; section < context.sects_info.size(); ++section) {
        if (!context.sects_info[section].has_nav_row()) {
            continue;
        }
        for (std::int64_t column = 1; column <= score::LAST_SCANNED_COLUMN; ++column) {
            if (has_measure_number(context, section, column) &&
                contains(upper_mark_text(context, section, column), "CODA")) {
                return SectionPosition{section, column};
            }
        }
    }
    return std::nullopt;
}

// D.S. and D.C. start the piece's laps and repeats afresh.
void restart_laps(RunState& state) {
    state.global_lap = 1;
    state.jump_counts.clear();
}

}  // namespace

std::vector<std::int64_t> ending_numbers(std::string_view upper_text) {
    std::vector<std::int64_t> numbers;
    for (std::size_t at = 0; at < upper_text.size(); ++at) {
        if (upper_text[at] != 'F') {
            continue;
        }
        std::size_t end = at + 1;
        std::int64_t value = 0;
        bool any = false;
        bool too_large = false;
        while (const int length = text::digit_length_at(upper_text, end)) {
            const auto digit =
                text::decimal_digit_value(text::decode_utf8(upper_text, end).code_point);
            too_large = too_large || value > (INT64_MAX - 9) / 10;
            if (!too_large)
                value = value * 10 + *digit;
            any = true;
            end += length;
        }
        // A number too long for any lap is kept out; no lap could match it.
        if (any && !too_large) {
            numbers.push_back(value);
        }
        at = end - 1;
    }
    return numbers;
}

void measure_entry_hook(MarkContext& context) {
    if (!current_section_has_marks(context)) {
        return;
    }
    RunState& state = context.state;
    const std::string upper = upper_mark_text(context, state.s_idx, context.walk.c_col);
    if (!is_ending_mark(upper) || lists_lap(upper, state.global_lap)) {
        return;
    }
    const auto target = find_ending(context, {state.s_idx, context.walk.c_col + state.current_m_w},
                                    state.global_lap);
    if (!target) {
        finish(context);
        return;
    }
    if (context.walk.cur_msr >= context.start_msr) {
        const auto& target_section = context.sects_info[target->section];
        context.host.log("Lap " + std::to_string(state.global_lap) + ": " + upper + " -> " +
                         upper_mark_text(context, target->section, target->column) + " (M:" +
                         std::string(context.ws.cell_text(target_section.msr_row, target->column)) +
                         ")");
    }
    jump(context, *target, false);
}

void column_start_hook(MarkContext& context) {
    if (!current_section_has_marks(context)) {
        return;
    }
    const std::string_view text = mark_text(context, context.state.s_idx, context.walk.col);
    const SectionPosition here{context.state.s_idx, context.walk.c_col};
    if (contains(text, "|:")) {
        context.state.rep_target = here;
    }
    if (context.walk.sub == 0 && contains(text, "$")) {
        context.state.ds_target = here;
    }
}

void column_end_hook(MarkContext& context) {
    if (!current_section_has_marks(context)) {
        return;
    }
    const RunState& state = context.state;
    if ((state.dc_happened || state.ds_happened) &&
        contains(upper_mark_text(context, state.s_idx, context.walk.col), "FINE")) {
        finish(context);
    }
}

void measure_end_hook(MarkContext& context) {
    if (!current_section_has_marks(context)) {
        return;
    }
    RunState& state = context.state;
    const std::string upper = upper_mark_text(context, state.s_idx, context.walk.col);

    if (contains(upper, ":|")) {
        int& count = state.jump_counts[{state.s_idx, context.walk.c_col}];
        if (count < 1) {
            count += 1;
            state.global_lap += 1;
            jump(context, state.rep_target, true);
            return;
        }
    }
    const bool coda_applies = state.dc_happened || state.ds_happened || state.global_lap > 1;
    if (coda_applies && contains(upper, "CODA")) {
        if (const auto target = find_coda(context)) {
            jump(context, *target, false);
        } else {
            finish(context);
        }
        return;
    }
    if (is_dal_segno(upper)) {
        if (!state.ds_target) {
            finish(context);
            return;
        }
        restart_laps(state);
        state.ds_happened = true;
        jump(context, *state.ds_target, true);
        return;
    }
    if (is_da_capo(upper)) {
        restart_laps(state);
        state.dc_happened = true;
        jump(context, SectionPosition{0, 1}, true);
    }
}

}  // namespace sorvane::performance
