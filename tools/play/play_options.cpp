/*
 * Turns the argument list into a PlayOptions, or throws std::invalid_argument with the text the
 * user will see. One pass fills the fields and checks values singly; rules about combinations wait
 * until the pass is over, so they hold whatever order the options came in. --list-outputs and
 * --check return early, before the demand for both a workbook and a sheet. The order of the later
 * checks matters, because --output rewrites the clock that some of them read.
 */
#include "play_options.h"

#include <charconv>
#include <memory>
#include <stdexcept>

#include "midi/instruments.h"
#include "performance/practice_options.h"
#include "performance/setting_text.h"
#include "performance/voice_mute.h"

namespace sorvane::tools {

namespace {

// Accepts the text only if the whole of it is a number: for "12x" from_chars stops at the x, end
// falls short of the text's end, and the value is refused. Leading spaces, a leading plus and a
// number too large for the type are refused too.
template <typename Number>
Number parse_number(const std::string& option, const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(option + " needs a number, not \"" + text + "\"");
    }
    return value;
}

std::int64_t parse_column_count(const std::string& option, const std::string& text) {
    const auto count = parse_number<std::int64_t>(option, text);
    // The host lowers its counter before comparing it with 0, so a count of 3 goes 2, 1, 0 and
    // stops at the third column. A start of 0 would go to -1 and miss the stop.
    if (count < 1) {
        throw std::invalid_argument(option + " needs a count of 1 or more");
    }
    return count;
}

// A speed of 0 or below would play at the slowest speed without a word: a 55 s piece takes
// 92 minutes.
double positive_speed(const std::string& option, const std::string& text) {
    const double speed = performance::speed_setting(text, option);
    if (speed <= 0.0) {
        throw std::invalid_argument(option + " needs a speed above 0, not \"" + text + "\"");
    }
    return speed;
}

// Reads the text by the rule for --start, then adds a lower bound of 1. Whether the run reaches
// that measure depends on the sheet, so check_loop_end in main.cpp tests it once the workbook is
// open.
std::int64_t loop_end(const std::string& option, const std::string& text) {
    const std::int64_t measure =
        performance::whole_setting(text, performance::WholeSetting::start_msr, option);
    if (measure < 1) {
        throw std::invalid_argument(option + " needs a measure of 1 or more, not \"" + text + "\"");
    }
    return measure;
}

// An instrument is one of the ten of either language, named as the window lists them.
void check_instrument(const PlayOptions& options) {
    const std::string& name = options.settings.inst_name;
    // An empty name passes because play() later fills in the language's first instrument.
    if (name.empty() || midi::instrument_program(name)) {
        return;
    }
    std::string choices;
    // The first choice gets only an opening quote and later ones a comma before it, giving "A",
    // "B". The names come from options.lang, so this check has to run after all arguments are
    // read.
    for (const std::string& choice : midi::inst_data(options.lang)) {
        choices += (choices.empty() ? "\"" : ", \"") + choice + "\"";
    }
    throw std::invalid_argument("--instrument \"" + name +
                                "\" is none of the instruments: " + choices);
}

// No value means that the option is not an export at all, which lets the parser's else-if chain
// move on to the next name.
std::optional<PlayOptions::FileExport::Kind> export_kind(const std::string& option) {
    using Kind = PlayOptions::FileExport::Kind;
    if (option == "--export-midi") {
        return Kind::midi;
    }
    if (option == "--export-audio") {
        return Kind::audio;
    }
    if (option == "--export-musicxml") {
        return Kind::musicxml;
    }
    return std::nullopt;
}

// An export goes through the sheet once on the simulated clock, with nothing to trace or
// stop: the options of a played run have no meaning for it.
void check_export(const PlayOptions& options) {
    if (!options.file_export) {
        return;
    }
    // Tests whether the options were given, not what they say: even --clock virtual is refused,
    // though it names the default.
    if (options.trace || options.clock || options.max_columns) {
        throw std::invalid_argument("an export goes without --trace, --clock and --max-columns");
    }
}

// The note list is the whole run's notes, on its own simulated clock: nothing to trace,
// stop or write besides.
void check_notes(const PlayOptions& options) {
    if (options.notes &&
        (options.trace || options.clock || options.max_columns || options.file_export)) {
        throw std::invalid_argument(
            "--notes goes without --trace, --clock, --max-columns and the exports");
    }
}

// An output plays in real time: the simulated clock, a file instead of the run, or a check
// have no use for one.
void check_output(const PlayOptions& options) {
    if (!options.output) {
        return;
    }
    if (options.check || options.notes || options.file_export) {
        throw std::invalid_argument("--output goes without --check, --notes and the exports");
    }
    // A clock that was not given counts as real here, so only an explicit --clock virtual is
    // refused. The parser sets the clock to real after this check; doing so before would hide that
    // conflict.
    if (options.clock.value_or("real") != "real") {
        throw std::invalid_argument("--output plays on the real clock");
    }
}

// A loop repeats until a stop. The simulated clock keeps time without waiting, so a loop
// traced on it would write without end: something must stop it.
void check_loop_ends(const PlayOptions& options) {
    // A missing clock counts as virtual, the same default as in make_clock. So --loop-to 8 with
    // --trace is refused, while adding --max-columns 40, --clock real or --output lets it through.
    const bool simulated = options.clock.value_or("virtual") == "virtual";
    if (options.settings.practice.loop_to && options.trace && simulated && !options.max_columns) {
        throw std::invalid_argument(
            "--loop-to with --trace on the simulated clock repeats without end: give "
            "--max-columns too");
    }
}

}  // namespace

// Options and positional arguments may be mixed in any order. A repeated option replaces its
// earlier value, except that a second export of whatever kind is refused.
PlayOptions parse_play_options(const std::vector<std::string>& args) {
    PlayOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            positional.push_back(arg);
            continue;
        }
        // Options without a value must be handled before the value is fetched below, or they would
        // swallow the next argument, or be refused when they come last.
        if (arg == "--notes" || arg == "--list-outputs") {
            (arg == "--notes" ? options.notes : options.list_outputs) = true;
            continue;
        }
        if (arg == "--count-in" || arg == "--metronome") {
            (arg == "--count-in" ? options.settings.practice.count_in
                                 : options.settings.practice.metronome) = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            throw std::invalid_argument(arg + " needs a value");
        }
        // Takes the next argument whatever it looks like, so --transpose -3 works, and moves i
        // past it so that it is not read again as an option or a positional argument.
        const std::string& value = args[++i];
        if (arg == "--conf") {
            options.conf = value;
        } else if (arg == "--lang") {
            if (value != "jp" && value != "en") {
                throw std::invalid_argument("--lang is jp or en");
            }
            options.lang = value;
        } else if (arg == "--speed") {
            options.settings.speed_factor = positive_speed(arg, value);
        } else if (arg == "--start") {
            options.settings.start_msr =
                performance::whole_setting(value, performance::WholeSetting::start_msr, arg);
        } else if (arg == "--transpose") {
            options.settings.transpose =
                performance::whole_setting(value, performance::WholeSetting::transpose, arg);
        } else if (arg == "--volume") {
            options.settings.volume =
                performance::whole_setting(value, performance::WholeSetting::volume, arg);
        } else if (arg == "--instrument") {
            options.settings.inst_name = value;
        } else if (arg == "--trace") {
            options.trace = value;
        } else if (arg == "--output") {
            options.output = value;
        } else if (arg == "--clock") {
            if (value != "virtual" && value != "real") {
                throw std::invalid_argument("--clock is virtual or real");
            }
            options.clock = value;
        } else if (arg == "--check") {
            // The workbook is this option's own value, so the only positional argument left to
            // accept with --check is the sheet name.
            options.check = true;
            options.workbook = value;
        } else if (arg == "--max-columns") {
            options.max_columns = parse_column_count(arg, value);
        } else if (const auto kind = export_kind(arg)) {
            if (options.file_export) {
                throw std::invalid_argument(
                    "--export-midi, --export-audio and --export-musicxml go one at a time");
            }
            options.file_export = PlayOptions::FileExport{*kind, value};
        } else if (arg == "--mute") {
            options.muted = performance::parse_voice_list(value);
        } else if (arg == "--loop-to") {
            options.settings.practice.loop_to = loop_end(arg, value);
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    check_instrument(options);
    if (options.list_outputs) {
        // Counts the raw arguments, so positional ones and a repeated --list-outputs are refused
        // as well.
        if (args.size() != 1) {
            throw std::invalid_argument("--list-outputs goes alone");
        }
        return options;
    }
    check_output(options);
    // Makes make_clock choose the steady clock, and lets check_loop_ends see that the run is not
    // simulated.
    if (options.output) {
        options.clock = "real";
    }
    if (options.check) {
        if (positional.size() > 1) {
            throw std::invalid_argument("--check takes a workbook and at most one sheet name");
        }
        options.sheet = positional.empty() ? std::string() : positional[0];
        return options;
    }
    check_export(options);
    check_notes(options);
    if (positional.size() != 2) {
        throw std::invalid_argument("a workbook and a sheet name are needed");
    }
    options.workbook = positional[0];
    options.sheet = positional[1];
    check_loop_ends(options);
    // Built only now because it takes both the speed and the mask, and --speed may come after
    // --mute. With nothing muted, live is left as it was.
    if (options.muted != 0) {
        options.settings.practice.live = std::make_shared<const performance::LiveControls>(
            options.settings.speed_factor, options.muted);
    }
    return options;
}

}  // namespace sorvane::tools
