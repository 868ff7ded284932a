/*
 * Checks the navigation marks of a sheet against a recorded run through it. A scan over the grid's
 * measures keeps flags for the segno and repeat ends met so far, while reachability, endlessness
 * and failure are taken from the run. The section indexes and columns of the grid must match those
 * of the run and the context, because they are used to look things up in both.
 */
#include "check/navigation_checks.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "performance/navigation_marks.h"
#include "xlsx/worksheet.h"

namespace sorvane::check {

namespace {

void report_measure_order(const SheetContext& context, const WalkRecord& run) {
    // Both are needed: the order is the message's value, the first position its cell. Being
    // information, this finding does not count for has_problems.
    if (run.order().empty() || !run.first()) {
        return;
    }
    const performance::RunPosition& first = *run.first();
    const std::int64_t row = context.sections[first.section].msr_row;
    context.findings.add("chk_measure_order", row, first.column, "MSR_N",
                         context.ws.cell_text(row, first.column), {run.order()},
                         Finding::Severity::info);
}

// Marks read in sheet order, as a walk straight through meets them.
class MarkScan {
  public:
    MarkScan(const SheetContext& context, const WalkRecord& run) : context_(context), run_(run) {
        // Looked up once over all sections: unlike a segno, a coda measure may also lie after the
        // mark that needs it.
        has_coda_measure_ = performance::coda_measure(context.ws, context.sections).has_value();
    }

    void measure(const MeasureSlot& slot) {
        const score::Section& section = context_.sections[slot.section];
        if (!section.has_nav_row()) {
            return;
        }
        const std::string_view first = context_.ws.cell_text(section.nav_row, slot.first_col);
        const std::string_view last = context_.ws.cell_text(section.nav_row, slot.last_col);
        // The order of these steps matters: a segno in a measure's first column counts for a dal
        // segno in its last, while a repeat end counts only for the measures after it. Both flags
        // stay set from then on, across sections.
        segno_seen_ = segno_seen_ || performance::marks_segno(first);
        entering(slot, first);
        leaving(slot, last);
        repeat_end_seen_ = repeat_end_seen_ || performance::marks_repeat_end(last);
    }

  private:
    void entering(const MeasureSlot& slot, std::string_view text) {
        const auto laps = performance::ending_laps(text);
        if (laps.empty()) {
            return;
        }
        const std::int64_t row = context_.sections[slot.section].nav_row;
        if (!run_.met(slot.section, slot.first_col)) {
            add("chk_ending_unreached", row, slot.first_col, text);
        }
        // After an ending 1 closed by a repeat end, an ending 2 passes, but another ending with
        // lap 1 is reported, however much later it comes.
        if (repeat_end_seen_ && std::find(laps.begin(), laps.end(), 1) != laps.end()) {
            add("chk_second_repeat_endings", row, slot.first_col, text);
        }
    }

    void leaving(const MeasureSlot& slot, std::string_view text) {
        const std::int64_t row = context_.sections[slot.section].nav_row;
        if (performance::marks_coda(text) && !has_coda_measure_) {
            add("chk_coda_no_measure", row, slot.last_col, text);
        }
        if (performance::marks_dal_segno(text) && !segno_seen_) {
            add("chk_ds_no_segno", row, slot.last_col, text);
        }
    }

    void add(std::string_view key, std::int64_t row, std::int64_t col, std::string_view text) {
        context_.findings.add(key, row, col, context_.nav_row_name(), text);
    }

    const SheetContext& context_;
    const WalkRecord& run_;
    bool has_coda_measure_ = false;
    bool segno_seen_ = false;
    bool repeat_end_seen_ = false;
};

// The walk was cut where it began to repeat: the mark that jumped back ends the last
// column it resolved.
void report_endless(const SheetContext& context, const WalkRecord& run) {
    if (!run.endless || !run.last()) {
        return;
    }
    const performance::RunPosition& last = *run.last();
    const score::Section& section = context.sections[last.section];
    // A section without a navigation row has no such cell to point at, so the finding falls back
    // to the measure row, still under the navigation row's name.
    const std::int64_t row = section.has_nav_row() ? section.nav_row : section.msr_row;
    context.findings.add("chk_endless", row, last.column, context.nav_row_name(),
                         context.ws.cell_text(row, last.column));
}

}  // namespace

void check_navigation(const SheetContext& context, const std::vector<SectionMeasures>& grid,
                      const WalkRecord& run) {
    report_measure_order(context, run);
    MarkScan scan(context, run);
    for (const SectionMeasures& measures : grid) {
        for (const MeasureSlot& slot : measures.slots) {
            scan.measure(slot);
        }
    }
    report_endless(context, run);
    // The failure is a message without a cell, so it is added at the start of the sheet rather
    // than at a measure.
    if (run.failure) {
        context.add_at_start("chk_run_fails", "INF", "", {*run.failure});
    }
}

}  // namespace sorvane::check
