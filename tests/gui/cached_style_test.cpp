// The program's style copies frames, button faces and option marks from pictures it drew once,
// and draws a line of text from its glyphs laid out once: what it shows must be what the classic
// style draws, for every state, colour, alignment and text a control passes through.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ui/cached_style.h"
#include "ui/field.h"

namespace velmora::gui_test {
namespace {

// At the screen's scale unless told otherwise, as the windows are painted there.
QImage rendered(QWidget& w, QStyle* style, qreal ratio = qApp->devicePixelRatio()) {
    w.setStyle(style);
    QImage image(w.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    w.render(&image);
    return image;
}

// Anti-aliased edges drawn onto a clear picture and then copied may round a step or two apart.
int largest_difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

TEST(CachedStyle, CopiesShowWhatTheClassicStyleDrawsInEveryState) {
    std::unique_ptr<QStyle> plain(QStyleFactory::create("Windows"));
    ASSERT_NE(plain, nullptr);
    ui::CachedStyle cached(QStyleFactory::create("Windows"));

    QLineEdit field("309");
    field.setReadOnly(true);
    field.resize(60, 19);
    QPushButton button("New Hand");
    button.resize(96, 24);
    QRadioButton option("Dealer");
    option.resize(80, 20);
    QCheckBox check("No Re-Split");
    check.resize(110, 20);
    QLabel label("Hands Played This Shoe");
    label.resize(150, 16);
    QLabel count("309");
    count.resize(60, 24);
    count.setFont(QFont(count.font().family(), 12, QFont::Bold));
    count.setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto recolour = [](QWidget& w, QPalette::ColorRole role, QColor colour) {
        QPalette p = w.palette();
        p.setColor(role, colour);
        w.setPalette(p);
    };
    struct Step {
        const char* what;
        QWidget* widget;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"field", &field, [] {}},
        {"field, yellow", &field, [&] { recolour(field, QPalette::Base, QColor(255, 255, 192)); }},
        {"field, wider", &field, [&] { field.resize(80, 19); }},
        {"field, disabled", &field, [&] { field.setEnabled(false); }},
        {"button", &button, [] {}},
        {"button, cyan", &button, [&] { recolour(button, QPalette::Button, QColor(0, 255, 255)); }},
        {"button, held down", &button, [&] { button.setDown(true); }},
        {"button, default", &button, [&] { button.setDown(false), button.setDefault(true); }},
        {"option", &option, [] {}},
        {"option, selected", &option, [&] { option.setChecked(true); }},
        {"option, disabled", &option, [&] { option.setEnabled(false); }},
        {"check", &check, [] {}},
        {"check, ticked", &check, [&] { check.setChecked(true); }},
        {"check, half", &check,
         [&] { check.setTristate(true), check.setCheckState(Qt::PartiallyChecked); }},
        {"label", &label, [] {}},
        {"label, top right", &label, [&] { label.setAlignment(Qt::AlignRight | Qt::AlignTop); }},
        {"label, too narrow", &label, [&] { label.resize(90, 16); }},
        {"label, centred", &count, [&] { count.setAlignment(Qt::AlignCenter); }},
        {"label, new text", &count, [&] { count.setText("-12.5%"); }},
        {"label, taller", &count, [&] { count.resize(60, 25); }},
        {"label, taller still", &count, [&] { count.resize(61, 28); }},
        {"label, small font", &count, [&] { count.setFont(QFont(count.font().family(), 7)); }},
        {"label, small, shorter", &count, [&] { count.resize(61, 23); }},
        {"label, bottom", &count, [&] { count.setAlignment(Qt::AlignHCenter | Qt::AlignBottom); }},
        {"label, disabled", &count, [&] { count.setEnabled(false); }},
        {"button, new caption", &button, [&] { button.setText("Shuffle"); }},
    };
    for (const Step& s : steps) {
        s.change();
        const QImage expected = rendered(*s.widget, plain.get());
        // The first drawing makes the picture, the second copies it.
        EXPECT_LE(largest_difference(rendered(*s.widget, &cached), expected), 2) << s.what;
        EXPECT_LE(largest_difference(rendered(*s.widget, &cached), expected), 2) << s.what;
    }
}

// A display field paints its text from the line the style keeps, and paints opaque: it must show
// the very pixels the line field shows, frame and background included, for each alignment, font,
// size, text and scale a field of the table shows. (A text wider than the field is the line
// field's own to scroll and paint.)
TEST(CachedStyle, AFieldShowsWhatTheLineFieldShows) {
    ui::CachedStyle style(QStyleFactory::create("Windows"));
    ui::Field field(nullptr);
    QLineEdit line;
    line.setReadOnly(true);
    const Qt::Alignment alignments[] = {
        Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignLeft | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignBottom};
    const QFont base = field.font();
    const QFont fonts[] = {base, QFont(base.family(), 12, QFont::Bold), QFont(base.family(), 13)};
    const QSize sizes[] = {{43, 19}, {80, 25}, {164, 30}};
    for (const char* text : {"309", "-12.5%", "0", "Surrender", "100.00%", "Take Insurance"})
        for (const QFont& font : fonts)
            for (const QSize& size : sizes) {
                if (QFontMetrics(font).horizontalAdvance(text) + 1 > size.width() - 8) continue;
                for (Qt::Alignment a : alignments) {
                    for (QLineEdit* w : {static_cast<QLineEdit*>(&field), &line}) {
                        w->setText(text);
                        w->setFont(font);
                        w->resize(size);
                        w->setAlignment(a);
                    }
                    for (qreal ratio : {1.0, 2.0})
                        EXPECT_EQ(largest_difference(rendered(field, &style, ratio),
                                                     rendered(line, &style, ratio)),
                                  0)
                            << text << " " << font.pointSize() << "pt " << size.width() << "x"
                            << size.height() << " alignment " << a << " scale " << ratio;
                }
            }
}

} // namespace
} // namespace velmora::gui_test
