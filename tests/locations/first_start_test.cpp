/*
 * Runs first_start against real files in a temporary tree that each test gets afresh. The fixture
 * writes the two source files, a test arranges the destination side, and then both the returned
 * list of copies and the files on disk are compared. An empty list stands for a start that had
 * nothing to copy.
 */
#include "locations/first_start.h"

#include <gtest/gtest.h>

#include "temp_tree.h"

namespace sorvane::locations {
namespace {

using Status = FileCopy::Status;

class FirstStartTest : public ::testing::Test {
  protected:
    FirstStartTest() {
        tree_.write("share/sorvane.conf", "INF = 3\n");
        tree_.write("share/ode_to_joy.xlsx", "sample");
    }

    // Only share exists at first, so first_start has to create cfg and docs itself.
    InstalledPlaces places() const { return {tree_ / "share", tree_ / "cfg", tree_ / "docs"}; }

    TempTree tree_;
};

TEST_F(FirstStartTest, CopiesTheRowMapThenTheSampleOnce) {
    const auto copies = first_start(places());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].status, Status::copied);
    EXPECT_EQ(copies[0].to, tree_ / "cfg/sorvane.conf");
    EXPECT_EQ(copies[1].status, Status::copied);
    EXPECT_EQ(copies[1].to, tree_ / "docs/ode_to_joy.xlsx");
    EXPECT_EQ(TempTree::read(tree_ / "cfg/sorvane.conf"), "INF = 3\n");
    EXPECT_EQ(TempTree::read(tree_ / "docs/ode_to_joy.xlsx"), "sample");

    // The next start finds the user's row map, and a deleted sample stays deleted.
    std::filesystem::remove(tree_ / "docs/ode_to_joy.xlsx");
    EXPECT_TRUE(first_start(places()).empty());
    EXPECT_FALSE(std::filesystem::exists(tree_ / "docs/ode_to_joy.xlsx"));
}

TEST_F(FirstStartTest, NeverOverwritesTheUsersFiles) {
    tree_.write("docs/ode_to_joy.xlsx", "mine");
    const auto copies = first_start(places());
    // A sample that is already there is left out of the list altogether, not reported with a
    // status of its own.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].to, tree_ / "cfg/sorvane.conf");
    EXPECT_EQ(TempTree::read(tree_ / "docs/ode_to_joy.xlsx"), "mine");

    tree_.write("cfg/sorvane.conf", "RP = 1\n");
    EXPECT_TRUE(first_start(places()).empty());
    EXPECT_EQ(TempTree::read(tree_ / "cfg/sorvane.conf"), "RP = 1\n");
}

TEST_F(FirstStartTest, DoesNothingOutsideAnInstalledTree) {
    EXPECT_TRUE(first_start({}).empty());
    // One empty place is enough to stop both copies, though the sample's own folder is known.
    EXPECT_TRUE(first_start({tree_ / "share", {}, tree_ / "docs"}).empty());
    EXPECT_FALSE(std::filesystem::exists(tree_ / "docs"));
}

TEST_F(FirstStartTest, ReportsACopyItCannotMake) {
    // A plain file named cfg makes the path below it impossible to create, whatever rights the
    // test runs with.
    tree_.write("cfg", "a file where the folder should be");
    const auto copies = first_start(places());
    // The failed row map ends the work: the sample gets no entry and docs is never created.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].status, Status::failed);
    EXPECT_NE(copies[0].reason.find((tree_ / "cfg/sorvane.conf").string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tree_ / "docs"));
}

}  // namespace
}  // namespace sorvane::locations
