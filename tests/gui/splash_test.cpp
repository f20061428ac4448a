// The splash window: its labels and cursor, and the picture it shows, which the build draws
// ahead of time for the common screen density.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include "ui/artwork.h"
#include "ui/look.h"
#include "ui/splash.h"
#include "ui/splash_picture.h"

namespace velmora::gui_test {
namespace {

QImage drawn_now(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    ui::paint_splash(painter, image.rect());
    return image;
}

TEST(Splash, PreparedPictureIsTheDrawingAtTheSplashSize) {
    const QImage prepared = ui::prepared_splash();
    const QSize size = ui::to_px_size(ui::kSplashWidth, ui::kSplashHeight, 96.0);
    ASSERT_EQ(prepared.size(), size);
    // Same drawing code, same faces: the same pixels, in the same byte order.
    EXPECT_TRUE(prepared == drawn_now(size));
}

TEST(Splash, ShowsItsPictureUnderItsTwoLabelsWithTheBusyCursor) {
    ui::Splash splash;
    EXPECT_EQ(splash.objectName(), "frmSplash");
    EXPECT_EQ(splash.cursor().shape(), Qt::WaitCursor);
    auto* name = splash.findChild<QLabel*>("lblProductName");
    auto* wait = splash.findChild<QLabel*>("lblWait");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(name->text(), "Velmora");
    EXPECT_EQ(wait->text(), "Will Be Right With You...");

    splash.show_now();
    const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    splash.close();
    // Above the labels the window is the picture alone, whichever way it was drawn.
    const QRect above(0, 0, splash.width(), name->y());
    ASSERT_FALSE(above.isEmpty());
    EXPECT_TRUE(shown.copy(above) == drawn_now(splash.size()).copy(above));
}

} // namespace
} // namespace velmora::gui_test
