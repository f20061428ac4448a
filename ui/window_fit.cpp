/*
 * Scales whole windows with their controls, fonts and button icons, and finds them a place within
 * the usable screen areas. A widget's sizes at 100 % are stored on it as properties the first time
 * its window is scaled, and later scales are worked out from those. The usual path is to measure a
 * window, ask the placement functions for a scale, apply it, and only then work out the position
 * from the scaled size. The zoom is shared by all windows, while spot_beside() takes its scale
 * from the caller and moves nothing.
 */
#include "ui/window_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace velmora::ui {
namespace {

using placement::Rect;
using placement::Size;

// Below this a window is too small to read; it shows at this scale and may then not fit.
constexpr double kSmallest = 0.5;

// What a scaled window keeps of itself at 100 %, on the window and its controls.
constexpr const char* kScale = "velmora_scale";
constexpr const char* kBaseSize = "velmora_base_size";
constexpr const char* kBaseRect = "velmora_base_rect";
constexpr const char* kBasePoints = "velmora_base_points";
constexpr const char* kBaseIcon = "velmora_base_icon";

// Read when a window is next fitted; changing it does not rescale windows already shown.
double zoom_factor = 1.0;

// The window's own controls, not those of the windows it is the parent of.
std::vector<QWidget*> controls(QWidget& window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->window() == &window) out.push_back(w);
    return out;
}

// Must run while the window is still at 100 %, so set_scale() calls it once, before the first
// change. Equal minimum and maximum sizes mark a fixed-size window; a resizable one gets no base
// size and keeps the size it has.
void note_base(QWidget& window) {
    if (window.minimumSize() == window.maximumSize()) window.setProperty(kBaseSize, window.size());
    if (window.testAttribute(Qt::WA_SetFont))
        window.setProperty(kBasePoints, window.font().pointSizeF());
    // A layout places the controls of a window that has one.
    const bool laid_out = window.layout() != nullptr;
    for (QWidget* w : controls(window)) {
        if (!laid_out) w->setProperty(kBaseRect, w->geometry());
        // Only fonts set on the widget itself are noted. The others inherit from a parent and
        // follow when its font is scaled.
        if (w->testAttribute(Qt::WA_SetFont)) w->setProperty(kBasePoints, w->font().pointSizeF());
        if (auto* b = qobject_cast<QAbstractButton*>(w); b != nullptr && !b->icon().isNull())
            b->setProperty(kBaseIcon, b->iconSize());
    }
}

int edge(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels * scale));
}

// Edges rather than sizes, so that controls that touch at 100 % touch at every scale.
QRect scaled(const QRect& r, double scale) {
    // At 1.5, neighbours spanning 0 to 5 and 5 to 10 become 0 to 8 and 8 to 15, widths 8 and 7.
    // Rounding each width alone would give 8 twice and overlap by a pixel.
    const int left = edge(r.x(), scale), top = edge(r.y(), scale);
    return QRect(left, top, edge(r.x() + r.width(), scale) - left,
                 edge(r.y() + r.height(), scale) - top);
}

void scale_font(QWidget& w, double scale) {
    const QVariant points = w.property(kBasePoints);
    if (!points.isValid()) return;
    QFont f = w.font();
    f.setPointSizeF(points.toDouble() * scale);
    w.setFont(f);
}

// What the frame adds to the client size. It is known only once a window is shown, so a hidden
// window borrows it from a visible framed window or dialog, and with none to ask it counts as
// zero.
Size frame_extra(const QWidget& window) {
    auto extra = [](const QWidget& w) {
        const QSize d = w.frameGeometry().size() - w.size();
        return Size{d.width(), d.height()};
    };
    if (window.isVisible()) return extra(window);
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = top->windowType();
        if (top->isVisible() && (type == Qt::Window || type == Qt::Dialog) &&
            !top->windowFlags().testFlag(Qt::FramelessWindowHint))
            return extra(*top);
    }
    return {};
}

} // namespace

void set_zoom(double factor) {
    zoom_factor = factor;
}

double zoom() {
    return zoom_factor;
}

placement::Rect to_rect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

std::vector<placement::Rect> screen_areas() {
    std::vector<Rect> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen goes first, so index 0 means that screen whenever there is one.
    if (primary != nullptr) out.push_back(to_rect(primary->availableGeometry()));
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) out.push_back(to_rect(s->availableGeometry()));
    return out;
}

placement::Rect area_holding(const placement::Rect& frame) {
    const std::vector<Rect> areas = screen_areas();
    // Without screens the frame serves as its own area, so callers always get a rectangle to work
    // with.
    return areas.empty() ? frame : areas[placement::screen_of(frame, areas, 0)];
}

placement::Rect frame_of(const QWidget& window) {
    return to_rect(window.frameGeometry());
}

// Gives the 100 % client size even while the window is scaled, provided a base size was noted;
// otherwise the current size stands in.
placement::Window measure(const QWidget& window) {
    const QVariant base = window.property(kBaseSize);
    const QSize client = base.isValid() ? base.toSize() : window.size();
    return {{client.width(), client.height()}, frame_extra(window)};
}

void set_scale(QWidget& window, double scale) {
    const QVariant now = window.property(kScale);
    // A window never scaled counts as 1.0, so asking for 1.0 leaves it without any notes.
    if (now.isValid() ? now.toDouble() == scale : scale == 1.0) return;
    if (!now.isValid()) note_base(window);
    window.setProperty(kScale, scale);
    // Sizes come from the noted base, not the present ones, so rounding does not build up: 101
    // pixels go to 51 at 0.5 and back to 101 at 1.0.
    if (const QVariant size = window.property(kBaseSize); size.isValid())
        window.setFixedSize(edge(size.toSize().width(), scale),
                            edge(size.toSize().height(), scale));
    scale_font(window, scale);
    for (QWidget* w : controls(window)) {
        if (const QVariant r = w->property(kBaseRect); r.isValid())
            w->setGeometry(scaled(r.toRect(), scale));
        scale_font(*w, scale);
        // The cast holds because note_base() puts this property on buttons only.
        if (const QVariant icon = w->property(kBaseIcon); icon.isValid())
            static_cast<QAbstractButton*>(w)->setIconSize(
                scaled(QRect(QPoint(), icon.toSize()), scale).size());
    }
}

double scale_of(const QWidget& window) {
    const QVariant now = window.property(kScale);
    return now.isValid() ? now.toDouble() : 1.0;
}

// The lower limit wins over fitting: a window that would need 0.4 is shown at 0.5 and may overhang
// the area.
void scale_to_fit(QWidget& window, const placement::Rect& area) {
    set_scale(window,
              std::max(kSmallest, placement::fitting_scale(measure(window), area.size(), zoom())));
}

void centre_fitted(QWidget& window, const placement::Rect& area) {
    scale_to_fit(window, area);
    // Comes after scaling, since the centre depends on the size the window has ended up with.
    const Rect r = placement::centred(measure(window).at(scale_of(window)), area);
    window.move(r.left, r.top);
}

// The stored corner is first tried at the size the zoom asks for, to find the screen whose area
// limits the scale. The position is then worked out again with the size really reached, which may
// be smaller, with `instead` as the alternative corner.
placement::Rect place_stored(QWidget& window, QPoint stored, QPoint instead) {
    const placement::Window w = measure(window);
    const Size wanted = w.at(zoom());
    scale_to_fit(window, area_holding({stored.x(), stored.y(), wanted.width, wanted.height}));
    const Size at = w.at(scale_of(window));
    const std::vector<Rect> areas = screen_areas();
    const Rect on = placement::onto_screens({stored.x(), stored.y(), at.width, at.height}, areas,
                                            {instead.x(), instead.y(), at.width, at.height});
    window.move(on.left, on.top);
    return on;
}

placement::Spot spot_beside(const placement::Window& window, double scale, double least_scale,
                            std::optional<QPoint> stored, const QWidget& main,
                            std::span<const placement::Rect> others,
                            std::span<const placement::Side> order) {
    const Rect m = frame_of(main);
    const Rect area = area_holding(m);
    const double s = std::max(kSmallest, placement::fitting_scale(window, area.size(), scale));
    // A stored corner is used as it stands if the whole frame lies in the main window's area.
    // Otherwise the frame is moved inside, and that is accepted only if it leaves the main window
    // uncovered. Failing both, a place beside the main window is sought.
    if (stored) {
        const Size at = window.at(s);
        const Rect frame{stored->x(), stored->y(), at.width, at.height};
        if (area.contains(frame)) return {frame, s};
        const Rect on = placement::within(frame, area);
        if (placement::overlap(on, m) == 0) return {on, s};
    }
    return placement::beside(window, s, std::max(kSmallest, least_scale), m, others, area, order);
}

} // namespace velmora::ui
