// The core module of the page (sorvane-core.mjs): the very core sorvane-play runs, called
// from JavaScript. Each entry point says a failure as a JavaScript Error in the words
// sorvane-play would use, and hands back copies, never views onto the module's memory.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sstream>
#include <string>

#include "check/finding.h"
#include "check/sheet_checker.h"
#include "diagnostics/outcome_lines.h"
#include "export/capture_performance.h"
#include "export/midi_file_writer.h"
#include "js_settings.h"
#include "js_values.h"
#include "midi/instruments.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "piece_roll_values.h"
#include "score/row_map_file.h"
#include "texts/interface_texts.h"
#include "web_run.h"
#include "workbook_handles.h"
#include "xlsx/workbook.h"

namespace sorvane::web {

namespace {

using emscripten::val;

val texts(const std::string& lang) {
    return guarded([&] {
        checked_language(lang);
        val table = val::object();
        for (const std::string_view key : texts::text_keys()) {
            table.set(std::string(key), std::string(texts::text_for(lang, key)));
        }
        return table;
    });
}

val instruments(const std::string& lang) {
    return guarded([&] { return string_array(midi::inst_data(checked_language(lang))); });
}

// The row map and the lines the desktop logs on reading it at start-up.
val loadRowMap(const std::string& text, const std::string& lang) {
    return guarded([&] {
        score::RowMapReading reading = score::read_row_map_text(text);
        val result = val::object();
        result.set("lines", string_array(diagnostics::row_map_lines(
                                reading, true, texts::lookup_in(checked_language(lang)))));
        result.set("rowMap", RowMap{std::move(reading.maps.offsets)});
        return result;
    });
}

Workbook openWorkbook(const val& bytes) {
    return guarded([&] { return Workbook(xlsx::Workbook::open_memory(bytes_from(bytes))); });
}

// The findings of one sheet, as sorvane-play --check WORKBOOK SHEET prints them.
std::string checkSheet(const Workbook& workbook, const RowMap& row_map, const std::string& sheet,
                       const std::string& lang) {
    return guarded([&] {
        const auto findings =
            check::check_sheet(*workbook.sheet(sheet), row_map.offsets, checked_language(lang));
        std::ostringstream out;
        check::write_finding_lines(out, findings);
        return out.str();
    });
}

// The Standard MIDI File sorvane-play --export-midi writes; a run that fails throws its
// "Error: " line's words.
val exportMidi(const Workbook& workbook, const RowMap& row_map, const std::string& sheet,
               const val& settings, const std::string& lang) {
    return guarded([&] {
        const auto worksheet = workbook.sheet(sheet);
        performance::UnreadRunHost host;
        performance::RunControl control;
        const auto captured = exporting::capture_performance(
            *worksheet, row_map.offsets, settings_from(settings, checked_language(lang)), host,
            control);
        if (captured.failure) {
            throw std::runtime_error(captured.failure_place.empty()
                                         ? *captured.failure
                                         : *captured.failure + " (" + captured.failure_place + ")");
        }
        std::ostringstream file;
        exporting::write_midi_file(file, captured.messages, captured.length,
                                   captured.quarter_seconds);
        return uint8_array(file.str());
    });
}

}  // namespace

EMSCRIPTEN_BINDINGS(sorvane_core) {
    emscripten::class_<Workbook>("Workbook").function("sheetNames", &Workbook::sheetNames);
    emscripten::class_<RowMap>("RowMap");
    emscripten::function("texts", &texts);
    emscripten::function("instruments", &instruments);
    emscripten::function("loadRowMap", &loadRowMap);
    emscripten::function("openWorkbook", &openWorkbook);
    emscripten::function("checkSheet", &checkSheet);
    emscripten::function("exportMidi", &exportMidi);
    emscripten::function("pieceRoll", &pieceRoll);
    emscripten::function("pieceLength", &pieceLength);
    emscripten::class_<Run>("Run")
        .constructor(&make_run, emscripten::allow_raw_pointers())
        .function("advance", &Run::advance)
        .function("pause", &Run::pause)
        .function("resume", &Run::resume)
        .function("stop", &Run::stop)
        .function("setSpeed", &Run::set_speed)
        .function("setMuted", &Run::set_muted)
        .function("outcome", &Run::outcome);
}

}  // namespace sorvane::web
