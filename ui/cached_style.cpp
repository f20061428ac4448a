#include "ui/cached_style.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QTextLayout>
#include <memory>

namespace velmora::ui {
namespace {

// What is copied: the parts the program's own fields and buttons paint, on those widgets only,
// where nothing but the option decides how they look.
bool copied(QStyle::PrimitiveElement element, const QWidget* widget) {
    switch (element) {
    case QStyle::PE_PanelLineEdit:
    case QStyle::PE_FrameLineEdit:
        return qobject_cast<const QLineEdit*>(widget) != nullptr;
    case QStyle::PE_PanelButtonCommand:
    case QStyle::PE_IndicatorRadioButton:
    case QStyle::PE_IndicatorCheckBox:
        return qobject_cast<const QAbstractButton*>(widget) != nullptr;
    default:
        return false;
    }
}

CachedStyle::Key key_of(QStyle::PrimitiveElement element, const QStyleOption& option, qreal ratio) {
    // The high half of a palette's cache key numbers its brushes, which the palettes a window's
    // controls inherit share; the low half tells those palettes apart, so that keyed on the
    // whole, each of the rules window's options was drawn anew at start-up. A control's brushes
    // change only with a palette set on it, which Qt resolves into brushes of a new number.
    CachedStyle::Key key{element,
                         static_cast<int>(option.state.toInt()),
                         option.rect.width(),
                         option.rect.height(),
                         option.direction,
                         0,
                         0,
                         0,
                         option.palette.cacheKey() >> 32,
                         ratio};
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option)) {
        key.line_width = frame->lineWidth;
        key.mid_line_width = frame->midLineWidth;
        key.features = static_cast<int>(frame->features.toInt());
    } else if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option)) {
        key.features = static_cast<int>(button->features.toInt());
    }
    return key;
}

// A palette changed on a control leaves its old pictures behind; past this many they all go and
// the ones still in use are drawn again.
constexpr qsizetype kMostPictures = 512;
// The same for the laid-out lines of text: a count that changes shows a new text at each click.
constexpr qsizetype kMostLines = 2048;

// The flags the cached line honours: alignment, left to right, and those that a text without
// '&', tabs or line breaks leaves as it is.
constexpr int kLineFlags = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask |
                           Qt::TextShowMnemonic | Qt::TextHideMnemonic | Qt::TextSingleLine |
                           Qt::TextExpandTabs | Qt::TextForceLeftToRight;

} // namespace

size_t qHash(const CachedStyle::Key& key, size_t seed) noexcept {
    return qHashMulti(seed, key.element, key.state, key.width, key.height, key.direction,
                      key.line_width, key.mid_line_width, key.features, key.palette, key.ratio);
}

size_t qHash(const CachedStyle::LineKey& key, size_t seed) noexcept {
    return qHashMulti(seed, key.text, key.font, key.dpi);
}

const CachedStyle::TextLine& CachedStyle::laid_out(const QString& text, const QFont& font,
                                                   QPaintDevice* device, bool with_bounds) const {
    const LineKey key{text, font, device != nullptr ? device->logicalDpiY() : 0};
    auto found = lines_.find(key);
    if (found == lines_.end()) {
        if (lines_.size() >= kMostLines) lines_.clear();
        TextLine line;
        line.layout = std::make_shared<QTextLayout>(text, font, device);
        QTextOption option;
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        option.setTextDirection(Qt::LeftToRight);
        line.layout->setTextOption(option);
        line.layout->setCacheEnabled(true);
        line.layout->beginLayout();
        QTextLine l = line.layout->createLine();
        l.setLineWidth(0x01000000);
        l.setPosition(QPointF(0, 0));
        line.layout->endLayout();
        line.advance = l.horizontalAdvance();
        line.natural = l.naturalTextWidth();
        line.ascent = l.ascent();
        line.descent = l.descent();
        found = lines_.insert(key, line);
    }
    if (with_bounds && found->bounds_height < 0)
        found->bounds_height = QFontMetrics(font, device).boundingRect(text).height();
    return *found;
}

CachedStyle::CachedStyle(QStyle* base) : QProxyStyle(base) {}

void CachedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    if (option == nullptr || option->rect.isEmpty() || !copied(element, widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    const Key key = key_of(element, *option, ratio);
    auto found = pictures_.constFind(key);
    if (found == pictures_.constEnd()) {
        if (pictures_.size() >= kMostPictures) pictures_.clear();
        QPixmap picture(option->rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHints(painter->renderHints());
        // The base style draws at the option's place; the picture starts there.
        p.translate(-option->rect.topLeft());
        QProxyStyle::drawPrimitive(element, option, &p, widget);
        p.end();
        found = pictures_.insert(key, picture);
    }
    painter->drawPixmap(option->rect.topLeft(), *found);
}

void CachedStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                               const QPalette& palette, bool enabled, const QString& text,
                               QPalette::ColorRole role) const {
    // Anything but a plain line drawn in its colour goes the base style's way: a disabled text
    // (etched or dithered), wrapping, a mnemonic to underline, an elided or clipped variant.
    const bool left_to_right =
        (flags & Qt::TextForceLeftToRight) || painter->layoutDirection() == Qt::LeftToRight ||
        (painter->layoutDirection() == Qt::LayoutDirectionAuto && !text.isRightToLeft());
    if (text.isEmpty() || !enabled || (flags & ~kLineFlags) != 0 || !left_to_right ||
        text.contains(QChar('&')) || text.contains(QChar('\n')) || text.contains(QChar('\t')) ||
        text.contains(QChar(0x9c)) || painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
        return;
    }
    const TextLine& line = laid_out(text, painter->font(), painter->device());
    // Not QTextLine::height(), which rounds up: the painter centres on the exact height.
    const qreal height = line.ascent + line.descent;
    const QRectF r(rect);
    qreal y = 0;
    if (flags & Qt::AlignBottom)
        y = r.height() - height;
    else if (flags & Qt::AlignVCenter)
        y = (r.height() - height) / 2;
    qreal x = 0, bound = 0;
    if (flags & Qt::AlignRight) {
        x = r.width() - line.advance;
        bound = r.width() - line.natural;
    } else if (flags & Qt::AlignHCenter) {
        x = (r.width() - line.advance) / 2;
        bound = (r.width() - line.natural) / 2;
    }
    const QPen saved = painter->pen();
    if (role != QPalette::NoRole) painter->setPen(QPen(palette.brush(role), saved.widthF()));
    const bool clip = !r.contains(QRectF(r.x() + bound, r.y() + y, line.natural, height));
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    line.layout->lineAt(0).draw(painter, QPointF(r.x() + x, r.y() + y));
    if (clip) painter->restore();
    if (role != QPalette::NoRole) painter->setPen(saved);
}

} // namespace velmora::ui
