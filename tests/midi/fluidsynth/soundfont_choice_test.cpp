/*
 * Checks which file choose_soundfont picks, given the user's path and a list of standard places,
 * and the reason it gives when none will do. Each test gets a folder with two files that begin
 * like a SoundFont and others that only carry the extension.
 */
#include "midi/fluidsynth/soundfont_choice.h"

#include <gtest/gtest.h>

#include "texts/interface_texts.h"

#include <sys/stat.h>

#include <fstream>

namespace sorvane::midi {
namespace {

namespace fs = std::filesystem;

class SoundFontChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("sorvane_soundfonts_" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_ / "a_folder.sf2");
        // The length is given because the text contains zero bytes, at which a plain C string
        // would end after RIFF.
        const std::string soundfont_start("RIFF\0\0\0\0sfbk", 12);
        std::ofstream(folder_ / "mine.sf2") << soundfont_start;
        std::ofstream(folder_ / "second.sf2") << soundfont_start;
        // Starts with RIFF but lacks sfbk at offset 8, so checking the first four bytes alone
        // would accept it.
        std::ofstream(folder_ / "text.sf2") << "RIFF, but not a SoundFont";
        // A FIFO that nobody writes: opening it to read would wait for a writer for good.
        ASSERT_EQ(::mkfifo((folder_ / "a_pipe.sf2").c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path at(const char* name) const { return folder_ / name; }

    fs::path folder_;
};

TEST_F(SoundFontChoiceTest, TheUsersSoundFontWinsWhenReadableElseItsPathIsTheReason) {
    const std::vector<fs::path> standard{at("second.sf2")};
    EXPECT_EQ(choose_soundfont(at("mine.sf2"), standard), (SoundFontChoice{at("mine.sf2"), {}}));
    // A usable standard SoundFont is on offer each time, yet a bad path from the user is reported
    // and not replaced by it.
    for (const char* unusable : {"missing.sf2", "a_folder.sf2", "text.sf2", "a_pipe.sf2"}) {
        const SoundFontChoice choice = choose_soundfont(at(unusable), standard);
        EXPECT_FALSE(choice.found()) << unusable;
        EXPECT_TRUE(choice.path.empty());
        EXPECT_NE(choice.reason.in_english().find(at(unusable).string()), std::string::npos)
            << choice.reason.in_english();
    }
}

TEST_F(SoundFontChoiceTest, WithoutOneTheFirstStandardSoundFontThatIsAFile) {
    // The four unusable entries must be passed over without blocking on the pipe, and mine.sf2 at
    // the end shows that the first usable one wins.
    const std::vector<fs::path> standard{at("missing.sf2"), at("a_pipe.sf2"), at("a_folder.sf2"),
                                         at("text.sf2"),    at("second.sf2"), at("mine.sf2")};
    EXPECT_EQ(choose_soundfont({}, standard), (SoundFontChoice{at("second.sf2"), {}}));
}

TEST_F(SoundFontChoiceTest, NoneInstalledSaysWhichPackageProvidesOne) {
    const SoundFontChoice choice =
        choose_soundfont({}, {at("missing.sf2"), at("a_folder.sf2"), at("text.sf2")});
    EXPECT_FALSE(choice.found());
    EXPECT_NE(choice.reason.in_english().find("fluid-soundfont-gm"), std::string::npos)
        << choice.reason.in_english();
    // The program says it in Japanese too, and in English as the reason says it.
    const auto in = texts::lookup_in;
    EXPECT_EQ(choice.reason.in(in("en")), choice.reason.in_english());
    EXPECT_NE(choice.reason.in(in("jp")).find("fluid-soundfont-gm"), std::string::npos);
    // A Japanese text equal to the English one would mean that the reason had not been translated.
    EXPECT_NE(choice.reason.in(in("jp")), choice.reason.in_english());
}

}  // namespace
}  // namespace sorvane::midi
