#pragma once
// Measures, colours and fonts: where the windows turn twips, red-green-blue triples and point
// sizes into Qt's pixels, colours and fonts.
#include <QColor>
#include <QFont>
#include <QRect>
#include <Qt>

class QWidget;

namespace velmora::ui {

// A colour as red, green, blue; a negative red means "the style's own".
struct Rgb {
    short r = -1, g = -1, b = -1;
    constexpr bool set() const { return r >= 0; }
};
constexpr Rgb rgb(int r, int g, int b) {
    return Rgb{static_cast<short>(r), static_cast<short>(g), static_cast<short>(b)};
}
inline QColor colour(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

inline constexpr Rgb kDarkPurple = rgb(64, 0, 64);
inline constexpr Rgb kBlue = rgb(0, 0, 255);
inline constexpr Rgb kRed = rgb(255, 0, 0);
inline constexpr Rgb kWhite = rgb(255, 255, 255);
inline constexpr Rgb kLightGrey = rgb(224, 224, 224);
inline constexpr Rgb kLightYellow = rgb(255, 255, 192);

// A place in twips (1/1440 inch) within a window's client area.
struct Box {
    int left, top, width, height;
};

// The logical dots per inch of the screen a widget is on (the primary screen before it is
// shown), so that twips come out the same size as the fonts' points.
double logical_dpi(const QWidget* widget = nullptr);
int to_px(int twips, double dpi);
int to_twips(int px, double dpi);
QRect to_px(Box box, double dpi);
QSize to_px_size(int width_twips, int height_twips, double dpi);

// How a control looks: font size and weight, text and background colours, alignment, border.
struct Look {
    double points = 0; // 0: the window's base size
    bool bold = false;
    Rgb text{};
    Rgb fill{};
    bool tooltip_fill = false; // the system's tool-tip background
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool border = false;
};

// The base size of every window's controls that have no size of their own.
inline constexpr double kBasePoints = 8.25;

// The system's sans-serif face.
QFont sans(double points, bool bold = false);

// Applies a look: font, colours (to the role that paints the control's face) and alignment.
void apply(QWidget* widget, const Look& look);

} // namespace velmora::ui
