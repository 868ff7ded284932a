/*
 * Exercises `write_file_aside`, which hands a writer callback an output stream and puts what it
 * wrote in place of a target file, or leaves the target alone on failure. The fixture gives a test
 * its own folder holding `take.bin` with the text "old"; the tests then compare the file's text
 * and the folder's listing after a write. Failures come from writers that throw, from a lowered
 * file size limit, from paths that cannot be opened and from targets of the wrong kind. The rest
 * covers links, mode and owner, and the removal of part files whose process has ended.
 */
#include "files/file_aside.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "text/worded_error.h"
#include "texts/interface_texts.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace sorvane::files {
namespace {

namespace fs = std::filesystem;

// Past this size a write fails as on a full disk (and the signal it sends is ignored).
class SmallFileLimit {
  public:
    // The signal is set aside before the limit drops: by default SIGXFSZ ends the process, while
    // ignored it lets the write fail with EFBIG, which the code under test can report.
    explicit SmallFileLimit(rlim_t bytes) : previous_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit small = previous_;
        // Only the soft limit is lowered. An unprivileged process cannot raise a hard limit again,
        // so lowering that too would leave the rest of the test run with small files.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Undoes the constructor in reverse: the old limit is back before the old handler, so no write
    // can meet the small limit while the signal may still end the process.
    ~SmallFileLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    // A copy would put the process-wide limit and handler back a second time, at a moment its
    // owner did not choose.
    SmallFileLimit(const SmallFileLimit&) = delete;
    SmallFileLimit& operator=(const SmallFileLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previous_handler_)(int);
};

class FileAside : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name in the path keeps tests apart when they run in parallel processes.
        // Clearing the folder first drops what a run that never reached `TearDown` left behind.
        folder_ = fs::temp_directory_path() /
                  ("sorvane_aside_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The unnamed stream closes at the end of the statement, so "old" is in the file before
        // the test body begins.
        std::ofstream(folder_ / "take.bin") << "old";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Lists the direct entries, hidden ones included, so a leftover part file shows up. The order
    // is whatever the directory iterator gives; comparisons here expect a single name, and a
    // longer list would need sorting first.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            found.push_back(entry.path().filename().string());
        return found;
    }
    // Gives an empty string for a missing file as well as for an empty one, so a test that must
    // tell them apart also looks at `names()`.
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
    // The writer throws after it has already put "half" in the stream, so the output is begun but
    // not finished when the error passes through.
    EXPECT_THROW(write_file_aside(folder_ / "take.bin",
                                  [](std::ostream& out) {
                                      out << "half";
                                      throw std::runtime_error("the render failed");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(content(), "old");

    std::string reason;
    {
        // The limit covers the whole process, so the inner block ends it before the expectations
        // run. The writer's 100000 bytes are far past 4096, so the write cannot complete.
        const SmallFileLimit limit(4096);
        try {
            write_file_aside(folder_ / "take.bin",
                             [](std::ostream& out) { out << std::string(100000, 'x'); });
        } catch (const std::runtime_error& failure) {
            reason = failure.what();
        }
    }
    // `rfind` with position 0 matches only at the start, which makes this a prefix test. If
    // nothing was thrown, `reason` is still empty and the check fails.
    EXPECT_EQ(reason.rfind("cannot write " + (folder_ / "take.bin").string(), 0), 0u) << reason;
    EXPECT_EQ(content(), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"take.bin"});
}

TEST_F(FileAside, UnwritableFolderSaysWhy) {
    // `take.bin` is a regular file, so using it as a folder in a path fails with ENOTDIR, whoever
    // runs the test; a folder without write permission would not stop root.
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

// A writer whose own error hides why the stream failed, as the WAV writer's does: the
// message still names the file and the disk's reason.
TEST_F(FileAside, AFailedStreamIsToldWithPathAndReason) {
    std::string reason;
    {
        const SmallFileLimit limit(4096);
        try {
            write_file_aside(folder_ / "take.bin", [](std::ostream& out) {
                out << std::string(100000, 'x');
                // The stream buffers, so without the flush the failed write might not show until
                // after the writer had returned, and the writer's own error would not be thrown.
                out.flush();
                if (!out) {
                    throw std::runtime_error("the WAV file could not be written");
                }
            });
        } catch (const std::runtime_error& failure) {
            reason = failure.what();
        }
    }
    // The whole message is compared, so the writer's own text about the WAV file must be gone,
    // replaced by the system's wording for EFBIG.
    EXPECT_EQ(reason, "cannot write " + (folder_ / "take.bin").string() + ": File too large");
    EXPECT_EQ(content(), "old");
}

struct Refusal {
    const char* name;
    // Also creates what the case needs inside `folder`, such as the link or the FIFO, before it
    // returns the path.
    std::function<fs::path(const fs::path& folder)> make;  // gives the target
    std::string reason;
};

// Targets that must never be replaced: each is refused with its reason and stays as it was.
TEST_F(FileAside, RefusesWhatMustNotBeReplaced) {
    const std::vector<Refusal> cases = {
        {"the kept file", [](const fs::path& f) { return f / "score.xlsx"; },
         "it is a file being read"},
        {"a hard link to it",
         [](const fs::path& f) {
             fs::create_hard_link(f / "score.xlsx", f / "other.xlsx");
             return f / "other.xlsx";
         },
         "it is a file being read"},
        {"a symbolic link to it",
         [](const fs::path& f) {
             fs::create_symlink("score.xlsx", f / "link.xlsx");
             return f / "link.xlsx";
         },
         "it is a file being read"},
        {"a folder",
         [](const fs::path& f) {
             fs::create_directory(f / "folder");
             return f / "folder";
         },
         "it is not a regular file"},
        {"a FIFO",
         [](const fs::path& f) {
             // Nothing reads this FIFO, so a plain open for writing would block; the refusal has
             // to come before any such open.
             mkfifo((f / "fifo").c_str(), 0600);
             return f / "fifo";
         },
         "it is not a regular file"},
        {"a device", [](const fs::path&) { return fs::path("/dev/null"); },
         "it is not a regular file"},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        // The fixture's steps are called by hand so that each case starts in a fresh folder,
        // without the links and files of the case before.
        TearDown();
        SetUp();
        std::ofstream(folder_ / "score.xlsx") << "workbook";
        const fs::path target = refusal.make(folder_);
        // `symlink_status` looks at the link itself. With `status`, a link replaced by a regular
        // file would look the same before and after.
        const auto before = fs::symlink_status(target).type();
        std::string reason;
        std::string english;
        std::string japanese;
        try {
            // The second part of the target lists the files being read, here only the workbook.
            // The hard link case shows that comparing path names would not be enough to recognise
            // it.
            write_file_aside(WriteTarget(target, {folder_ / "score.xlsx"}),
                             [](std::ostream& out) { out << "midi"; });
        } catch (const text::WordedError& failure) {
            reason = failure.what();
            // The program says the same in the interface's language.
            english = failure.in_words(texts::lookup_in("en"));
            japanese = failure.in_words(texts::lookup_in("jp"));
        }
        EXPECT_EQ(reason, "cannot write " + target.string() + ": " + refusal.reason);
        EXPECT_EQ(english, reason);
        EXPECT_TRUE(japanese.starts_with(target.string() + " に書き込めません: ")) << japanese;
        EXPECT_EQ(fs::symlink_status(target).type(), before);
        // Read back in every case, because a write through either link would change the workbook
        // while the target's own type stayed the same.
        std::ifstream in(folder_ / "score.xlsx");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "workbook");
    }
}

// A symbolic link is followed: its file gets the content and the link stays a link, a
// dangling one included.
TEST_F(FileAside, WritesTheFileALinkNames) {
    fs::create_directory(folder_ / "real");
    std::ofstream(folder_ / "real" / "song.mid") << "old";
    // This link's text is relative and is resolved from the folder holding the link, not from the
    // working directory. The next one is absolute and dangling, as `real/new.mid` does not exist
    // yet.
    fs::create_symlink("real/song.mid", folder_ / "song.mid");
    fs::create_symlink(folder_ / "real" / "new.mid", folder_ / "new.mid");
    write_file_aside(folder_ / "song.mid", [](std::ostream& out) { out << "new"; });
    write_file_aside(folder_ / "new.mid", [](std::ostream& out) { out << "made"; });
    for (const auto& [link, text] : {std::pair{"song.mid", "new"}, std::pair{"new.mid", "made"}}) {
        EXPECT_TRUE(fs::is_symlink(folder_ / link)) << link;
        std::ifstream in(folder_ / link);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
}

// The new file keeps the mode of the one it replaces, and its owner where the process may
// give files away.
TEST_F(FileAside, KeepsPermissionsAndOwner) {
    const fs::path target = folder_ / "take.bin";
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // Only a privileged process may give a file to another user, so the owner is changed just for
    // root; otherwise the file must simply still belong to the current user.
    const bool root = geteuid() == 0;
    constexpr uid_t NOBODY = 65534;
    if (root) {
        ASSERT_EQ(chown(target.c_str(), NOBODY, NOBODY), 0);
    }
    write_file_aside(target, [](std::ostream& out) { out << "new"; });
    struct stat after {};
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    // The mask drops the file type bits from `st_mode` and keeps the permissions with the set-id
    // and sticky bits. Under the common umask 022 a newly made file would have 0644, so 0640 shows
    // that the mode was carried over.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, root ? NOBODY : geteuid());
    EXPECT_EQ(content(), "new");
}

// Returns the id of a child that has exited and been waited for. Without the wait it would remain
// a zombie, whose id still counts as existing. `_exit` keeps the child from running the exit
// handlers and flushing the buffers it copied from the test program.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

// A killed writer's file aside goes at the next write in its folder; a living process's,
// and files of other names, stay.
TEST_F(FileAside, RemovesThePartsOfEndedProcesses) {
    // A part file's name is a dot, the target's name, the process id, a number and `.part`, for
    // example `.take.bin.4711.3.part`.
    const std::string dead =
        "." + std::string("take.bin.") + std::to_string(ended_process()) + ".3.part";
    const std::string living = ".take.bin." + std::to_string(getpid()) + ".999.part";
    // Near misses of that pattern: no target name, another name, a process id that is not a number
    // (`12a`), and one number where two are needed.
    const std::vector<std::string> others = {"notes.part", ".x.part", ".take.bin.12a.1.part",
                                             ".take.bin.1.part"};
    for (const std::string& name : others) {
        std::ofstream(folder_ / name) << "keep";
    }
    std::ofstream(folder_ / dead) << "half a file";
    std::ofstream(folder_ / living) << "being written";
    write_file_aside(folder_ / "take.bin", [](std::ostream& out) { out << "new"; });
    EXPECT_FALSE(fs::exists(folder_ / dead));
    EXPECT_TRUE(fs::exists(folder_ / living));
    for (const std::string& name : others) {
        EXPECT_TRUE(fs::exists(folder_ / name)) << name;
    }
}

}  // namespace
}  // namespace sorvane::files
