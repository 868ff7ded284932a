// sorvane-play --check, run as a user runs it: the lines it prints and its exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "test_workbook_writer.h"

namespace {

struct Outcome {
    // Stays -1 when the pipe cannot be opened or the command does not end by a normal exit, which
    // matches none of the statuses expected below.
    int status = -1;
    std::string out;
};

// The command goes through the shell, which splits `arguments` at spaces, so a path in it must
// hold none. The expected lines are English, hence --lang en, and stderr is dropped so that `out`
// is standard output alone.
Outcome run_player(const std::string& arguments) {
    const std::string command = std::string(SORVANE_PLAY_TOOL) + " --conf " +
                                SORVANE_EXAMPLES_DIR "/sorvane.conf --lang en " + arguments +
                                " 2>/dev/null";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    std::array<char, 4096> buffer{};
    // Reads until nothing is left before pclose; closing the pipe earlier could end the tool by
    // SIGPIPE while it still writes.
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        outcome.out.append(buffer.data(), got);
    }
    const int raw = pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so the code has to be taken out of
    // it.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

class CheckOption : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("sorvane_check_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A workbook of two measures in B and F with the sample row map's layout; `mistake`
    // goes in the first voice of the second measure.
    std::string workbook(const std::string& mistake) {
        const std::string path = (dir_ / "score.xlsx").string();
        sorvane::test::SheetSpec score = sorvane::test::playable("Score");
        // Added to the "***" that playable() puts in A3. Row 2 holds the measure numbers and row 8
        // the notes, so {8, 6, mistake} lands in F8.
        score.cells.insert(score.cells.end(),
                           {{2, 2, "1"}, {2, 6, "2"}, {8, 2, "1"}, {8, 6, mistake}});
        sorvane::test::write_workbook(path, {score, sorvane::test::plain("Notes")});
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(CheckOption, TheSampleScoreGivesItsMeasureOrderAndExitsZero) {
    const Outcome outcome = run_player("--check " SORVANE_EXAMPLES_DIR "/ode_to_joy.xlsx");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("\tMSR_N\t\"1\"\tMeasures in the order played: 1 2 3"),
              std::string::npos)
        << outcome.out;
}

TEST_F(CheckOption, AMistakeIsPrintedAtItsCellAndExitsOne) {
    const std::string path = workbook("3'");
    // The same mistake is expected as F8 when the sheet is named on the command line and as
    // Score!F8 when it is not.
    for (const auto& [arguments, address] :
         {std::pair{"--check " + path + " Score", std::string("F8")},
          std::pair{"--check " + path, std::string("Score!F8")}}) {
        const Outcome outcome = run_player(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments;
        EXPECT_NE(outcome.out.find(address + "\tMEL_R_1\t\"3'\"\tNot a note form"),
                  std::string::npos)
            << outcome.out;
        // A mistake does not suppress the measure order: both measures are still listed.
        EXPECT_NE(outcome.out.find("Measures in the order played: 1 2"), std::string::npos);
    }
}

TEST_F(CheckOption, UsageErrorsAndUnreadableWorkbooksExitTwo) {
    const std::string path = workbook("3");
    // The workbook passes by itself first, so the 2 in the cases with a wrong sheet or an extra
    // argument comes from the arguments.
    EXPECT_EQ(run_player("--check " + path + " Score").status, 0);
    for (const std::string& arguments :
         {"--check " + path + " Missing", "--check " + path + " Score extra",
          "--check " + (dir_ / "none.xlsx").string()}) {
        EXPECT_EQ(run_player(arguments).status, 2) << arguments;
    }
}

}  // namespace
