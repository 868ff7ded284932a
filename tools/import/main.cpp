// sorvane-import: writes a Standard MIDI File as a score workbook in the notation and layout
// of the row map, ready to play.
//
//   sorvane-import [--conf ROWMAP] [--sheet NAME] [--grid N] [--split PITCH] SOURCE.mid OUT.xlsx
//
// Standard output gets what the workbook holds and a line for each thing it does not hold as
// the file does (a second tempo, a note without a free voice). Exit status: 0 when the
// workbook is written, 2 on a usage error, 3 when the file cannot be read or written.

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/midi_import.h"
#include "tool_row_map.h"

namespace {

using namespace sorvane;

constexpr int usage_failure = 2;
constexpr int import_failure = 3;

constexpr const char* USAGE =
    "usage: sorvane-import [--conf ROWMAP] [--sheet NAME] [--grid N] [--split PITCH] "
    "SOURCE.mid OUT.xlsx\n"
    "--grid forces the step's note value (4, 8, 12, 16, 24, 32, 48 or 64); --split is the "
    "lowest key of the right hand (60, middle C, by default) when the file does not give "
    "each hand a track of its own\n"
    "exit status: 0 when the workbook is written, 2 on a usage error, 3 when the file cannot "
    "be read or the workbook cannot be written";

struct ImportCommand {
    std::optional<std::string> conf;
    std::string sheet = "Imported";
    import::ImportOptions options;
    std::string source;
    std::string target;
};

ImportCommand parse(const std::vector<std::string>& args) {
    ImportCommand command;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            positional.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            throw std::invalid_argument(arg + " needs a value");
        }
        const std::string& value = args[++i];
        if (arg == "--conf") {
            command.conf = value;
        } else if (arg == "--sheet") {
            command.sheet = value;
        } else if (arg == "--grid") {
            command.options.grid = value;
        } else if (arg == "--split") {
            std::size_t used = 0;
            int pitch = -1;
            try {
                pitch = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != value.size() || pitch < 0 || pitch > 127) {
                throw std::invalid_argument("--split is a key from 0 to 127");
            }
            command.options.split = pitch;
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    if (positional.size() != 2) {
        throw std::invalid_argument("a MIDI file and a workbook to write are needed");
    }
    command.source = positional[0];
    command.target = positional[1];
    return command;
}

int run(const ImportCommand& command) {
    const score::RowMap row_map = tools::load_tool_row_map(command.conf, "en");
    const import::ImportPlan plan =
        import::import_midi_file(command.source, std::filesystem::path(command.target), row_map,
                                 command.sheet, command.options, [](const text::Words& warning) {
                                     std::cout << "Warning: " << warning.in_english() << '\n';
                                 });
    std::cout << "Imported " << plan.notes << " notes into " << plan.measures << " measures: step "
              << plan.step_value << ", tempo " << plan.tempo << ", key " << plan.key
              << "; written to " << command.target << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    ImportCommand command;
    try {
        command = parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& usage) {
        std::cerr << "Error: " << usage.what() << '\n' << USAGE << '\n';
        return usage_failure;
    }
    try {
        return run(command);
    } catch (const std::exception& failure) {
        std::cout.flush();
        std::cerr << "Error: " << failure.what() << '\n';
    }
    return import_failure;
}
