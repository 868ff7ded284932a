/*
 * Runs the three stages of an import in order: read the file, plan its notation, write the
 * workbook. The plan joins the last two stages, and it is also what the caller gets back. A throw
 * from reading or planning leaves before the write stage begins.
 */
#include "import/midi_import.h"

#include "import/score_workbook.h"
#include "import/smf_reader.h"

namespace sorvane::import {

ImportPlan import_midi_file(const std::filesystem::path& source, const files::WriteTarget& target,
                            const score::RowMap& row_map, const std::string& sheet,
                            const ImportOptions& options,
                            const std::function<void(const text::Words& warning)>& warn) {
    const SmfFile file = read_smf_file(source);
    // Passed on before planning starts, so the caller has them even when plan_import throws.
    for (const text::Words& irregular : file.irregularities) {
        warn(irregular);
    }
    ImportPlan plan = plan_import(file, options);
    for (const text::Words& warning : plan.warnings) {
        warn(warning);
    }
    // The file being read is never the one written.
    files::WriteTarget written = target;
    written.keep.push_back(source);
    write_score_workbook(plan, row_map, sheet, written);
    return plan;
}

}  // namespace sorvane::import
