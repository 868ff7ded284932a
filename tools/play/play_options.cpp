#include "play_options.h"

#include <charconv>
#include <stdexcept>

namespace sorvane::tools {

namespace {

template <typename Number>
Number parse_number(const std::string& option, const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(option + " needs a number, not \"" + text + "\"");
    }
    return value;
}

}  // namespace

PlayOptions parse_play_options(const std::vector<std::string>& args) {
    PlayOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            positional.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            throw std::invalid_argument(arg + " needs a value");
        }
        const std::string& value = args[++i];
        if (arg == "--conf") {
            options.conf = value;
        } else if (arg == "--lang") {
            if (value != "jp" && value != "en") {
                throw std::invalid_argument("--lang is jp or en");
            }
            options.lang = value;
        } else if (arg == "--speed") {
            options.settings.speed_factor = parse_number<double>(arg, value);
        } else if (arg == "--start") {
            options.settings.start_msr = parse_number<std::int64_t>(arg, value);
        } else if (arg == "--transpose") {
            options.settings.transpose = parse_number<std::int64_t>(arg, value);
        } else if (arg == "--volume") {
            options.settings.volume = parse_number<std::int64_t>(arg, value);
        } else if (arg == "--instrument") {
            options.settings.inst_name = value;
        } else if (arg == "--trace") {
            options.trace = value;
        } else if (arg == "--clock") {
            if (value != "virtual" && value != "real") {
                throw std::invalid_argument("--clock is virtual or real");
            }
            options.clock = value;
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    if (positional.size() != 2) {
        throw std::invalid_argument("a workbook and a sheet name are needed");
    }
    options.workbook = positional[0];
    options.sheet = positional[1];
    return options;
}

}  // namespace sorvane::tools
