/*
 * Tests the row-map parser, the reading of a row-map file and the store that shares the result.
 * Text goes through parse_row_map, which gives the raw values and, when INF is present, each
 * entry's offset from it. The disk tests write a file into a folder of their own and check the
 * status, reason and maps of read_row_map_file. The store tests replace the maps while snapshots
 * are held or being taken. Refused input must leave the maps empty rather than half filled.
 */
#include "score/row_map_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace sorvane::score {
namespace {

struct LineCase {
    std::string line;
    std::optional<std::pair<std::string, std::int64_t>> entry;  // nothing: no effect
};

// Shown in test names and failures instead of the bytes of the case.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class SingleLine : public ::testing::TestWithParam<LineCase> {};

// The whole map is compared, so a line that yields its entry plus a stray one fails too.
TEST_P(SingleLine, TakesTheEntryOrNothing) {
    const auto& [line, entry] = GetParam();
    const RowMap raw = parse_row_map(line).raw;
    if (entry) {
        EXPECT_EQ(raw, (RowMap{{entry->first, entry->second}})) << line;
    } else {
        EXPECT_TRUE(raw.empty()) << line;
    }
}

// Values are limited to 18 digits: 999999999999999999 is taken, but 1000000000000000000 is refused
// although it would fit in 64 bits. Spaces around name and value are trimmed, including the
// ideographic space E3 80 80, while a space inside a name stays. The literal with the 7 is split
// because a hex escape takes every hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    RowMapLines, SingleLine,
    ::testing::Values(LineCase{"MSR_N=2", {{"MSR_N", 2}}},
                      LineCase{"MSR_N   =   2   # measure row", {{"MSR_N", 2}}},
                      LineCase{"TAG_R = -1", {{"TAG_R", -1}}},
                      LineCase{"TAG_R = -01", {{"TAG_R", -1}}},
                      LineCase{"MSR_N = \xEF\xBC\x92", {{"MSR_N", 2}}},       // full-width two
                      LineCase{"MSR_N = \xD9\xA4\xD9\xA2", {{"MSR_N", 42}}},  // Arabic-Indic
                      LineCase{"\xE3\x80\x80MSR_N\t=\xE3\x80\x80"
                               "7\xE3\x80\x80",
                               {{"MSR_N", 7}}},
                      LineCase{"# MSR_N = 2", std::nullopt}, LineCase{"MSR_N", std::nullopt},
                      LineCase{"MSR_N = 2 = 3", std::nullopt}, LineCase{"MSR_N == 2", std::nullopt},
                      LineCase{"MSR_N = +2", std::nullopt}, LineCase{"MSR_N = --2", std::nullopt},
                      LineCase{"MSR_N = 2.0", std::nullopt}, LineCase{"MSR_N = 1e3", std::nullopt},
                      LineCase{"MSR_N =", std::nullopt}, LineCase{"MSR_N = -", std::nullopt},
                      LineCase{"MSR_N = 2 3", std::nullopt}, LineCase{"msr_n = 2", {{"msr_n", 2}}},
                      LineCase{"KEY AB = 4", {{"KEY AB", 4}}}, LineCase{"= 2", {{"", 2}}},
                      LineCase{"A = 999999999999999999", {{"A", 999999999999999999}}},
                      LineCase{"A = -999999999999999999", {{"A", -999999999999999999}}},
                      LineCase{"A = 1000000000000000000", std::nullopt},
                      LineCase{"A = -1000000000000000000", std::nullopt},
                      LineCase{"A = 9223372036854775807", std::nullopt},
                      LineCase{"A = 99999999999999999999999", std::nullopt},
                      LineCase{"A = 0005", {{"A", 5}}}, LineCase{"A = -0", {{"A", 0}}}));

// RP stands before INF and still gets its offset, 1 - 3 = -2, so the order of lines doesn't
// matter. CRLF, a lone CR and LF each end a line, and the last entry needs no line end.
TEST(RowMapFile, OffsetsCountFromInfOverEveryLineEnd) {
    const auto maps = parse_row_map("RP = 1\r\nINF = 3\rMSR_N = 2\nMEL_L_10 = 28\n\nX = 40");
    EXPECT_EQ(maps.raw.size(), 5u);
    EXPECT_EQ(maps.offsets,
              (RowMap{{"INF", 0}, {"RP", -2}, {"MSR_N", -1}, {"MEL_L_10", 25}, {"X", 37}}));
}

// The widest difference two 18-digit values can have, 1999999999999999998, still fits in 64 bits.
// The digit limit is what keeps the subtraction from overflowing.
TEST(RowMapFile, OffsetsBetweenTheLargestValuesAreExact) {
    const auto maps = parse_row_map("INF = -999999999999999999\nA = 999999999999999999\n");
    EXPECT_EQ(maps.offsets.at("A"), 1999999999999999998);
}

// The offset must follow the value that was kept: 9 - 3 = 6, not 2 - 3 = -1.
TEST(RowMapFile, RepeatedNameKeepsTheLastValueOnce) {
    const auto maps = parse_row_map("MSR_N = 2\nINF = 3\nMSR_N = 9\n");
    EXPECT_EQ(maps.raw, (RowMap{{"INF", 3}, {"MSR_N", 9}}));
    EXPECT_EQ(maps.offsets.at("MSR_N"), 6);
}

TEST(RowMapFile, WithoutInfTheEntriesCountButNoOffsets) {
    const auto maps = parse_row_map("MSR_N = 2\nKEY_AB = 4\n");
    EXPECT_EQ(maps.raw.size(), 2u);
    EXPECT_TRUE(maps.offsets.empty());
}

// The commented-out INF must not count as an entry, and a line holding only an ideographic space
// is blank.
TEST(RowMapFile, EmptyOrCommentOnlyTextGivesNothing) {
    for (const std::string_view content :
         {"", "# only a comment\n\n   \n\xE3\x80\x80\r\n# INF = 3"}) {
        const auto maps = parse_row_map(content);
        EXPECT_TRUE(maps.raw.empty());
        EXPECT_TRUE(maps.offsets.empty());
    }
}

// If the mark were kept, it would become part of the first name; INF would then not be found and
// there would be no offsets.
TEST(RowMapFile, LeadingByteOrderMarkIsSkipped) {
    const auto maps = parse_row_map("\xEF\xBB\xBFINF = 3\nRP = 1\n");
    EXPECT_EQ(maps.offsets, (RowMap{{"INF", 0}, {"RP", -2}}));
}

// One bad byte on the second line refuses the whole text, the good first line included. The
// literal is split so that the 1 isn't read as part of the hex escape.
TEST(RowMapFile, InvalidUtf8Fails) {
    EXPECT_THROW(parse_row_map("INF = 3\nRP = \xFF"
                               "1\n"),
                 std::runtime_error);
}

// Gives each test an empty folder, named after the test so that tests of one run don't share
// files, and removes it afterwards.
class RowMapFileOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("sorvane_row_map_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left under the same name.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(std::string_view content) {
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is returned. Binary mode keeps line ends and odd bytes as given.
        std::ofstream(path(), std::ios::binary) << content;
        return path();
    }
    std::filesystem::path path() const { return dir_ / "sorvane.conf"; }

    std::filesystem::path dir_;
};

TEST_F(RowMapFileOnDisk, ReadsAFile) {
    const auto reading = read_row_map_file(write("INF = 3\nRP = 1\n"));
    EXPECT_EQ(reading.status, RowMapReading::Status::loaded);
    EXPECT_EQ(reading.maps.offsets, (RowMap{{"INF", 0}, {"RP", -2}}));
}

TEST_F(RowMapFileOnDisk, MissingFileIsNotFound) {
    const auto reading = read_row_map_file(path());
    EXPECT_EQ(reading.status, RowMapReading::Status::not_found);
    EXPECT_TRUE(reading.maps.raw.empty());
}

// Something is there but can't be read as a file, so the status is failed and not not_found, and
// the reason names the path.
TEST_F(RowMapFileOnDisk, FolderOfThatNameFailsWithAReason) {
    std::filesystem::create_directory(path());
    const auto reading = read_row_map_file(path());
    EXPECT_EQ(reading.status, RowMapReading::Status::failed);
    EXPECT_NE(reading.reason.find("sorvane.conf"), std::string::npos) << reading.reason;
    EXPECT_TRUE(reading.maps.raw.empty());
}

TEST_F(RowMapFileOnDisk, InvalidUtf8FailsWithEmptyMaps) {
    // C3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte.
    const auto reading = read_row_map_file(write("INF = 3\n\xC3\x28 = 1\n"));
    EXPECT_EQ(reading.status, RowMapReading::Status::failed);
    EXPECT_NE(reading.reason.find("UTF-8"), std::string::npos) << reading.reason;
    EXPECT_TRUE(reading.maps.raw.empty());
    EXPECT_TRUE(reading.maps.offsets.empty());
}

// A FIFO would block the reading forever; it fails at once, as a file over the limit does.
TEST_F(RowMapFileOnDisk, OnlyARegularFileUpToTheLimitIsRead) {
    struct Case {
        const char* what;
        // Creates the object under test at the given path, which must be free when it is called.
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"fifo", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "not a regular file"},
        {"over the limit",
         [](const auto& at) {
             std::ofstream(at, std::ios::binary) << "INF = 3\n";
             // Grows the file to one byte over the limit without writing the data. Its first line
             // stays a valid entry, so only the size can be the cause of the failure.
             std::filesystem::resize_file(at, ROW_MAP_SIZE_LIMIT + 1);
         },
         "larger than"},
    };
    for (const auto& c : cases) {
        // The FIFO of the first case has to go before the second, because opening a FIFO for
        // writing waits for a reader.
        std::filesystem::remove(path());
        c.make(path());
        const auto reading = read_row_map_file(path());
        EXPECT_EQ(reading.status, RowMapReading::Status::failed) << c.what;
        EXPECT_NE(reading.reason.find(c.reason), std::string::npos) << reading.reason;
        EXPECT_TRUE(reading.maps.raw.empty()) << c.what;
    }
}

// Together with the case one byte over, this fixes the limit as inclusive. The NUL bytes form a
// line without an equals sign and so add no entry.
TEST_F(RowMapFileOnDisk, AFileOfExactlyTheLimitIsRead) {
    std::ofstream(path(), std::ios::binary) << "INF = 3\n";
    std::filesystem::resize_file(path(), ROW_MAP_SIZE_LIMIT);  // the rest is NUL bytes
    const auto reading = read_row_map_file(path());
    EXPECT_EQ(reading.status, RowMapReading::Status::loaded) << reading.reason;
    EXPECT_EQ(reading.maps.raw, (RowMap{{"INF", 3}}));
}

TEST_F(RowMapFileOnDisk, ReloadAfterDeletionLeavesNoOldMap) {
    RowMapStore store;
    store.replace(read_row_map_file(write("INF = 3\n")).maps);
    ASSERT_EQ(store.snapshot()->size(), 1u);
    std::filesystem::remove(path());
    const auto reading = read_row_map_file(path());
    EXPECT_EQ(reading.status, RowMapReading::Status::not_found);
    // The reading of a missing file carries empty maps; storing them is what clears both the
    // offsets and the raw values.
    store.replace(reading.maps);
    EXPECT_TRUE(store.snapshot()->empty());
    EXPECT_TRUE(store.raw_snapshot()->empty());
}

TEST(RowMapStore, ReaderKeepsItsMapWholeAcrossAReplace) {
    RowMapStore store;
    store.replace(parse_row_map("INF = 3\nRP = 1\n"));
    // The snapshot must stay valid and unchanged after the store moves on to other maps. The later
    // snapshot counts from the new INF: BA is 12 - 10 = 2.
    const auto taken = store.snapshot();
    store.replace(parse_row_map("INF = 10\nMSR_N = 9\nBA = 12\n"));
    EXPECT_EQ(*taken, (RowMap{{"INF", 0}, {"RP", -2}}));
    EXPECT_EQ(*store.snapshot(), (RowMap{{"BA", 2}, {"INF", 0}, {"MSR_N", -1}}));
}

TEST(RowMapStore, ConcurrentReadersSeeOneMapOrTheOther) {
    const auto first = parse_row_map("INF = 3\nRP = 1\n");
    const auto second = parse_row_map("INF = 10\nMSR_N = 9\nBA = 12\n");
    RowMapStore store;
    store.replace(first);
    // The writer swaps between two maps with different names and sizes, so a mixture of them would
    // equal neither. It begins with the second, since the first is already stored.
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            store.replace(i % 2 ? first : second);
        }
    });
    // EXPECT rather than ASSERT matters here: an early return would destroy the thread before
    // join(), which ends the program.
    for (int i = 0; i < 2000; ++i) {
        const auto map = store.snapshot();
        EXPECT_TRUE(*map == first.offsets || *map == second.offsets);
    }
    writer.join();
}

}  // namespace
}  // namespace sorvane::score
