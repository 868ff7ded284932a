// The sheet checker on the worst sheet the reader accepts: a typo in every cell of every
// voice, key, chord-base and bass row, 2.88 million cells in 251 sections of 62 measures.
// Reported: the time, the findings listed and the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "check/sheet_checker.h"
#include "score_fixture.h"

namespace {

using namespace sorvane;

constexpr int LAST_COLUMN = 499;
constexpr int MEASURES_PER_SECTION = 62;  // of 8 steps: columns 2 to 497

xlsx::Worksheet typo_sheet(int sections) {
    testing::ScoreSheet sheet(sections);
    sheet.tempo("8", "4=100");
    for (int s = 0; s < sections; ++s) {
        sheet.measures(MEASURES_PER_SECTION, 2, 8, s, s * MEASURES_PER_SECTION + 1);
        for (int col = 2; col <= LAST_COLUMN; ++col) {
            for (const std::int64_t row : {testing::KEY_AB, testing::CH_B, testing::BA}) {
                sheet.row(row, col, "zz", s);
            }
            for (int voice = 1; voice <= 10; ++voice) {
                sheet.right(voice, col, "zz", s).left(voice, col, "zz", s);
            }
        }
    }
    return sheet.build();
}

double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CheckATypoInEveryCell(benchmark::State& state) {
    const auto sheet = typo_sheet(static_cast<int>(state.range(0)));
    const auto row_map = testing::sample_row_map();
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto findings = check::check_sheet(sheet, row_map, "en");
        listed = findings.size();
        benchmark::DoNotOptimize(findings.data());
    }
    state.counters["findings_listed"] = static_cast<double>(listed);
    state.counters["cells"] = static_cast<double>(state.range(0)) * 23 * (LAST_COLUMN - 1);
    state.counters["peak_MB"] = peak_megabytes();
}
BENCHMARK(BM_CheckATypoInEveryCell)->Arg(25)->Arg(251)->Unit(benchmark::kMillisecond);

}  // namespace
