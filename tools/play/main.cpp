// sorvane-play: plays one sheet through the very run the program uses, without a window.
// Standard output gets every line the run logs; with --trace every MIDI message sent is
// written to a file, stamped with the time since the run began; --notes lists the notes the
// run would strike instead. Ctrl+C, SIGTERM and --max-columns stop the run as Stop does.
// --check tells what in a sheet will not play as written, and --export-midi,
// --export-audio and --export-musicxml write the performance to a file, instead of playing
// it.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/failure_report.h"
#include "diagnostics/outcome_lines.h"
#include "export_command.h"
#include "locations/data_locations.h"
#include "midi/instruments.h"
#include "midi/midi_output.h"
#include "note_listing.h"
#include "performance/clock.h"
#include "performance/performance_run.h"
#include "performance/run_control.h"
#include "performance/run_host.h"
#include "performance/score_walk.h"
#include "performance/thread_priority.h"
#include "play_options.h"
#include "play_outputs.h"
#include "score/row_map_file.h"
#include "sheet_check.h"
#include "signal_stop.h"
#include "texts/interface_texts.h"
#include "tool_row_map.h"
#include "trace_port.h"
#include "xlsx/workbook.h"

namespace {

using namespace sorvane;

constexpr int usage_failure = 2;
constexpr int run_failure = 3;

class StdoutHost final : public performance::RunHost {
  public:
    StdoutHost(std::string lang, performance::RunControl& control,
               std::optional<std::int64_t> max_columns)
        : lang_(std::move(lang)), control_(control), columns_left_(max_columns) {}
    void log(std::string line) override { std::cout << line << '\n'; }
    // A run reports each played column here first, so the last column allowed still plays
    // whole before the stop ends the walk.
    void position(const performance::RunPosition& /*where*/) override {
        if (columns_left_ && --*columns_left_ == 0) {
            control_.request_stop();
        }
    }
    std::string text(std::string_view key) override {
        return std::string(texts::text_for(lang_, key));
    }
    void report_failure(std::string_view reason, std::string_view where) override {
        failed_ = true;
        diagnostics::write_failure_report(reason, where);
    }
    // Whether the run ended with "Error: ".
    bool failed() const { return failed_; }

  private:
    std::string lang_;
    performance::RunControl& control_;
    std::optional<std::int64_t> columns_left_;
    bool failed_ = false;
};

// Reads the row map as the program does at start-up, reporting its outcome on standard
// error.
score::RowMap load_row_map(const tools::PlayOptions& options) {
    return tools::load_tool_row_map(options.conf, options.lang);
}

std::unique_ptr<performance::Clock> make_clock(const tools::PlayOptions& options) {
    const std::string kind = options.clock.value_or("virtual");
    if (kind == "real") {
        return std::make_unique<performance::SteadyClock>();
    }
    return std::make_unique<performance::VirtualClock>();
}

// A loop end the run never reaches would be told only once the piece is over: it is
// refused before anything plays. A sheet the walk fails on is left to the run to report.
void check_loop_end(const xlsx::Worksheet& sheet, const score::RowMap& row_map,
                    const tools::PlayOptions& options) {
    const auto& loop_to = options.settings.practice.loop_to;
    if (!loop_to) {
        return;
    }
    performance::RunSettings once = options.settings;
    once.practice.loop_to.reset();
    try {
        const auto walk = performance::walk_once(sheet, row_map, once);
        while (walk && walk->advance()) {
            if (walk->step().where.measure == *loop_to) {
                return;
            }
        }
    } catch (const std::exception&) {
        return;
    }
    throw std::invalid_argument("--loop-to " + std::to_string(*loop_to) + ": a run from measure " +
                                std::to_string(options.settings.start_msr) +
                                " never reaches measure " + std::to_string(*loop_to));
}

// Writes the sheet's performance to a file instead of playing it.
int export_sheet(const xlsx::Worksheet& sheet, const score::RowMap& row_map,
                 const tools::PlayOptions& options) {
    performance::RunControl control;
    StdoutHost host(options.lang, control, std::nullopt);
    const tools::SignalStop signal_stop(control);
    const bool written = tools::export_performance(sheet, row_map, options, host, control);
    std::cout.flush();
    if (const int signal = signal_stop.caught()) {
        return tools::exit_status_after(signal);
    }
    return written ? 0 : run_failure;
}

// A port of the built-in synthesizer sounds a little after each message: the run's last
// notes are let ring out before the output closes.
constexpr std::chrono::milliseconds RING_OUT{1500};

int play(const tools::PlayOptions& parsed) {
    if (parsed.list_outputs) {
        for (const std::string& name : tools::PlayOutputs().names()) {
            std::cout << name << '\n';
        }
        return 0;
    }
    if (parsed.check) {
        return tools::check_workbook(parsed, load_row_map(parsed), std::cout);
    }
    tools::PlayOptions options = parsed;
    if (options.settings.inst_name.empty()) {
        options.settings.inst_name = midi::inst_data(options.lang).front();
    }
    const auto row_map = load_row_map(options);
    const auto workbook = xlsx::Workbook::open(options.workbook);
    const auto sheet = workbook->sheet(options.sheet);
    if (!sheet) {
        throw std::invalid_argument(diagnostics::no_sheet_reason(options.workbook, options.sheet));
    }
    check_loop_end(*sheet, row_map, options);

    if (options.file_export) {
        return export_sheet(*sheet, row_map, options);
    }
    if (options.notes) {
        const bool listed = tools::list_notes(*sheet, row_map, options, std::cout);
        std::cout.flush();
        return listed ? 0 : run_failure;
    }
    auto clock = make_clock(options);
    midi::MidiOutput midi_out;
    // PortMidi is started only for a run that asks for an output.
    std::optional<tools::PlayOutputs> outputs;
    std::unique_ptr<midi::MidiPort> port;
    if (options.output) {
        port = outputs.emplace().open(*options.output);
    }
    const bool rings_out = port != nullptr && *options.output == "synth";
    if (options.trace) {
        auto trace = std::make_unique<tools::TracePort>(*options.trace, *clock, clock->now());
        port = port ? std::make_unique<tools::TeePort>(std::move(trace), std::move(port))
                    : std::unique_ptr<midi::MidiPort>(std::move(trace));
    }
    if (port) {
        midi_out.publish(std::move(port));
    }
    performance::RunControl control;
    StdoutHost host(options.lang, control, options.max_columns);
    performance::RunEnvironment environment{host, midi_out, *clock, control, midi_out.is_open()};
    const tools::SignalStop signal_stop(control);
    performance::execute_logic(*sheet, row_map, options.settings, environment);
    std::cout.flush();
    if (rings_out) {
        std::this_thread::sleep_for(RING_OUT);
    }
    if (const int signal = signal_stop.caught()) {
        return tools::exit_status_after(signal);
    }
    // The run kept its time, but nobody heard the rest of it.
    if (const auto reason = outputs ? outputs->lost() : std::nullopt) {
        std::cerr << "Error: the output stopped sounding: " << *reason << '\n';
        return run_failure;
    }
    return host.failed() ? run_failure : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    performance::raise_realtime_limit();
    try {
        const auto options =
            tools::parse_play_options(std::vector<std::string>(argv + 1, argv + argc));
        return play(options);
    } catch (const std::invalid_argument& usage) {
        std::cerr << "Error: " << usage.what() << '\n' << tools::PLAY_USAGE << '\n';
    } catch (const std::exception& failure) {
        std::cerr << "Error: " << failure.what() << '\n';
    }
    return usage_failure;
}
