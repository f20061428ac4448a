// The splash window: its labels and cursor, and the picture it shows, which the build draws
// ahead of time, labels included, for the common screen density.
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

// The picture as the window would paint it with its labels shown.
QImage drawn_with_labels(const ui::Splash& splash) {
    QImage image = drawn_now(splash.size());
    QPainter painter(&image);
    for (const ui::SplashLabel& s : ui::kSplashLabels) {
        auto* label = splash.findChild<QLabel*>(s.name);
        if (label != nullptr) label->render(&painter, label->pos(), {}, QWidget::DrawChildren);
    }
    return image;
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
    EXPECT_TRUE(name->font().bold());
    EXPECT_EQ(name->font().pointSizeF(), 20.25);
    EXPECT_EQ(wait->font().pointSizeF(), 15.75);

    splash.show_now();
    const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    splash.close();
    // Above the labels the window is the picture alone, whichever way it was drawn.
    const QRect above(0, 0, splash.width(), name->y());
    ASSERT_FALSE(above.isEmpty());
    EXPECT_TRUE(shown.copy(above) == drawn_now(splash.size()).copy(above));
    // And the whole of it is the picture with the labels' lines: from the build's picture, with
    // the labels hidden, at the common density; drawn with the labels shown at any other.
    EXPECT_TRUE(shown == drawn_with_labels(splash));
}

TEST(Splash, PreparedPictureIsTheDrawingWithTheLabelsAtTheSplashSize) {
    const QImage prepared = ui::prepared_splash();
    const QSize size = ui::to_px_size(ui::kSplashWidth, ui::kSplashHeight, 96.0);
    ASSERT_EQ(prepared.size(), size);
    ui::Splash splash;
    if (splash.size() != size || splash.devicePixelRatio() != 1.0)
        GTEST_SKIP() << "the test screen is not of the common density";
    // The build's picture is in use: the labels are not drawn a second time over it.
    EXPECT_FALSE(splash.findChild<QLabel*>("lblProductName")->isVisibleTo(&splash));
    // Same drawing code, same faces: the same pixels, in the same byte order.
    EXPECT_TRUE(prepared == drawn_with_labels(splash));
    // The labels' lines are in it: it is not the table alone.
    EXPECT_FALSE(prepared == drawn_now(size));
}

} // namespace
} // namespace velmora::gui_test
