#include "ui/artwork.h"

#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QtMath>
#include <functional>

#include "ui/look.h"

namespace velmora::ui {
namespace {

enum class Suit { Spade, Heart, Diamond, Club };

// Suits as shapes, so the pictures do not depend on which symbols a font has. A suit is one or
// more filled parts; they are filled one by one rather than joined, which is costly.
void fill_suit(QPainter& p, Suit suit, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    const qreal x = r.left(), y = r.top();
    auto stem = [&] {
        QPainterPath path;
        path.moveTo(x + w / 2, y + h * 0.5);
        path.lineTo(x + w * 0.7, y + h);
        path.lineTo(x + w * 0.3, y + h);
        path.closeSubpath();
        p.drawPath(path);
    };
    QPainterPath path;
    switch (suit) {
    case Suit::Heart:
        path.moveTo(x + w / 2, y + h);
        path.cubicTo(x - w * 0.1, y + h * 0.55, x + w * 0.05, y - h * 0.05, x + w / 2,
                     y + h * 0.25);
        path.cubicTo(x + w * 0.95, y - h * 0.05, x + w * 1.1, y + h * 0.55, x + w / 2, y + h);
        p.drawPath(path);
        break;
    case Suit::Spade:
        path.moveTo(x + w / 2, y);
        path.cubicTo(x + w * 1.1, y + h * 0.45, x + w * 0.95, y + h * 0.9, x + w / 2, y + h * 0.68);
        path.cubicTo(x + w * 0.05, y + h * 0.9, x - w * 0.1, y + h * 0.45, x + w / 2, y);
        p.drawPath(path);
        stem();
        break;
    case Suit::Diamond:
        path.moveTo(x + w / 2, y);
        path.lineTo(x + w * 0.9, y + h / 2);
        path.lineTo(x + w / 2, y + h);
        path.lineTo(x + w * 0.1, y + h / 2);
        path.closeSubpath();
        p.drawPath(path);
        break;
    case Suit::Club: {
        const qreal d = w * 0.46;
        p.drawEllipse(QRectF(x + (w - d) / 2, y, d, d));
        p.drawEllipse(QRectF(x, y + h * 0.32, d, d));
        p.drawEllipse(QRectF(x + w - d, y + h * 0.32, d, d));
        stem();
        break;
    }
    }
}

bool red(Suit s) {
    return s == Suit::Heart || s == Suit::Diamond;
}

// A card face in `r` (unrotated), with its rank in the corners and a large suit in the middle.
// The edge is a second fill under the face rather than a pen, and the face is one colour: a
// stroked or gradient-filled outline under a turn costs several times as much to paint.
void draw_card(QPainter& p, const QRectF& r, const QString& rank, Suit suit) {
    const qreal radius = r.width() * 0.08;
    const qreal edge = qMax<qreal>(0.6, r.width() / 90);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(QColor(248, 246, 242));
    p.drawRoundedRect(r.adjusted(edge, edge, -edge, -edge), radius - edge, radius - edge);

    const QColor ink = red(suit) ? QColor(200, 20, 30) : QColor(20, 20, 20);
    p.setPen(ink);
    QFont font = sans(8, true);
    font.setPixelSize(qMax(6, static_cast<int>(r.height() * 0.17)));
    p.setFont(font);
    const QRectF corner(r.left() + r.width() * 0.06, r.top() + r.height() * 0.03, r.width() * 0.3,
                        r.height() * 0.2);
    p.drawText(corner, Qt::AlignCenter, rank);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const qreal small = r.width() * 0.18;
    fill_suit(p, suit, QRectF(corner.center().x() - small / 2, corner.bottom(), small, small));
    const qreal big = r.width() * 0.5;
    fill_suit(
        p, suit,
        QRectF(r.center().x() - big / 2, r.center().y() - big / 2 + r.height() * 0.06, big, big));
}

// A card drawn turned by `degrees` about the middle of its bottom edge.
void draw_turned_card(QPainter& p, const QPointF& foot, QSizeF size, qreal degrees,
                      const QString& rank, Suit suit) {
    p.save();
    p.translate(foot);
    p.rotate(degrees);
    // A soft shadow first, so overlapping cards stand apart.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(
        QRectF(-size.width() / 2 + 3, -size.height() + 4, size.width(), size.height()),
        size.width() * 0.08, size.width() * 0.08);
    draw_card(p, QRectF(-size.width() / 2, -size.height(), size.width(), size.height()), rank,
              suit);
    p.restore();
}

void draw_chip(QPainter& p, const QPointF& centre, qreal radius, const QColor& body) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawEllipse(centre + QPointF(2, 3), radius, radius);
    p.setBrush(body);
    p.drawEllipse(centre, radius, radius);
    // The edge spots of a casino chip.
    p.setBrush(QColor(255, 255, 255));
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        const QPointF at = centre + QPointF(qCos(a), qSin(a)) * radius * 0.8;
        p.drawEllipse(at, radius * 0.13, radius * 0.13);
    }
    p.setPen(QPen(QColor(255, 255, 255, 200), qMax<qreal>(0.8, radius * 0.06)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius * 0.55, radius * 0.55);
    p.restore();
}

QPixmap natural_pixmap(bool dealer, int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF card(side * 0.46, side * 0.64);
    const QPointF foot(side * 0.5, side * 0.86);
    draw_turned_card(p, foot + QPointF(-side * 0.1, 0), card, -14, "A", Suit::Spade);
    draw_turned_card(p, foot + QPointF(side * 0.1, 0), card, 12, "K", Suit::Heart);
    if (dealer) {
        // The dealer's puck.
        const QPointF c(side * 0.2, side * 0.8);
        const qreal r = side * 0.17;
        p.setPen(QPen(QColor(40, 40, 40), side / 48.0));
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(c, r, r);
        QFont font = sans(8, true);
        font.setPixelSize(qMax(5, static_cast<int>(r * 1.3)));
        p.setFont(font);
        p.setPen(QColor(20, 20, 20));
        p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, "D");
    } else {
        draw_chip(p, QPointF(side * 0.8, side * 0.8), side * 0.17, QColor(200, 30, 40));
    }
    return pixmap;
}

// The same picture as the menu's icon (packaging/velmora.svg, in its 256 px units): the ace of
// spades on the program's purple, with a gold chip that carries the count's plus.
QPixmap program_pixmap(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 256.0, side / 256.0);
    p.setPen(Qt::NoPen);
    QRadialGradient felt(QPointF(120, 100), 170);
    felt.setColorAt(0, QColor(120, 40, 120));
    felt.setColorAt(0.6, QColor(80, 10, 80));
    felt.setColorAt(1, colour(kDarkPurple));
    p.setBrush(felt);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 46, 46);
    draw_turned_card(p, QPointF(112, 220), QSizeF(132, 180), -9, "A", Suit::Spade);

    const QPointF chip(186, 186);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(chip + QPointF(4, 6), 46, 46);
    p.setPen(QPen(QColor(138, 106, 32), 3));
    p.setBrush(QColor(214, 176, 90));
    p.drawEllipse(chip, 46, 46);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 252, 216));
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawEllipse(chip + QPointF(qCos(a), qSin(a)) * 37, 6, 6);
    }
    p.setBrush(colour(kDarkPurple));
    p.drawEllipse(chip, 27, 27);
    p.setBrush(colour(kLightYellow));
    p.drawRect(QRectF(chip.x() - 18, chip.y() - 6, 36, 12));
    p.drawRect(QRectF(chip.x() - 6, chip.y() - 18, 12, 36));
    return pixmap;
}

// An icon drawn the first time a size of it is shown, so that building a window costs no
// drawing for pictures nobody has looked at yet.
class DrawnIcon : public QIconEngine {
public:
    explicit DrawnIcon(std::function<QPixmap(int)> draw) : draw_(std::move(draw)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMax(1, qMin(size.width(), size.height()));
        auto it = cache_.find(side);
        if (it == cache_.end()) it = cache_.insert(side, draw_(side));
        return *it;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }
    QIconEngine* clone() const override { return new DrawnIcon(draw_); }

private:
    std::function<QPixmap(int)> draw_;
    QHash<int, QPixmap> cache_;
};

} // namespace

void paint_splash(QPainter& p, const QRect& area) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(area);
    // The table: dark purple with a glow where the cards lie.
    p.fillRect(r, colour(kDarkPurple));
    QRadialGradient glow(QPointF(r.center().x(), r.height() * 0.38), r.width() * 0.7);
    glow.setColorAt(0, QColor(120, 40, 120));
    glow.setColorAt(0.6, QColor(80, 10, 80));
    glow.setColorAt(1, colour(kDarkPurple));
    p.fillRect(r, glow);

    // A gold rail around the top of the table.
    p.setPen(QPen(QColor(214, 176, 90, 200), r.width() / 110));
    p.setBrush(Qt::NoBrush);
    const QRectF rail(r.left() - r.width() * 0.25, r.top() - r.height() * 0.55, r.width() * 1.5,
                      r.height() * 1.25);
    p.drawArc(rail, 200 * 16, 140 * 16);

    // A natural, with two more cards of the shoe behind it.
    const QSizeF card(r.width() * 0.3, r.width() * 0.42);
    const QPointF foot(r.center().x(), r.height() * 0.62);
    draw_turned_card(p, foot + QPointF(-r.width() * 0.14, 0), card, -24, "7", Suit::Club);
    draw_turned_card(p, foot + QPointF(r.width() * 0.14, 0), card, 24, "9", Suit::Diamond);
    draw_turned_card(p, foot + QPointF(-r.width() * 0.05, 0), card, -8, "A", Suit::Spade);
    draw_turned_card(p, foot + QPointF(r.width() * 0.05, 0), card, 8, "K", Suit::Heart);

    // Chips at the corners of the felt.
    const qreal chip = r.width() * 0.07;
    draw_chip(p, QPointF(r.width() * 0.14, r.height() * 0.66), chip, QColor(200, 30, 40));
    draw_chip(p, QPointF(r.width() * 0.2, r.height() * 0.7), chip, QColor(30, 90, 200));
    draw_chip(p, QPointF(r.width() * 0.86, r.height() * 0.66), chip, QColor(20, 140, 60));
    p.restore();
}

QIcon natural_picture(bool dealer) {
    return QIcon(new DrawnIcon([dealer](int side) { return natural_pixmap(dealer, side); }));
}

QIcon program_icon() {
    return QIcon(new DrawnIcon(program_pixmap));
}

QCursor undo_cursor() {
    const int side = 32;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // An arrow pointer ...
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(11, 19);
    arrow.lineTo(8, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    // ... with a turning-back arrow beside it.
    const QRectF turn(15, 14, 14, 14);
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(turn, 30 * 16, 260 * 16);
    p.setPen(QPen(QColor(0, 70, 200), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(turn, 30 * 16, 260 * 16);
    QPainterPath head;
    head.moveTo(27.5, 13);
    head.lineTo(30.5, 20);
    head.lineTo(23.5, 19);
    head.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0, 70, 200));
    p.drawPath(head);
    p.end();
    return QCursor(pixmap, 1, 1);
}

} // namespace velmora::ui
