/*
 * Builds a frameless window of fixed size and decides once, in the constructor, whether painting
 * copies the ready-made picture or draws the artwork anew. The same decision hides or shows the
 * label widgets, so the text never appears twice. Showing it centres the window, makes sure it has
 * been painted and handles queued events before returning.
 */
#include "ui/splash.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "ui/artwork.h"
#include "ui/look.h"
#include "ui/splash_picture.h"

namespace velmora::ui {

Splash::Splash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    setWindowIcon(program_icon());
    setCursor(Qt::WaitCursor);
    const double dpi = logical_dpi(this);
    setFixedSize(to_px_size(kSplashWidth, kSplashHeight, dpi));

    // The copy starts at 0, 0 and is not scaled, so both tests must hold; at 96 dpi the window is
    // 396 by 469 pixels.
    prepared_ = prepared_splash().size() == size() && devicePixelRatio() == 1.0;

    for (const SplashLabel& s : kSplashLabels) {
        auto* l = new QLabel(QString::fromLatin1(s.text), this);
        l->setObjectName(s.name);
        l->setGeometry(to_px(Box{0, s.top, kSplashWidth, s.height}, dpi));
        apply(l, {.points = s.points, .bold = true, .text = kWhite, .align = Qt::AlignCenter});
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setVisible(!prepared_);
    }
}

void Splash::show_now() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    // Some platforms paint as the window appears; the others are made to paint now.
    if (!painted_) repaint();
    QCoreApplication::processEvents();
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (prepared_)
        painter.drawImage(0, 0, prepared_splash());
    else
        paint_splash(painter, rect());
    painted_ = true;
}

} // namespace velmora::ui
