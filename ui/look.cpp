/*
 * Converts lengths between twips and pixels at a screen's logical resolution, and puts a Look onto
 * a widget through its font, palette, alignment and frame.
 */
#include "ui/look.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace velmora::ui {

// The result is above zero even with no screen at all, so to_twips can divide by it.
double logical_dpi(const QWidget* widget) {
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 0.0;
    return dpi > 0 ? dpi : 96.0;
}

// At 96 dots per inch a pixel is 15 twips. Rounding loses the remainder: 100 twips become 7
// pixels, which convert back to 105.
int to_px(int twips, double dpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int to_twips(int px, double dpi) {
    return static_cast<int>(std::lround(static_cast<double>(px) * 1440.0 / dpi));
}

QRect to_px(Box box, double dpi) {
    // Edges are converted rather than sizes, so that neighbours that touch in twips touch on
    // screen too.
    const int left = to_px(box.left, dpi);
    const int top = to_px(box.top, dpi);
    // At 96 dpi a box from 100 to 200 twips runs from pixel 7 to 13 and is 6 wide, though 100
    // twips alone convert to 7.
    return QRect(left, top, to_px(box.left + box.width, dpi) - left,
                 to_px(box.top + box.height, dpi) - top);
}

QSize to_px_size(int width_twips, int height_twips, double dpi) {
    return QSize(to_px(width_twips, dpi), to_px(height_twips, dpi));
}

QFont sans(double points, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points > 0 ? points : kBasePoints);
    font.setBold(bold);
    return font;
}

void apply(QWidget* widget, const Look& look) {
    widget->setFont(sans(look.points, look.bold));
    const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
    const bool field = qobject_cast<QLineEdit*>(widget) != nullptr;
    QPalette palette = widget->palette();
    // Buttons, line edits and other widgets paint their face and text from different palette
    // roles, so a colour set on the wrong role would not show.
    const QPalette::ColorRole face = button  ? QPalette::Button
                                     : field ? QPalette::Base
                                             : QPalette::Window;
    const QPalette::ColorRole ink = button  ? QPalette::ButtonText
                                    : field ? QPalette::Text
                                            : QPalette::WindowText;
    if (look.text.set()) palette.setColor(ink, colour(look.text));
    if (look.fill.set()) palette.setColor(face, colour(look.fill));
    // Coming after the fill, this wins when a look asks for both.
    if (look.tooltip_fill) palette.setColor(face, palette.color(QPalette::ToolTipBase));
    widget->setPalette(palette);
    // A plain widget such as a label leaves its background unpainted unless told to fill it.
    if ((look.fill.set() || look.tooltip_fill) && !button && !field)
        widget->setAutoFillBackground(true);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setAlignment(look.align);
        if (look.border) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    } else if (field) {
        static_cast<QLineEdit*>(widget)->setAlignment(look.align);
    }
}

} // namespace velmora::ui
