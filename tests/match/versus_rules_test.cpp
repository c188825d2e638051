/*
 * Checks the rules of a versus match on plain values, with no scene running: who sits in the four
 * slots and how rounds add up to a match. Slots are filled from four words separated by commas, or
 * one at a time by Press and Set. A keyboard or pad may sit only once, computers may repeat, and a
 * start needs two taken slots. The score is told who still stands after each round and closes once
 * someone has five wins. Both objects carry their state through a test, so the order of the calls
 * matters.
 */
#include <gtest/gtest.h>

#include "match/versus_rules.h"

namespace lb {
namespace {

TEST(VersusSlots, ParsesTheCommandLineAndRefusesBadEntries) {
    VersusSlots s;
    std::string error;
    ASSERT_TRUE(VersusSlots::Parse("kb1,kb2,cpu,none", s, &error)) << error;
    EXPECT_EQ(s.At(0).seat, VersusSeat::Keyboard1);
    EXPECT_EQ(s.At(2).seat, VersusSeat::Computer);
    EXPECT_EQ(s.Taken(), 3);
    ASSERT_TRUE(VersusSlots::Parse("pad2,cpu,cpu,pad1", s, &error)) << error;
    // Pads are counted from 1 in the text and from 0 in the slot: "pad2" is stored as 1, and Name
    // adds the one back.
    EXPECT_EQ(s.At(0).pad, 1);
    EXPECT_EQ(VersusSlots::Name(s.At(3)), "pad1");
    // Each row pairs a refused text with a piece its message must contain. Slots in messages count
    // from 1, so the bad "kb3" at index 1 is reported as slot 2.
    struct Bad {
        const char* text;
        const char* says;
    } bad[] = {
        {"kb1,kb2,cpu", "four"},        {"kb1,kb2,cpu,none,cpu", "four"},
        {"kb1,kb3,cpu,none", "slot 2"}, {"kb1,kb1,none,none", "already seated"},
        {"pad1,pad1,cpu,cpu", "already"}, {"cpu,none,none,none", "two"},
        {"pad5,cpu,none,none", "slot 1"}, {"", "four"},
    };
    for (const Bad& b : bad) {
        // The string is shared by all rows. Without clearing it, a message left from the row
        // before could satisfy the search.
        error.clear();
        EXPECT_FALSE(VersusSlots::Parse(b.text, s, &error)) << b.text;
        EXPECT_NE(error.find(b.says), std::string::npos) << b.text << ": " << error;
    }
}

TEST(VersusSlots, PressingAttackJoinsTheFirstEmptySlotAndPressingAgainLeaves) {
    VersusSlots s;
    // Press returns the index of the slot that was joined or left, or -1 when a newcomer finds no
    // empty one.
    EXPECT_EQ(s.Press(VersusSeat::Keyboard2), 0);
    EXPECT_EQ(s.Press(VersusSeat::Pad, 2), 1);
    EXPECT_EQ(s.Press(VersusSeat::Pad, 0), 2) << "another pad is another person";
    EXPECT_TRUE(s.Playable());
    EXPECT_EQ(s.Press(VersusSeat::Keyboard2), 0) << "pressing again leaves";
    EXPECT_EQ(s.At(0).seat, VersusSeat::None);
    EXPECT_EQ(s.Press(VersusSeat::Keyboard1), 0) << "the freed slot is taken first";
    EXPECT_TRUE(s.Set(3, {VersusSeat::Computer}));
    EXPECT_TRUE(s.Set(3, {VersusSeat::Computer})) << "computers may fill several slots";
    EXPECT_EQ(s.Press(VersusSeat::Keyboard2), -1) << "all four taken";
    EXPECT_FALSE(s.Set(3, {VersusSeat::Pad, 2})) << "pad 3 already sits in slot 2";
    s.Clear(1);
    s.Clear(2);
    s.Clear(3);
    // Slot 0 still holds the first keyboard, the only one left after the three calls above.
    EXPECT_FALSE(s.Playable()) << "one person alone cannot start";
}

TEST(VersusScore, LastStandingTakesTheRoundAndFirstToFiveTheMatch) {
    VersusScore score;
    EXPECT_FALSE(VersusScore::RoundOver({true, true, false, false}));
    EXPECT_TRUE(VersusScore::RoundOver({false, true, false, false}));
    // A draw gives nobody a point but still counts as a round.
    EXPECT_EQ(score.EndRound({false, false, false, false}), -1) << "nobody left: a draw";
    EXPECT_EQ(score.Scores(), (std::array<int, 4>{0, 0, 0, 0}));
    // Four wins bring slot 2 to 4, one short of the match. The draw, these four, slot 0's win and
    // slot 2's fifth make the 7 rounds checked below.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(score.EndRound({false, false, true, false}), 2);
    EXPECT_EQ(score.EndRound({true, false, false, false}), 0);
    EXPECT_FALSE(score.MatchOver());
    EXPECT_EQ(score.EndRound({false, false, true, false}), 2);
    EXPECT_TRUE(score.MatchOver());
    EXPECT_EQ(score.Winner(), 2);
    EXPECT_EQ(score.Scores(), (std::array<int, 4>{1, 0, 5, 0}));
    EXPECT_EQ(score.Rounds(), 7);
    EXPECT_EQ(score.EndRound({true, false, false, false}), -1) << "a decided match takes no more rounds";
    EXPECT_EQ(score.Wins(0), 1);
    score.Reset();
    EXPECT_EQ(score.Winner(), -1);
    EXPECT_EQ(score.Scores(), (std::array<int, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace lb
