#pragma once
// The program's own pictures, drawn by its own code rather than shipped: the splash picture (drawn
// at build time for the common screen density, see splash_picture.h), the two natural buttons,
// the window icon and the cursor over the fields that take a double-click.
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QRect>

class QPainter;

namespace velmora::ui {

// A table with a natural on it, to fill the splash window.
void paint_splash(QPainter& painter, const QRect& area);

// An ace and a ten; the dealer's has the dealer's puck beside it, the player's a chip.
QIcon natural_picture(bool dealer);

QIcon program_icon();

// Over the remaining counts and the hand slots: a double-click there takes a card back.
QCursor undo_cursor();

} // namespace velmora::ui
