#pragma once
// The program's style: a classic style whose frames, button faces and option marks are drawn
// once for each size, state and palette and then copied. The main window repaints some ninety
// framed fields and buttons after a click; drawn line by line each time, they cost most of it.
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QProxyStyle>
#include <QString>
#include <memory>

class QTextLayout;

namespace velmora::ui {

class CachedStyle : public QProxyStyle {
public:
    // Takes ownership of `base`.
    explicit CachedStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // A caption or a label's text of one line is laid out once for each text and font and then
    // drawn from its glyphs, where the painter would shape it again at every paint (most of a
    // label's paint). It is drawn as the painter draws a line, so it lands on the same pixels.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole role = QPalette::NoRole) const override;

    // Everything in an option that the drawing reads.
    struct Key {
        int element, state, width, height, direction, line_width, mid_line_width, features;
        qint64 palette;
        qreal ratio;
        bool operator==(const Key&) const = default;
    };

    // A line of text laid out left to right with its trailing spaces, as the painter and the
    // line field lay it out, kept for its text, font and resolution: shaped once, not at every
    // paint. Also for the display fields, which paint their text from it.
    struct TextLine {
        std::shared_ptr<QTextLayout> layout;
        qreal advance = 0, natural = 0, ascent = 0, descent = 0;
        // Of the font metrics' bounding rectangle of the text, which shapes it once more: only
        // measured for those that ask for it (the display fields), -1 until then.
        int bounds_height = -1;
    };
    const TextLine& laid_out(const QString& text, const QFont& font, QPaintDevice* device,
                             bool with_bounds = false) const;

    // A line is laid out for its text, its font and the resolution of the device it is drawn on.
    struct LineKey {
        QString text;
        QFont font;
        int dpi;
        bool operator==(const LineKey&) const = default;
    };

private:
    mutable QHash<Key, QPixmap> pictures_;
    mutable QHash<LineKey, TextLine> lines_;
};

size_t qHash(const CachedStyle::Key& key, size_t seed = 0) noexcept;
size_t qHash(const CachedStyle::LineKey& key, size_t seed = 0) noexcept;

} // namespace velmora::ui
