// bench_xlsx_load [FOLDER]: writes workbooks of 100,000 and 1,000,000 cells (whole and real
// numbers, shared strings, a few styles), loads each with the reader and reports cells per
// second, MB/s of sheet XML and peak memory; then times openpyxl (load_workbook with
// data_only=True) on the same files and gives the ratio.
#include <sys/resource.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "xlsx/workbook.h"
#include "xlsx/zip_archive.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both cell counts in `main` divide evenly by this: 1,000,000 cells make 100,000 rows, within the
// 1,048,576 a sheet can hold.
constexpr int columns = 10;

// A count that is no multiple of `columns` is rounded down to whole rows, so `main` must pass
// multiples for its cells/s to be true.
void write_workbook(const std::string& path, long cells) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Score");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* two_places = workbook_add_format(workbook);
    format_set_num_format(two_places, "0.00");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy-mm-dd");
    const char* words[] = {"***", "MEL_R_1", "3", "+5", "v3", "^5", "-", "1", "tag", "#1.2"};
    const long rows = cells / columns;
    for (long row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const auto r = static_cast<lxw_row_t>(row);
            const auto c = static_cast<lxw_col_t>(col);
            // Ten columns go through the five kinds twice, so each row holds six numbers (two of
            // them dates) and four strings.
            switch (col % 5) {
                case 0:
                    worksheet_write_number(sheet, r, c, static_cast<double>(row * columns + col),
                                           nullptr);
                    break;
                case 1:
                    // Eighths are exact in binary: row 3 gives 0.5, row 4 gives 0.625.
                    worksheet_write_number(sheet, r, c, static_cast<double>(row) / 8.0 + 0.125,
                                           two_places);
                    break;
                case 2:
                    // The row shifts the word, so column 2 starts at "3" and moves on one each
                    // row; with ten words in all, the shared string table stays tiny however many
                    // cells there are.
                    worksheet_write_string(sheet, r, c, words[(row + col) % 10], bold);
                    break;
                case 3:
                    worksheet_write_string(sheet, r, c, words[row % 10], nullptr);
                    break;
                default:
                    // Day serials run from 40000 to 42999 and start again at row 3000.
                    worksheet_write_number(sheet, r, c, 40000.0 + static_cast<double>(row % 3000),
                                           date);
                    break;
            }
        }
    }
    // Closing writes the file and frees the workbook with its sheet and formats, so none of these
    // pointers may be used afterwards.
    workbook_close(workbook);
}

long sheet_xml_bytes(const std::string& path) {
    auto archive = sorvane::xlsx::ZipArchive::open_file(path);
    return static_cast<long>(archive.read("xl/worksheets/sheet1.xml").size());
}

// Linux gives this peak in KiB, and it never falls during the life of a process.
long max_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Run in a fresh process so that the high-water mark is this load's alone.
int measure_memory(const char* path) {
    // Taken before the open, so that what the process needed merely to start is subtracted.
    const long before = max_rss_kib();
    const auto workbook = sorvane::xlsx::Workbook::open(path);
    const long after = max_rss_kib();
    // The parent parses this number from standard output, so nothing may be printed before it.
    std::printf("%ld\n", (after - before) * 1024);
    return workbook->sheet_names().empty() ? 1 : 0;
}

// Starts this same program again with `--measure-memory` and reads back the one number it prints;
// -1 means that none came.
long peak_bytes_of_load(const std::string& path) {
    // The link is resolved here because inside the command `/proc/self` would be the shell's own
    // process.
    const std::string command = "'" + std::filesystem::read_symlink("/proc/self/exe").string() +
                                "' --measure-memory '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    long bytes = -1;
    if (pipe != nullptr) {
        if (std::fscanf(pipe, "%ld", &bytes) != 1)
            bytes = -1;
        pclose(pipe);
    }
    return bytes;
}

// Keeps the fastest of the runs, the one least disturbed by other work. The time is taken before
// `workbook` goes out of scope, so freeing it is not counted.
double seconds_of_load(const std::string& path, int repeats) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        const auto workbook = sorvane::xlsx::Workbook::open(path);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Python takes the time itself, around the load alone, so starting the interpreter and importing
// openpyxl are left out. Without Python or openpyxl no number arrives and the result is -1.
double seconds_of_openpyxl(const std::string& path) {
    const std::string command =
        "/usr/bin/python3 -c 'import sys, time, openpyxl\n"
        "start = time.perf_counter()\n"
        "openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
        "print(time.perf_counter() - start)' '" +
        path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    if (pipe != nullptr) {
        if (std::fscanf(pipe, "%lf", &seconds) != 1)
            seconds = -1;
        pclose(pipe);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested first, since otherwise the child would take the switch for its folder and run the
    // whole benchmark again.
    if (argc == 3 && std::string(argv[1]) == "--measure-memory") {
        return measure_memory(argv[2]);
    }
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / "sorvane-bench-xlsx";
    std::filesystem::create_directories(folder);
    std::printf("%10s %12s %10s %14s %10s %12s %10s %10s %8s\n", "cells", "sheet XML MB", "load s",
                "cells/s", "MB/s", "peak MB", "peak/XML", "openpyxl s", "ratio");
    for (const long cells : {100'000L, 1'000'000L}) {
        const std::string path = (folder / ("cells_" + std::to_string(cells) + ".xlsx")).string();
        write_workbook(path, cells);
        const double xml_mb = static_cast<double>(sheet_xml_bytes(path)) / 1e6;
        const double seconds = seconds_of_load(path, 5);
        const double peak_mb = static_cast<double>(peak_bytes_of_load(path)) / 1e6;
        const double openpyxl = seconds_of_openpyxl(path);
        // The ratio is how many times longer openpyxl took: 30 s against 0.5 s gives 60.0, and a
        // failed openpyxl run (-1) shows 0.0.
        std::printf("%10ld %12.1f %10.4f %14.0f %10.1f %12.1f %10.2f %10.2f %8.1f\n", cells, xml_mb,
                    seconds, static_cast<double>(cells) / seconds, xml_mb / seconds, peak_mb,
                    peak_mb / xml_mb, openpyxl, openpyxl > 0 ? openpyxl / seconds : 0.0);
        // Shows each row as soon as it is measured, even when the output goes to a file or pipe.
        std::fflush(stdout);
    }
    return 0;
}
