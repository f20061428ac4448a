/*
 * Works out window frames and scales by plain arithmetic on rectangles, keeping no state between
 * calls. For a window beside the main one, candidate frames are listed, scored by what they cover,
 * and tried again at smaller scales until one covers nothing. Candidates, centred windows and
 * stored places that must move all go through within for their final position. The zoom functions
 * stand apart and use only kZoomSteps.
 */
#include "ui/shell/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace velmora::placement {
namespace {

// Between a window and the one it stands beside.
constexpr int kGap = 8;

int scaled(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels * scale));
}

// The places worth trying for a window of `size` beside `main`, in the order of preference:
// each side of the main window, then of the main window with the others together, then the
// corners of the area; each moved wholly into the area.
std::vector<Rect> places(Size size, const Rect& main, std::span<const Rect> others,
                         const Rect& area, std::span<const Side> order) {
    std::vector<Rect> anchors{main};
    // With the main window spanning columns 0 to 800 and another 808 to 1008, the spot right of
    // main alone starts at 808 and covers the other; the joint rectangle offers 1016.
    if (!others.empty()) {
        Rect all = main;
        for (const Rect& o : others) {
            const int left = std::min(all.left, o.left), top = std::min(all.top, o.top);
            const int right = std::max(all.right(), o.right());
            const int bottom = std::max(all.bottom(), o.bottom());
            all = {left, top, right - left, bottom - top};
        }
        anchors.push_back(all);
    }
    std::vector<Rect> out;
    auto add = [&](int left, int top) {
        // Moving a candidate into the area can push it back over the main window, so a listed
        // place is not necessarily a clear one.
        out.push_back(within({left, top, size.width, size.height}, area));
    };
    for (Side side : order)
        for (const Rect& a : anchors)
            switch (side) {
            case Side::Right:
                add(a.right() + kGap, main.top);
                break;
            case Side::Left:
                add(a.left - kGap - size.width, main.top);
                break;
            case Side::Below:
                add(main.left, a.bottom() + kGap);
                break;
            case Side::Above:
                add(main.left, a.top - kGap - size.height);
                break;
            }
    add(area.left, area.top);
    add(area.right() - size.width, area.top);
    add(area.left, area.bottom() - size.height);
    add(area.right() - size.width, area.bottom() - size.height);
    return out;
}

using Cost = std::tuple<std::int64_t, std::int64_t>; // of the main window, of the others

struct Best {
    Rect frame;
    Cost cost;
};

Best best_place(Size size, const Rect& main, std::span<const Rect> others, const Rect& area,
                std::span<const Side> order) {
    Best best{};
    bool found = false;
    // The four corners are listed whatever the order holds, so there is at least one candidate.
    for (const Rect& r : places(size, main, others, area, order)) {
        std::int64_t covered = 0;
        for (const Rect& o : others)
            covered += overlap(r, o);
        // Tuples compare left to right: one pixel less over the main window outweighs any saving
        // over the others.
        const Cost cost{overlap(r, main), covered};
        // Strictly less, so the earliest of equal candidates stays and the order of preference
        // holds.
        if (!found || cost < best.cost) best = {r, cost};
        found = true;
    }
    return best;
}

} // namespace

std::int64_t overlap(const Rect& a, const Rect& b) {
    const std::int64_t w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const std::int64_t h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    // Both sides are tested because two negative ones would multiply to a positive area.
    // Rectangles that only touch share 0.
    return w > 0 && h > 0 ? w * h : 0;
}

std::size_t screen_of(const Rect& window, std::span<const Rect> screens, std::size_t fallback) {
    std::size_t best = fallback;
    std::int64_t most = 0;
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (const std::int64_t o = overlap(window, screens[i]); o > most) {
            most = o;
            best = i;
        }
    return best;
}

Rect within(Rect window, const Rect& area) {
    auto fit = [](int at, int length, int start, int room) {
        // The length test also keeps the upper bound of clamp from falling below the lower. With
        // start 0 and room 1000, a length of 300 at 900 moves to 700.
        return length >= room ? start : std::clamp(at, start, start + room - length);
    };
    window.left = fit(window.left, window.width, area.left, area.width);
    window.top = fit(window.top, window.height, area.top, area.height);
    return window;
}

Rect centred(Size size, const Rect& area) {
    return within({area.left + (area.width - size.width) / 2,
                   area.top + (area.height - size.height) / 2, size.width, size.height},
                  area);
}

Rect onto_screens(const Rect& window, std::span<const Rect> screens, const Rect& instead) {
    if (screens.empty()) return window;
    for (const Rect& s : screens)
        if (s.contains(window)) return window;
    const bool seen = std::any_of(screens.begin(), screens.end(),
                                  [&](const Rect& s) { return overlap(window, s) > 0; });
    const Rect from = seen ? window : instead;
    // A window 400 wide at 1800, over screens of equal height meeting at 1920, has 120 columns on
    // the first and 280 on the second, so it moves to 1920. Screen 0 is used when the replacement
    // overlaps none either.
    return within(from, screens[screen_of(from, screens, 0)]);
}

Size Window::at(double scale) const {
    return {scaled(client.width, scale) + frame.width, scaled(client.height, scale) + frame.height};
}

double fitting_scale(const Window& window, Size room, double wanted) {
    double s = wanted;
    if (window.client.width > 0)
        s = std::min(s, static_cast<double>(room.width - window.frame.width) / window.client.width);
    if (window.client.height > 0)
        s = std::min(s,
                     static_cast<double>(room.height - window.frame.height) / window.client.height);
    // A frame larger than the room makes the quotient negative, hence the floor at 0.
    return std::max(s, 0.0);
}

Spot beside(const Window& window, double scale, double least_scale, const Rect& main,
            std::span<const Rect> others, const Rect& area, std::span<const Side> order) {
    const Best first = best_place(window.at(scale), main, others, area, order);
    if (first.cost == Cost{}) return {first.frame, scale};
    // A little smaller, if that lets it stand clear of the figures.
    for (int step = 1;; ++step) {
        const double s = scale - step * 0.01;
        // The tolerance keeps floating-point error from skipping a step that lands on least_scale.
        if (s < least_scale - 1e-9) break;
        const Best b = best_place(window.at(s), main, others, area, order);
        if (b.cost == Cost{}) return {b.frame, s};
    }
    // No room at all: as small as it may be, so that it covers the least.
    if (least_scale >= scale) return {first.frame, scale};
    // The steps can miss least_scale itself: from 1 down to 0.975 they try 0.99 and 0.98 only.
    return {best_place(window.at(least_scale), main, others, area, order).frame, least_scale};
}

// A percent between steps moves to its neighbour: 130 goes up to 150 or down to 125.
int zoom_step(int percent, int direction) {
    if (direction == 0) return kNoZoom;
    if (direction > 0) {
        for (int step : kZoomSteps)
            if (step > percent) return step;
        return kZoomSteps.back();
    }
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < percent) return *it;
    return kZoomSteps.front();
}

int stored_zoom(int percent) {
    if (percent < kZoomSteps.front() || percent > kZoomSteps.back()) return kNoZoom;
    // On a tie min_element keeps the first, so 105 becomes 100, not 110.
    return *std::min_element(kZoomSteps.begin(), kZoomSteps.end(), [&](int a, int b) {
        return std::abs(a - percent) < std::abs(b - percent);
    });
}

} // namespace velmora::placement
