#pragma once
// Where the windows go and how large they show, without a toolkit. A window is the rectangle of
// its outer frame and a screen the rectangle its windows may use (the desktop's panels left
// out), both in the desktop's pixels. The windows apply these rules to the screens they find.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora::placement {

struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; } // the first column past the rectangle
    int bottom() const { return top + height; }
    Size size() const { return {width, height}; }
    bool contains(const Rect& r) const {
        return r.left >= left && r.top >= top && r.right() <= right() && r.bottom() <= bottom();
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The area two rectangles share.
std::int64_t overlap(const Rect& a, const Rect& b);

// The screen that holds a window: the one it overlaps most; `fallback` when it overlaps none.
std::size_t screen_of(const Rect& window, std::span<const Rect> screens, std::size_t fallback);

// The window moved by the least that puts it wholly in the area; one larger than the area
// stands at the area's left or top edge.
Rect within(Rect window, const Rect& area);

// A window of `size` in the middle of the area, moved wholly into it.
Rect centred(Size size, const Rect& area);

// A stored place as it is when it lies wholly on a screen; otherwise moved wholly onto the screen
// it overlaps most. A place on no screen at all is replaced by `instead` first.
Rect onto_screens(const Rect& window, std::span<const Rect> screens, const Rect& instead);

// A window of fixed layout: its client area at scale 1, and what its frame adds around it.
struct Window {
    Size client;
    Size frame;
    // Its outer size at a scale, each side rounded as the windows round their edges.
    Size at(double scale) const;
};

// The largest scale, `wanted` at most, at which the window fits in `room`; 0 when no scale does.
double fitting_scale(const Window& window, Size room, double wanted);

// The sides of the main window a window may stand on, in the order it prefers them.
enum class Side { Right, Left, Below, Above };

struct Spot {
    Rect frame;
    double scale = 1;
    friend bool operator==(const Spot&, const Spot&) = default;
};

// A window beside the main window, wholly in `area`. At `scale` where some place there covers
// neither the main window nor the `others` already open; failing that at the largest scale down
// to `least_scale` that leaves room for such a place; failing that at `least_scale`, where it
// covers the least of the main window, then of the others. Among equal places the first side of
// `order` wins, next to the main window rather than away from it.
Spot beside(const Window& window, double scale, double least_scale, const Rect& main,
            std::span<const Rect> others, const Rect& area, std::span<const Side> order);

// The zoom of every window, in per cent of the sizes the windows are laid out in.
inline constexpr std::array<int, 6> kZoomSteps{100, 110, 125, 150, 175, 200};
inline constexpr int kNoZoom = 100;
// The next step up (`direction` > 0) or down from `percent`, or 100 for a direction of 0; the
// ends stay where they are.
int zoom_step(int percent, int direction);
// A stored zoom: the nearest step; 100 for a value outside the steps' range.
int stored_zoom(int percent);

} // namespace velmora::placement
