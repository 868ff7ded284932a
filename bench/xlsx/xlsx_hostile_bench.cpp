// bench_xlsx_hostile [FOLDER]: writes one workbook of each hostile class (each made to cost
// the reader as much time or memory as its size allows), opens each in a child process of
// its own under a 4 GiB address-space limit, and reports the file's size, the wall time and
// the processor time of the open (on a busy machine the wall time includes waiting), the
// child's peak resident memory and how the open ended (the sheets read, or the reason it was
// refused).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hostile_packages.h"
#include "xlsx/workbook.h"

namespace {

namespace hostile = sorvane::xlsx::testing;
using Clock = std::chrono::steady_clock;

struct HostileClass {
    const char* name;
    std::function<std::string()> make;
};

const std::vector<HostileClass>& classes() {
    static const std::vector<HostileClass> all = {
        {"16 sheets of 60 MiB small cells",
         [] { return hostile::many_cell_sheets(16, 60u << 20); }},
        {"6 sheets of 63 MiB empty cells",
         [] { return hostile::many_cell_sheets(6, 63u << 20, true); }},
        {"cell bomb, one sheet", [] { return hostile::cell_bomb(std::size_t{900} << 20); }},
        {"100,000 sheets on one part", [] { return hostile::sheets_sharing_a_part(100'000); }},
        {"40,000 sheets", [] { return hostile::many_sheets(40'000); }},
        {"10,000 sheets (the most taken)", [] { return hostile::many_sheets(10'000); }},
        {"10,000 sheets on one part", [] { return hostile::sheets_sharing_a_part(10'000); }},
        {"understated compressed size",
         [] { return hostile::understated_compression(100u << 20, 2u << 20); }},
        {"200 sheets claiming 4 GiB", [] { return hostile::overclaimed_sheets(200); }},
    };
    return all;
}

// The child: opens the workbook and writes how that ended to `report`.
[[noreturn]] void open_in_child(const std::string& path, int report) {
    const rlim_t four_gib = rlim_t{4} << 30;
    rlimit limit{four_gib, four_gib};
    setrlimit(RLIMIT_AS, &limit);
    alarm(120);
    std::string outcome;
    try {
        const auto workbook = sorvane::xlsx::Workbook::open(path);
        outcome = "read " + std::to_string(workbook->sheet_names().size()) + " sheets";
    } catch (const std::exception& error) {
        outcome = std::string("Error: ") + error.what();
    }
    if (write(report, outcome.data(), outcome.size()) < 0)
        _exit(2);
    _exit(0);
}

void measure(const HostileClass& hostile_class, const std::string& path) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        open_in_child(path, pipe_ends[1]);
    }
    close(pipe_ends[1]);
    std::string outcome;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        outcome.append(buffer, static_cast<std::size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFSIGNALED(status))
        outcome = "killed by signal " + std::to_string(WTERMSIG(status));
    if (outcome.size() > 90)
        outcome = outcome.substr(0, 87) + "...";
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%-34s %9.0f %8.2f %7.2f %9.1f  %s\n", hostile_class.name,
                static_cast<double>(std::filesystem::file_size(path)) / 1e3, seconds, cpu,
                static_cast<double>(usage.ru_maxrss) / 1024.0, outcome.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / "sorvane-bench-xlsx-hostile";
    std::filesystem::create_directories(folder);
    std::printf("%-34s %9s %8s %7s %9s  %s\n", "class", "file KB", "open s", "cpu s", "peak MB",
                "outcome");
    int number = 0;
    for (const HostileClass& hostile_class : classes()) {
        const std::string path =
            (folder / ("hostile_" + std::to_string(++number) + ".xlsx")).string();
        if (!std::filesystem::exists(path)) {
            const std::string bytes = hostile_class.make();
            std::ofstream(path, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        measure(hostile_class, path);
    }
    return 0;
}
