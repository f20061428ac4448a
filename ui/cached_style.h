#pragma once
// The program's style: a classic style whose frames, button faces and option marks are drawn
// once for each size, state and palette and then copied. The main window repaints some ninety
// framed fields and buttons after a click; drawn line by line each time, they cost most of it.
#include <QHash>
#include <QPixmap>
#include <QProxyStyle>

namespace velmora::ui {

class CachedStyle : public QProxyStyle {
public:
    // Takes ownership of `base`.
    explicit CachedStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Everything in an option that the drawing reads.
    struct Key {
        int element, state, width, height, direction, line_width, mid_line_width, features;
        qint64 palette;
        qreal ratio;
        bool operator==(const Key&) const = default;
    };

private:
    mutable QHash<Key, QPixmap> pictures_;
};

size_t qHash(const CachedStyle::Key& key, size_t seed = 0) noexcept;

} // namespace velmora::ui
