// Where the windows go: a stored place brought wholly onto a screen, the scale at which a window
// fits, a window beside the main window clear of it where the screen has room, and the zoom steps.
#include <gtest/gtest.h>
#include <vector>

#include "ui/shell/placement.h"

namespace velmora::placement {
namespace {

constexpr Rect kSmall{0, 0, 1024, 600};
constexpr Rect kLarge{0, 0, 1600, 1000};
constexpr Rect kLargeAtTwice{0, 0, 800, 500}; // 1600 by 1000 at a scale factor of 2
constexpr Rect kMain{67, 67, 603, 331};       // the main window at its first place, 100 %

// A window is moved and keeps its size: on the 1024 by 600 screen a left of 800 becomes 1024 - 603
// = 421. Across two screens, a left of 1500 leaves 100 columns on the first and 503 on the second,
// so the second wins. The third argument counts only when no screen is overlapped.
TEST(Placement, StoredPlaceComesWhollyOntoTheScreenItOverlapsMost) {
    struct Case {
        const char* what;
        std::vector<Rect> screens;
        Rect stored;
        Rect expected;
    };
    const Rect right_of_large{1600, 0, 1024, 600};
    // clang-format off
    const Case cases[] = {
        {"wholly on a screen: left alone", {kSmall}, {300, 200, 603, 331}, {300, 200, 603, 331}},
        {"on the second screen: left alone", {kLarge, right_of_large}, {1700, 100, 603, 331},
         {1700, 100, 603, 331}},
        {"partly off the bottom right", {kSmall}, {800, 400, 603, 331}, {421, 269, 603, 331}},
        {"partly off the top left", {kSmall}, {-100, -40, 603, 331}, {0, 0, 603, 331}},
        {"across two screens: onto the one holding more of it", {kLarge, right_of_large},
         {1500, 100, 603, 331}, {1600, 100, 603, 331}},
        {"saved on a larger screen, on none now: where a first start puts it", {kSmall},
         {1200, 700, 603, 331}, kMain},
        {"larger than the screen: at its top left corner", {kSmall}, {-50, -20, 1206, 662},
         {0, 0, 1206, 662}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(onto_screens(c.stored, c.screens,
                               {kMain.left, kMain.top, c.stored.width, c.stored.height}),
                  c.expected)
            << c.what;
}

// The result is an index into the list. From 1200 the first screen holds 400 columns and the
// second 203, so the answer is 0; the last argument is returned when neither is overlapped.
TEST(Placement, ScreenOfAWindowIsTheOneItOverlapsMost) {
    const std::vector<Rect> screens{kLarge, {1600, 0, 1024, 600}};
    EXPECT_EQ(screen_of({1500, 100, 603, 331}, screens, 0), 1u);
    EXPECT_EQ(screen_of({1200, 100, 603, 331}, screens, 0), 0u);
    EXPECT_EQ(screen_of({5000, 5000, 10, 10}, screens, 1), 1u) << "on none: the fallback";
}

// Half the spare room goes before the window, counted from the area's own corner: 1600 + (1024 -
// 400) / 2 = 1912. For 1100 by 700 the spare room is negative, and the window is held at 0, 0
// instead of starting off the screen.
TEST(Placement, CentredOnTheAreaAndWhollyInIt) {
    EXPECT_EQ(centred({400, 200}, kSmall), (Rect{312, 200, 400, 200}));
    EXPECT_EQ(centred({400, 200}, {1600, 0, 1024, 600}), (Rect{1912, 200, 400, 200}));
    EXPECT_EQ(centred({1100, 700}, kSmall), (Rect{0, 0, 1100, 700})) << "larger: at its corner";
}

// Only the content scales, so the frame comes off the room before dividing: (1210 - 10) / 600 = 2.
// The tighter direction decides, and the wanted scale is the upper limit.
TEST(Placement, FittingScaleIsTheWantedOneWhereTheScreenHasRoom) {
    struct Case {
        Window window;
        Size room;
        double wanted, expected;
    };
    // clang-format off
    const Case cases[] = {
        {{{603, 331}, {}}, {1600, 1000}, 2.0, 2.0},
        {{{603, 331}, {}}, {1024, 600}, 2.0, 1024.0 / 603},   // as wide as the screen
        {{{603, 331}, {}}, {512, 300}, 1.0, 512.0 / 603},     // 1024 by 600 at a factor of 2
        {{{603, 331}, {}}, {1024, 400}, 2.0, 400.0 / 331},    // as tall as the screen
        {{{600, 300}, {10, 30}}, {1210, 630}, 3.0, 2.0},      // the frame takes its part
        {{{600, 300}, {10, 30}}, {5, 5}, 1.0, 0.0},           // no room at all
    };
    // clang-format on
    for (const Case& c : cases) {
        const double s = fitting_scale(c.window, c.room, c.wanted);
        EXPECT_DOUBLE_EQ(s, c.expected);
        const Size at = c.window.at(s);
        // Where the scale is 0, the 10 by 30 frame alone exceeds the 5 by 5 room, so no size could
        // meet these bounds.
        if (s > 0) {
            EXPECT_LE(at.width, c.room.width);
            EXPECT_LE(at.height, c.room.height);
        }
    }
}

TEST(Placement, BesideTheMainWindowClearOfItWhereTheScreenHasRoom) {
    constexpr Side kAnalysisOrder[] = {Side::Right, Side::Left, Side::Below, Side::Above};
    constexpr Side kHistoryOrder[] = {Side::Below, Side::Right, Side::Left, Side::Above};
    const Window analysis{{380, 380}, {}};
    const Window history{{900, 560}, {}};
    // The analysis window where the first case puts it, ending at row 447. Below it 1000 - 447 =
    // 553 rows remain for the history window: a scale of 0.99 needs 554, while 0.98 needs 549 and
    // starts at 451.
    const Rect analysis_right{678, 67, 380, 380};
    struct Case {
        const char* what;
        Window window;
        Rect main;
        std::vector<Rect> others;
        Rect area;
        std::span<const Side> order;
        Spot expected;
    };
    // clang-format off
    const Case cases[] = {
        {"room on the right", analysis, kMain, {}, kLarge, kAnalysisOrder,
         {{678, 67, 380, 380}, 1.0}},
        {"room on the left only", analysis, {420, 0, 603, 331}, {}, kSmall, kAnalysisOrder,
         {{32, 0, 380, 380}, 1.0}},
        {"no room at its size: a little smaller, right of the main window", analysis, kMain, {},
         kSmall, kAnalysisOrder, {{671, 67, 353, 353}, 0.93}},
        {"no room even smaller: as small as it may be, where it covers least", analysis, kMain,
         {}, kLargeAtTwice, kAnalysisOrder, {{515, 215, 285, 285}, 0.75}},
        {"below the main window first", history, kMain, {}, kLarge, kHistoryOrder,
         {{67, 406, 900, 560}, 1.0}},
        {"below the main window and the analysis window, a little smaller", history, kMain,
         {analysis_right}, kLarge, kHistoryOrder, {{67, 451, 882, 549}, 0.98}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The wanted scale is 1 and the smallest allowed is 0.75. At full size the window stands 8
        // pixels clear of the main one, at 670 + 8 = 678 or 398 + 8 = 406. Otherwise it shrinks
        // and the gap may close up: at 0.93 it is 353 wide and 1024 - 353 = 671 still clears 670,
        // while 0.94 would start at 667 and overlap.
        const Spot s = beside(c.window, 1.0, 0.75, c.main, c.others, c.area, c.order);
        EXPECT_EQ(s.frame, c.expected.frame) << c.what;
        EXPECT_NEAR(s.scale, c.expected.scale, 1e-9) << c.what;
        EXPECT_TRUE(c.area.contains(s.frame)) << c.what;
    }
}

TEST(Placement, CoversLeastWhereNothingIsClear) {
    // Every place on the screen covers the main window; the one chosen covers no more than any.
    const Window analysis{{380, 380}, {}};
    constexpr Side order[] = {Side::Right, Side::Left, Side::Below, Side::Above};
    const Spot s = beside(analysis, 1.0, 0.75, kMain, {}, kLargeAtTwice, order);
    // The chosen spot is the bottom right corner, 515, 215, hiding 155 by 183 pixels of the main
    // window. The scan keeps that size and moves in fives, which reaches 515 and 215 exactly, so
    // all four corners are compared.
    const Size size = s.frame.size();
    for (int left = 0; left + size.width <= kLargeAtTwice.width; left += 5)
        for (int top = 0; top + size.height <= kLargeAtTwice.height; top += 5)
            EXPECT_LE(overlap(s.frame, kMain), overlap({left, top, size.width, size.height}, kMain))
                << left << "," << top;
}

TEST(Placement, ZoomStepsFromOneHundredToTwoHundredPerCent) {
    struct Case {
        int from, direction, expected;
    };
    // The steps are 100, 110, 125, 150, 175 and 200. A move past either end stays there, and
    // direction 0 goes back to 100.
    const Case cases[] = {{100, 1, 110},  {110, 1, 125},  {175, 1, 200},  {200, 1, 200},
                          {200, -1, 175}, {110, -1, 100}, {100, -1, 100}, {150, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(zoom_step(c.from, c.direction), c.expected) << c.from << " " << c.direction;
    struct Stored {
        int text, expected;
    };
    // Inside the range the nearest step is taken, 112 giving 110 rather than 125. Outside it the
    // value is dropped for 100, not clamped: 201 gives 100, not 200.
    const Stored stored[] = {{100, 100}, {150, 150}, {149, 150}, {112, 110}, {199, 200},
                             {99, 100},  {201, 100}, {-5, 100},  {1000, 100}};
    for (const Stored& s : stored)
        EXPECT_EQ(stored_zoom(s.text), s.expected) << s.text;
}

} // namespace
} // namespace velmora::placement
