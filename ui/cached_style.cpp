#include "ui/cached_style.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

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
    CachedStyle::Key key{element,
                         static_cast<int>(option.state.toInt()),
                         option.rect.width(),
                         option.rect.height(),
                         option.direction,
                         0,
                         0,
                         0,
                         option.palette.cacheKey(),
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

} // namespace

size_t qHash(const CachedStyle::Key& key, size_t seed) noexcept {
    return qHashMulti(seed, key.element, key.state, key.width, key.height, key.direction,
                      key.line_width, key.mid_line_width, key.features, key.palette, key.ratio);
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

} // namespace velmora::ui
