/*
 * Checks where the program looks for its settings, its shipped data and its row map. Environment
 * variables come from a lookup function passed in, so the real environment plays no part. Some
 * tests compare plain paths; those that depend on what exists build folders, files and links in a
 * `TempTree`.
 */
#include "locations/data_locations.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace sorvane::locations {
namespace {

// An environment holding exactly `values`.
EnvLookup environment(std::map<std::string, std::string> values) {
    // Answers like `getenv`: null for an unset name, which differs from a name set to an empty
    // string. The closure owns the map, so a returned pointer is good only while that closure
    // lives.
    return [values = std::move(values)](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

TEST(UserConfigDir, FollowsTheXdgBaseDirectories) {
    struct Case {
        std::map<std::string, std::string> env;
        std::filesystem::path expected;
    };
    // `XDG_CONFIG_HOME` counts only when it is an absolute path; empty or relative, it gives way
    // to `.config` under `HOME`. A relative or missing `HOME` leaves no folder at all, told by an
    // empty path.
    const std::vector<Case> cases{
        {{{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/sorvane"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/sorvane"},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.config/sorvane"},
        {{{"HOME", "/home/u"}}, "/home/u/.config/sorvane"},
        {{{"HOME", "relative"}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(user_config_dir(environment(c.env)), c.expected) << c.expected;
    }
}

TEST(ShippedDirFor, IsTheDataFolderBesideTheProgramsFolder) {
    // The last part of the program's folder is replaced: `bin` goes, and `share/sorvane` is added
    // to its parent.
    EXPECT_EQ(shipped_dir_for("/opt/sorvane/bin"), "/opt/sorvane/share/sorvane");
}

TEST(InstalledPlaces, AreFilledOnlyWhenTheShippedFolderExists) {
    TempTree tree;
    // The configuration folder is known from the start, so the empty `config_dir` below can only
    // be due to the missing shipped folder.
    const auto env = environment({{"XDG_CONFIG_HOME", (tree / "cfg").string()}});
    std::filesystem::create_directories(tree / "prefix/bin");
    EXPECT_TRUE(installed_places(tree / "prefix/bin", env, tree / "docs").shipped_dir.empty());
    EXPECT_TRUE(installed_places(tree / "prefix/bin", env, tree / "docs").config_dir.empty());

    // Writing this file brings the shipped folder into being, the one change between the two sets
    // of expectations.
    tree.write("prefix/share/sorvane/sorvane.conf", "INF = 1\n");
    const auto places = installed_places(tree / "prefix/bin", env, tree / "docs");
    EXPECT_EQ(places.shipped_dir, tree / "prefix/share/sorvane");
    EXPECT_EQ(places.config_dir, tree / "cfg/sorvane");
    // The scores folder is passed on as given; nothing in this test creates `docs`.
    EXPECT_EQ(places.scores_dir, tree / "docs");
}

TEST(RowMapCandidates, ComeInTheOrderTheyAreLookedFor) {
    const InstalledPlaces installed{"/usr/share/sorvane", "/home/u/.config/sorvane", "/docs"};
    EXPECT_EQ(row_map_candidates("/usr/bin", installed),
              (std::vector<std::filesystem::path>{"/home/u/.config/sorvane/sorvane.conf",
                                                  "/usr/bin/sorvane.conf",
                                                  "/usr/share/sorvane/sorvane.conf"}));
    // With no installed places there is one candidate, the file beside the program, and no paths
    // made from empty folders.
    EXPECT_EQ(row_map_candidates("/build", {}),
              (std::vector<std::filesystem::path>{"/build/sorvane.conf"}));
}

TEST(RowMapPath, IsTheFirstPlaceThatHasOne) {
    struct Case {
        std::vector<std::string> present;  // of "config", "beside", "shipped"
        std::string expected;
    };
    const std::vector<Case> cases{
        {{"config", "beside", "shipped"}, "config"},
        {{"beside", "shipped"}, "beside"},
        {{"config", "shipped"}, "config"},
        {{"shipped"}, "shipped"},
        {{}, "beside"},  // none: the one beside the program, which "not found" names
    };
    for (const auto& c : cases) {
        TempTree tree;
        const std::map<std::string, std::string> folders{{"config", "cfg/sorvane"},
                                                         {"beside", "prefix/bin"},
                                                         {"shipped", "prefix/share/sorvane"}};
        for (const auto& name : c.present) {
            tree.write(folders.at(name) + "/sorvane.conf", name);
        }
        // Both folders are named even when the case puts no file in them, so the choice rests on
        // which files exist and not on which places are filled in.
        const InstalledPlaces places{tree / folders.at("shipped"), tree / folders.at("config"), {}};
        EXPECT_EQ(row_map_path(tree / folders.at("beside"), places),
                  tree / folders.at(c.expected) / ROW_MAP_NAME)
            << c.expected;
    }
}

TEST(RowMapPath, PassesOverABrokenLinkButNotAFolder) {
    TempTree tree;
    const InstalledPlaces places{tree / "share", tree / "cfg", {}};
    tree.write("share/sorvane.conf", "");
    std::filesystem::create_directories(tree / "cfg");
    // The user's place comes first in the search, but this link leads nowhere, so the search must
    // go on to the shipped file. The folder beside the program holds none either.
    std::filesystem::create_symlink(tree / "nowhere", tree / "cfg/sorvane.conf");
    EXPECT_EQ(row_map_path(tree / "bin", places), tree / "share/sorvane.conf");

    // A folder in the user's place is theirs: reading it reports why it cannot be used.
    std::filesystem::remove(tree / "cfg/sorvane.conf");
    std::filesystem::create_directories(tree / "cfg/sorvane.conf");
    // The folder wins although a usable shipped file exists, so the search asks whether something
    // is there, not whether it is a regular file.
    EXPECT_EQ(row_map_path(tree / "bin", places), tree / "cfg/sorvane.conf");
}

}  // namespace
}  // namespace sorvane::locations
