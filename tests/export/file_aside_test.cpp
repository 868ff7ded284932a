/*
 * Runs writer callbacks through write_file_aside in a real temporary folder and checks that the
 * target changes only when the whole write succeeds. Each test starts with take.bin holding "old"
 * and looks at the folder's names as well as the content, so a leftover temporary file is noticed
 * too.
 */
#include "export/file_aside.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sorvane::exporting {
namespace {

namespace fs = std::filesystem;

class FileAside : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name keeps the folders of different tests apart, and the removal below clears
        // what an interrupted run left.
        folder_ = fs::temp_directory_path() /
                  ("sorvane_aside_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "take.bin") << "old";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Directory order is unspecified, which is harmless only while the tests expect a single name.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            found.push_back(entry.path().filename().string());
        return found;
    }
    std::string content() const {
        std::ifstream in(folder_ / "take.bin", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
};

TEST_F(FileAside, ReplacesTheFileWhole) {
    write_file_aside(folder_ / "take.bin", [](std::ostream& out) { out << "new content"; });
    EXPECT_EQ(content(), "new content");
    EXPECT_EQ(names(), std::vector<std::string>{"take.bin"});
}

// A writer that fails, and a file that cannot grow as a full disk does not let it, leave
// the old file as it was and nothing beside it.
TEST_F(FileAside, FailureLeavesTheOldFileAndNothingElse) {
    EXPECT_THROW(write_file_aside(folder_ / "take.bin",
                                  [](std::ostream& out) {
                                      out << "half";
                                      throw std::runtime_error("the render failed");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(content(), "old");

    // Past this size a write fails as on a full disk (and the signal it sends is ignored).
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string reason;
    try {
        // 100000 bytes are far past the limit of 4096, so the failure comes even if buffering
        // delays it.
        write_file_aside(folder_ / "take.bin",
                         [](std::ostream& out) { out << std::string(100000, 'x'); });
    } catch (const std::runtime_error& failure) {
        reason = failure.what();
    }
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);
    // A prefix test, leaving the system's own wording open; had nothing been thrown, the empty
    // reason would fail it.
    EXPECT_EQ(reason.rfind("cannot write " + (folder_ / "take.bin").string(), 0), 0u) << reason;
    EXPECT_EQ(content(), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"take.bin"});
}

TEST_F(FileAside, UnwritableFolderSaysWhy) {
    // A file used as a folder fails even for root, whom permission bits would not stop.
    const fs::path inside_a_file = folder_ / "take.bin" / "x.mid";
    try {
        write_file_aside(inside_a_file, [](std::ostream& out) { out << "x"; });
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "cannot write " + inside_a_file.string() + ": Not a directory");
    }
    EXPECT_EQ(names(), std::vector<std::string>{"take.bin"});
}

}  // namespace
}  // namespace sorvane::exporting
