#include "performance/piece_roll.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>

namespace sorvane::performance {
namespace {

// Measures 1, 2, 3, 2, 3 of eight steps each (a repeat), and notes of every length, some
// held over many measures.
std::shared_ptr<const PieceNotes> repeated_piece() {
    auto piece = std::make_shared<PieceNotes>();
    const std::int64_t order[] = {1, 2, 3, 2, 3};
    for (std::size_t index = 0; index < std::size(order); ++index) {
        PlayedMeasure measure;
        measure.measure = order[index];
        measure.steps = 8;
        measure.steps_before = static_cast<std::int64_t>(index) * 8;
        piece->measures.push_back(measure);
    }
    std::mt19937 random(7);
    for (int index = 0; index < 300; ++index) {
        PieceNote note;
        note.pitch = 40 + static_cast<int>(random() % 40);
        note.on_step = static_cast<std::int64_t>(random() % 40);
        const std::int64_t length =
            index % 25 == 0 ? 200 : 1 + static_cast<std::int64_t>(random() % 6);
        note.off_step = std::min<std::int64_t>(40, note.on_step + length);
        piece->notes.push_back(note);
    }
    return piece;
}

TEST(PieceRoll, AViewFindsEachNoteItShowsOnce) {
    const PieceRoll roll(repeated_piece());
    ASSERT_EQ(roll.steps(), 40);
    for (const auto& [from, to] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {0, 40}, {0, 1}, {5, 6}, {3, 17}, {39, 80}, {-10, 2}, {20, 20}, {30, 10}}) {
        std::multiset<std::size_t> seen;
        roll.for_notes_in(from, to, [&seen](std::size_t index) { seen.insert(index); });
        std::multiset<std::size_t> expected;
        for (std::size_t index = 0; index < roll.piece().notes.size(); ++index) {
            const PieceNote& note = roll.piece().notes[index];
            if (from < to && note.on_step < to &&
                std::max(note.off_step, note.on_step + 1) > from) {
                expected.insert(index);
            }
        }
        EXPECT_EQ(seen, expected) << from << ".." << to;
    }
}

TEST(PieceRoll, MeasuresAreFoundByStepAndByTheirNumberInTheSheet) {
    const PieceRoll roll(repeated_piece());
    EXPECT_EQ(roll.measures_in(0, 8), (std::pair<std::size_t, std::size_t>{0, 1}));
    EXPECT_EQ(roll.measures_in(7, 17), (std::pair<std::size_t, std::size_t>{0, 3}));
    EXPECT_EQ(roll.measure_at(23), 2U);
    EXPECT_EQ(roll.measure_at(500), 4U);
    // Measure 2 is played second and fourth: the one at or after where the run is.
    EXPECT_EQ(roll.find_measure(0, 2, 0), 1U);
    EXPECT_EQ(roll.find_measure(0, 2, 2), 3U);
    EXPECT_EQ(roll.find_measure(0, 2, 4), 1U);  // past the last: the run went round again
    EXPECT_EQ(roll.find_measure(0, 9, 0), std::nullopt);
    EXPECT_EQ(roll.find_measure(1, 2, 0), std::nullopt);
}

// A run told step by step through measures played in `order` (four steps each): the roll
// follows it to every step in turn, a measure repeated at once included.
TEST(PieceRoll, FollowingARunVisitsEveryStepInTurn) {
    for (const std::vector<std::int64_t>& order : std::vector<std::vector<std::int64_t>>{
             {1, 2, 3, 2, 3}, {1, 1, 2}, {1, 2, 2, 2, 3}, {4, 4}}) {
        auto piece = std::make_shared<PieceNotes>();
        for (std::size_t index = 0; index < order.size(); ++index) {
            PlayedMeasure measure;
            measure.measure = order[index];
            measure.steps = 4;
            measure.steps_before = static_cast<std::int64_t>(index) * 4;
            piece->measures.push_back(measure);
        }
        const PieceRoll roll(piece);
        std::optional<std::int64_t> shown;
        for (std::size_t index = 0; index < order.size(); ++index) {
            for (std::int64_t step = 1; step <= 4; ++step) {
                shown = roll.follow(0, order[index], step, shown);
                EXPECT_EQ(shown, static_cast<std::int64_t>(index) * 4 + step - 1)
                    << "measure " << index << " step " << step;
            }
        }
        // A loop back to the start finds the first playing again.
        EXPECT_EQ(roll.follow(0, order[0], 1, shown), 0);
    }
}

TEST(PieceRoll, APieceWithoutNotesSpansMiddleC) {
    const PieceRoll roll(std::make_shared<PieceNotes>());
    EXPECT_EQ(roll.steps(), 0);
    EXPECT_EQ(roll.lowest_pitch(), 60);
    EXPECT_EQ(roll.measure_at(0), std::nullopt);
    int visited = 0;
    roll.for_notes_in(0, 100, [&visited](std::size_t) { ++visited; });
    EXPECT_EQ(visited, 0);
}

}  // namespace
}  // namespace sorvane::performance
