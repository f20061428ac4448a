#pragma once
// The placement rules (ui/shell/placement.h) applied to Qt's screens and windows, and the zoom
// every window follows.
#include <QPoint>
#include <QRect>
#include <optional>
#include <span>
#include <vector>

#include "ui/shell/placement.h"

class QWidget;

namespace velmora::ui {

// The zoom as a factor of the sizes the windows are laid out in, 1 to 2. The desktop sets it
// from the settings; every window shows at it, or smaller where its screen has no room.
void set_zoom(double factor);
double zoom();

placement::Rect to_rect(const QRect& r);

// The screens' usable areas, the primary screen's first.
std::vector<placement::Rect> screen_areas();
// The usable area of the screen that holds a frame; the primary screen's when none does.
placement::Rect area_holding(const placement::Rect& frame);

// A window's frame where it stands now.
placement::Rect frame_of(const QWidget& window);
// A window as the rules see it: its client area at 100 % and what its frame adds (its own once
// shown, else that of a window already on the screen, else nothing).
placement::Window measure(const QWidget& window);

// Scales a window laid out at 100 %: its fixed size, and each control's place, font and
// picture. The first call notes the 100 % values, so that any number of changes lands on the
// same pixels; a window never scaled costs nothing.
void set_scale(QWidget& window, double scale);
double scale_of(const QWidget& window);
// Sets a window of fixed layout to the zoom, or as large as fits the area.
void scale_to_fit(QWidget& window, const placement::Rect& area);

// A window of fixed layout centred on an area, at the zoom or as large as fits it.
void centre_fitted(QWidget& window, const placement::Rect& area);

// Puts a window of fixed layout at a stored corner (pixels), at the zoom or as large as fits the
// screen that would hold it, and wholly onto a screen; at `instead` when the stored corner puts
// it on none. Returns its frame.
placement::Rect place_stored(QWidget& window, QPoint stored, QPoint instead);

// Where a window of `window`'s measure goes beside `main`, on the main window's screen: at its
// stored corner when the window lies wholly on that screen there; else moved wholly onto it
// when that leaves the main window clear; else by the rules beside the main window, clear of it
// and of `others` where there is room. `scale` is the wanted one, `least_scale` how far it may
// shrink to stand clear.
placement::Spot spot_beside(const placement::Window& window, double scale, double least_scale,
                            std::optional<QPoint> stored, const QWidget& main,
                            std::span<const placement::Rect> others,
                            std::span<const placement::Side> order);

} // namespace velmora::ui
