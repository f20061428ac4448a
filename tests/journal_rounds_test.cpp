// The rounds the table plays, as the journal keeps them: written as New Hand closes them, cut
// short by a Shuffle or the program's end, taken back out and written again by undo and redo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/fields.h"
#include "journal/journal.h"
#include "tools/velmora-replay/replay.h"

namespace velmora::replay {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class JournalFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-rounds-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        path_ = (fs::path(dir_) / journal::kFileName).string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void play(Driver& d, std::initializer_list<const char*> lines) {
        std::ostringstream out;
        for (const char* line : lines) {
            const Parsed p = parse_line(line);
            ASSERT_TRUE(p.action) << line;
            EXPECT_EQ(d.apply(*p.action, out), std::nullopt) << line;
        }
    }
    std::vector<journal::Round> written() {
        journal::Journal j;
        EXPECT_TRUE(j.open(path_));
        return j.rounds_of_session(1);
    }

    std::string dir_, path_;
};

struct Hand {
    std::string cards, outcome;
    bool doubled;
};
std::vector<Hand> hands_of(const journal::Round& r) {
    std::vector<Hand> out;
    for (const auto& h : r.hands)
        out.push_back({h.cards, h.outcome, h.doubled});
    return out;
}
MATCHER_P3(IsHand, cards, outcome, doubled, "") {
    return arg.cards == cards && arg.outcome == outcome && arg.doubled == doubled;
}

TEST_F(JournalFile, EveryRoundPlayedIsWrittenWithItsHandsSplitHandsIncluded) {
    {
        Driver d;
        d.write_journal(path_);
        play(d, {"start", "accept"});
        // Ten-six against a ten that makes 17.
        play(d, {"card T", "card 6", "card T", "card 7", "newhand"});
        // Eights split against a six: 8-T stands, 8-3 doubles to 21; the dealer busts.
        play(d, {"card 8", "card 8", "card 6", "split", "card T", "select player", "h1", "card 3",
                 "card T", "select dealer", "card T", "card 9", "newhand"});
        // A hand thrown away by a Shuffle, and one still on the table when the program ends.
        play(d, {"card 5", "card 5", "card 4", "reply ok", "shuffle", "card 9", "close"});
        EXPECT_EQ(d.shell().rounds().closed_rounds().size(), 3u);
    }
    const auto rounds = written();
    ASSERT_EQ(rounds.size(), 4u);

    EXPECT_THAT(hands_of(rounds[0]), ElementsAre(IsHand("T6", "Lose", false)));
    EXPECT_EQ(rounds[0].dealer, "T7");
    EXPECT_TRUE(rounds[0].complete);
    ASSERT_EQ(rounds[0].cards.size(), 4u);
    EXPECT_EQ(rounds[0].cards[2].hand, journal::kDealer);
    EXPECT_EQ(rounds[0].cards.back().running_count, -1);
    EXPECT_EQ(rounds[0].advice.back().text, "Stand");
    EXPECT_EQ(rounds[0].bet, "10");

    EXPECT_THAT(hands_of(rounds[1]),
                ElementsAre(IsHand("8T", "Win", false), IsHand("83T", "Win", true)));
    EXPECT_EQ(rounds[1].dealer, "6T9");
    EXPECT_EQ(rounds[1].running_count, -1); // the count when the round started

    EXPECT_THAT(hands_of(rounds[2]), ElementsAre(IsHand("55", "", false)));
    EXPECT_EQ(rounds[2].dealer, "4");
    EXPECT_FALSE(rounds[2].complete);
    EXPECT_THAT(hands_of(rounds[3]), ElementsAre(IsHand("9", "", false)));
    EXPECT_FALSE(rounds[3].complete);
    EXPECT_EQ(rounds[3].shoe, rounds[2].shoe + 1);
}

TEST_F(JournalFile, TheSessionsFirstShoeIsNumberOne) {
    Driver d;
    d.write_journal(path_);
    const char* round[] = {"card T", "card 9", "card T", "card 7", "newhand"};
    auto play_round = [&] {
        for (const char* line : round)
            play(d, {line});
    };
    play(d, {"start", "accept"});
    EXPECT_EQ(d.shell().round_history().shoe, 1);
    play_round();
    // A Shuffle, and an Accept from Configure, each begin the next shoe.
    play(d, {"shuffle"});
    play_round();
    play(d, {"configure", "accept"});
    play_round();
    EXPECT_EQ(d.shell().round_history().shoe, 3);
    std::vector<int> shoes;
    for (const journal::Round& r : written())
        shoes.push_back(r.shoe);
    EXPECT_THAT(shoes, ElementsAre(1, 2, 3));
    // The table's own count of shoes set up goes on as it always has.
    EXPECT_EQ(d.shell().table().shoe_no, 4);
}

TEST_F(JournalFile, TheOtherSeatsCardsAreInTheRoundsTapeAndInNoHand) {
    constexpr int O = journal::kOthers, D = journal::kDealer;
    {
        Driver d;
        d.write_journal(path_);
        play(d, {"start", "accept"});
        // Three seats, the player in the middle, dealt in order; the seat on the right hits.
        play(d, {"select others", "card 5", "select player", "card T", "select others", "card 9",
                 "select dealer", "card T", "select others", "card 3", "select player", "card 6",
                 "select others", "card T", "card 4", "select dealer", "card 7", "newhand"});
        // Only the other seats' cards when the shoe is shuffled: kept, cut short.
        play(d, {"select others", "card 2", "shuffle"});
    }
    const auto rounds = written();
    ASSERT_EQ(rounds.size(), 2u);
    std::vector<int> owners;
    std::string ranks;
    for (const auto& c : rounds[0].cards) {
        owners.push_back(c.hand);
        ranks += c.rank;
    }
    EXPECT_EQ(ranks, "5T9T36T47");
    EXPECT_THAT(owners, ElementsAre(O, 1, O, D, O, 1, O, O, D));
    EXPECT_EQ(rounds[0].cards.back().running_count, 1); // 5 3 4 up, T T T down
    EXPECT_THAT(hands_of(rounds[0]), ElementsAre(IsHand("T6", "Lose", false)));
    EXPECT_EQ(rounds[0].dealer, "T7");

    ASSERT_EQ(rounds[1].cards.size(), 1u);
    EXPECT_EQ(rounds[1].cards[0].hand, O);
    EXPECT_FALSE(rounds[1].complete);
    EXPECT_EQ(rounds[1].dealer, "");
}

TEST_F(JournalFile, UndoTakesARoundBackOutAndRedoWritesItAgain) {
    Driver d;
    d.write_journal(path_);
    play(d, {"start", "accept", "card T", "card 9", "card T", "card 7", "newhand"});
    EXPECT_EQ(written().size(), 1u);
    play(d, {"undo"});
    EXPECT_EQ(written().size(), 0u);
    EXPECT_EQ(shown(d.shell().table(), "Text21"), "7"); // the hand is back on the table
    play(d, {"redo"});
    ASSERT_EQ(written().size(), 1u);
    EXPECT_THAT(hands_of(written()[0]), ElementsAre(IsHand("T9", "Win", false)));

    // Undone again and played on differently: the journal holds the round as played at last.
    play(d, {"undo", "take Text21", "card 9", "newhand"});
    ASSERT_EQ(written().size(), 1u);
    EXPECT_THAT(hands_of(written()[0]), ElementsAre(IsHand("T9", "Push", false)));
    EXPECT_EQ(written()[0].dealer, "T9");
}

TEST_F(JournalFile, AJournalThatCannotBeOpenedIsToldOnceAndPlayGoesOn) {
    fs::create_directory(path_); // a folder where the file should be
    Driver d;
    d.write_journal(path_);
    play(d, {"start", "accept"});
    const std::string first = d.dump();
    EXPECT_THAT(first, HasSubstr("\"kind\":\"message\""));
    EXPECT_THAT(first, HasSubstr(path_));
    play(d, {"card T", "card 9", "card T", "card 7", "newhand"});
    EXPECT_THAT(d.dump(), HasSubstr("\"dialogs\":[]"));
    EXPECT_EQ(shown(d.shell().table(), "Label21"), "1");
}

} // namespace
} // namespace velmora::replay
