// What the passage marks kept outside the lines become when the passage table is
// rearranged step by step.

#include <gtest/gtest.h>

#include "model/passage_levels.h"

namespace zelmor {
namespace {

// Passages 1..4; 2 and 3 change places, then the first is deleted, then what is now 2:
// each step counts in the numbering the step before left.
TEST(PassageRenumbering, StepsFollowOneAnotherInTheNumberingEachLeft) {
    PassageRenumbering r;
    EXPECT_FALSE(r.changes());
    r.passagesSwapped(2, 3);
    r.passageDeleted(1);
    r.passageDeleted(2);  // old passage 2, which the swap made 3 and the deletion 2
    EXPECT_TRUE(r.changes());
    EXPECT_EQ(r.numberOf(1), 0);
    EXPECT_EQ(r.numberOf(2), 0);
    EXPECT_EQ(r.numberOf(3), 1);
    EXPECT_EQ(r.numberOf(4), 2);

    // Starts and ends follow; a gone passage leaves an empty level; values that name no
    // passage of the table stay as they are.
    PassageMarkLevels levels{};
    const std::uint8_t before[] = {1, 131, 3, 132, 2, 0, 128, 120, 240};
    const std::uint8_t after[] = {0, 129, 1, 130, 0, 0, 128, 120, 240};
    for (std::size_t i = 0; i < std::size(before); ++i) levels[i] = before[i];
    r.apply(levels);
    for (std::size_t i = 0; i < std::size(after); ++i) EXPECT_EQ(levels[i], after[i]) << "level " << i;
}

TEST(PassageRenumbering, ClearingLeavesNoPassageAndASwapBackNoChange) {
    PassageRenumbering back;
    back.passagesSwapped(1, 2);
    back.passagesSwapped(2, 1);
    EXPECT_FALSE(back.changes());
    PassageRenumbering cleared;
    cleared.allDeleted();
    EXPECT_TRUE(cleared.changes());
    for (int p : {1, 50, 99}) EXPECT_EQ(cleared.numberOf(p), 0);
}

}  // namespace
}  // namespace zelmor
