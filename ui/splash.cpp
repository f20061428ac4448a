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

    auto label = [&](const char* name, const char* text, double points, Box box) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(name);
        l->setGeometry(to_px(box, dpi));
        apply(l, {.points = points, .bold = true, .text = kWhite, .align = Qt::AlignCenter});
        l->setAttribute(Qt::WA_TranslucentBackground);
    };
    label("lblProductName", "Velmora", 20.25, {0, 5250, kSplashWidth, 660});
    label("lblWait", "Will Be Right With You...", 15.75, {0, 6000, kSplashWidth, 540});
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
    const QImage prepared = prepared_splash();
    if (prepared.size() == size() && devicePixelRatio() == 1.0)
        painter.drawImage(0, 0, prepared);
    else
        paint_splash(painter, rect());
    painted_ = true;
}

} // namespace velmora::ui
