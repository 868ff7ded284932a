/*
 * Reads the text of a sheet's navigation cells and tells the walk whether to go on, jump or
 * finish. The hooks share one RunState: the column start hook records the repeat start and the
 * segno, the measure end hook jumps back to them and keeps the lap and repeat counts, and the
 * measure entry hook uses the lap to choose an ending. Fine and Coda depend on the flags a D.S. or
 * D.C. leaves there, so the hooks must see the measures in playing order.
 */
#include "performance/navigation_marks.h"

#include <algorithm>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "text/unicode_text.h"
#include "xlsx/worksheet.h"

namespace sorvane::performance {

namespace {

// Marks are matched on upper-cased text, with full Unicode case mapping (a written
// "ﬁne" ligature reads as FINE, as a musician would expect).
std::string to_upper(std::string_view text) {
    // Pure ASCII text is mapped byte by byte and never passes through ICU; one byte of 0x80 or
    // more sends the whole text the longer way.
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
    // The root locale keeps the mapping independent of the user's language; under Turkish rules
    // the "i" of "fine" would become a dotted capital and no longer match FINE.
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

// The hooks ask this before they read a mark, since a section without a navigation row has no row
// number to look up.
bool current_section_has_marks(const MarkContext& context) {
    return context.sects_info[context.state.s_idx].has_nav_row();
}

bool is_ending_mark(std::string_view upper) {
    // FINE shares its first letter with the endings and must not be taken for one. An "F" without
    // digits still counts as an ending, one that lists no lap.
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
        // Only the section the search starts in begins at the given column; later ones are scanned
        // from column 1. A start beyond the last scanned column just moves the search to the next
        // section.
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

std::optional<SectionPosition> find_coda(const MarkContext& context) {
    return coda_measure(context.ws, context.sects_info);
}

// D.S. and D.C. start the piece's laps and repeats afresh.
void restart_laps(RunState& state) {
    state.global_lap = 1;
    // Forgetting the counts lets each repeat end jump once more after the return, and lap 1 makes
    // the first endings apply again.
    state.jump_counts.clear();
}

// D.S. goes back to the segno, or ends the run when the piece has none.
MarkOutcome dal_segno(RunState& state) {
    // Tested before the state is touched, so a run that ends here keeps its laps and flags as they
    // were.
    if (!state.ds_target) {
        return MarkOutcome::finish();
    }
    restart_laps(state);
    state.ds_happened = true;
    return MarkOutcome::jump(*state.ds_target, true);
}

}  // namespace

bool marks_dal_segno(std::string_view text) {
    return is_dal_segno(to_upper(text));
}
bool marks_da_capo(std::string_view text) {
    return is_da_capo(to_upper(text));
}
// The segno and repeat signs have no letter case, so their readers search the text as written.
bool marks_segno(std::string_view text) {
    return contains(text, "$");
}
bool marks_repeat_end(std::string_view text) {
    return contains(text, ":|");
}
bool marks_coda(std::string_view text) {
    return contains(to_upper(text), "CODA");
}

std::vector<std::int64_t> ending_laps(std::string_view text) {
    const std::string upper = to_upper(text);
    // ending_numbers finds an "F" anywhere in a text, so "CODA F2" would give 2; the check on the
    // first letter makes such a text give no laps.
    return is_ending_mark(upper) ? ending_numbers(upper) : std::vector<std::int64_t>{};
}

std::optional<SectionPosition> coda_measure(const xlsx::Worksheet& ws,
                                            const std::vector<score::Section>& sects_info) {
    for (std::size_t section = 0; section < sects_info.size(); ++section) {
        const score::Section& rows = sects_info[section];
        if (!rows.has_nav_row()) {
            continue;
        }
        for (std::int64_t column = 1; column <= score::LAST_SCANNED_COLUMN; ++column) {
            // Only a column that holds a measure number can match, so a CODA written later in a
            // measure is passed over and the jump lands on a measure's start.
            if (score::measure_number(ws.cell(rows.msr_row, column)) &&
                marks_coda(ws.cell_text(rows.nav_row, column))) {
                return SectionPosition{section, column};
            }
        }
    }
    return std::nullopt;
}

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
            // The limit leaves room for one more digit of up to 9 without overflow. Once passed,
            // the flag stays set, and the remaining digits are still consumed so that they belong
            // to the same number.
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
        // Steps back by one because the loop adds one: in "F1F2" the first number ends at 2, so
        // the next look is at index 2, the second "F".
        at = end - 1;
    }
    return numbers;
}

MarkOutcome measure_entry_hook(MarkContext& context) {
    if (!current_section_has_marks(context)) {
        return MarkOutcome::go_on();
    }
    RunState& state = context.state;
    const std::string upper = upper_mark_text(context, state.s_idx, context.walk.c_col);
    // On lap 2 a measure marked "F1" is skipped and the search looks for a later one that lists 2;
    // a measure marked "F1F2" is played on both laps.
    if (!is_ending_mark(upper) || lists_lap(upper, state.global_lap)) {
        return MarkOutcome::go_on();
    }
    // Starts just past the current measure, so an ending is only ever sought forward.
    const auto target = find_ending(context, {state.s_idx, context.walk.c_col + state.current_m_w},
                                    state.global_lap);
    if (!target) {
        return MarkOutcome::finish();
    }
    // The jump is made before the start measure too, so that the walk keeps its path; only the
    // line for the log is left out.
    if (context.walk.cur_msr >= context.start_msr) {
        const auto& target_section = context.sects_info[target->section];
        context.notices.push_back(
            {WalkNotice::Kind::lap, state.global_lap,
             "Lap " + std::to_string(state.global_lap) + ": " + upper + " -> " +
                 upper_mark_text(context, target->section, target->column) + " (M:" +
                 std::string(context.ws.cell_text(target_section.msr_row, target->column)) + ")"});
    }
    return MarkOutcome::jump(*target, false);
}

void column_start_hook(MarkContext& context) {
    if (!current_section_has_marks(context)) {
        return;
    }
    const std::string_view text = mark_text(context, context.state.s_idx, context.walk.col);
    // Holds the measure's column rather than the current one, so a jump back lands on the
    // measure's start even if "|:" stands further in. A later repeat start replaces this target.
    const SectionPosition here{context.state.s_idx, context.walk.c_col};
    if (contains(text, "|:")) {
        context.state.rep_target = here;
    }
    if (context.walk.sub == 0 && marks_segno(text)) {
        context.state.ds_target = here;
    }
}

MarkOutcome column_end_hook(const MarkContext& context) {
    if (!current_section_has_marks(context)) {
        return MarkOutcome::go_on();
    }
    const RunState& state = context.state;
    // Before a D.S. or D.C. has been taken, Fine is passed over and the music plays on.
    if ((state.dc_happened || state.ds_happened) &&
        contains(upper_mark_text(context, state.s_idx, context.walk.col), "FINE")) {
        return MarkOutcome::finish();
    }
    return MarkOutcome::go_on();
}

MarkOutcome measure_end_hook(MarkContext& context) {
    if (!current_section_has_marks(context)) {
        return MarkOutcome::go_on();
    }
    RunState& state = context.state;
    const std::string upper = upper_mark_text(context, state.s_idx, context.walk.col);
    if (marks_repeat_end(upper)) {
        // Keyed by section and measure, so each repeat end has its own count, zero when first met.
        // It jumps once; on the next arrival the checks below get their turn.
        int& count = state.jump_counts[{state.s_idx, context.walk.c_col}];
        if (count < 1) {
            count += 1;
            state.global_lap += 1;
            return MarkOutcome::jump(state.rep_target, true);
        }
    }
    const bool coda_applies = state.dc_happened || state.ds_happened || state.global_lap > 1;
    // Comes before D.S. and D.C. so that a cell such as "D.S. al Coda" can serve twice: on lap 1
    // it goes back to the segno, and on the return ds_happened is set and it leads to the coda.
    if (coda_applies && contains(upper, "CODA")) {
        const auto target = find_coda(context);
        return target ? MarkOutcome::jump(*target, false) : MarkOutcome::finish();
    }
    if (is_dal_segno(upper)) {
        return dal_segno(state);
    }
    if (is_da_capo(upper)) {
        restart_laps(state);
        state.dc_happened = true;
        // The first column of the first section is the start of the sheet, whatever measure the
        // run began at.
        return MarkOutcome::jump(SectionPosition{0, 1}, true);
    }
    return MarkOutcome::go_on();
}

}  // namespace sorvane::performance
