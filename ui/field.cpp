#include "ui/field.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include "ui/artwork.h"
#include "ui/cached_style.h"

namespace velmora::ui {

Field::Field(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Field::on_double_click(std::function<void()> handler) {
    double_click_ = std::move(handler);
    setCursor(undo_cursor());
}

void Field::mouseDoubleClickEvent(QMouseEvent* event) {
    if (double_click_ && event->button() == Qt::LeftButton) {
        event->accept();
        double_click_();
        return;
    }
    // No word selection either: the text is not the user's to work with.
    event->accept();
}

void Field::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // The field paints opaque, and the classic frame leaves pixels of its edge clear at a scale
    // factor above 1: the window's colour shows there, as under a field that is not opaque.
    p.fillRect(rect(), palette().window());
    if (!paint_line(p)) {
        p.end();
        QLineEdit::paintEvent(event);
    }
}

bool Field::paint_line(QPainter& p) {
    const auto* kept = dynamic_cast<const CachedStyle*>(style());
    const QString shown = displayText();
    // Another style, a text the field shows otherwise (hidden, or with characters it replaces),
    // a selection or right to left: the line field's own to paint.
    if (kept == nullptr || shown.isEmpty() || shown != text() || hasSelectedText() ||
        layoutDirection() != Qt::LeftToRight || shown.isRightToLeft())
        return false;
    // The line field's margins round its text.
    constexpr int kVerticalMargin = 1, kHorizontalMargin = 2;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect r = kept->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                        .marginsRemoved(textMargins());
    const QFontMetrics fm = fontMetrics();
    const CachedStyle::TextLine& line = kept->laid_out(shown, font(), this, true);
    const int height = qMax(line.bounds_height, fm.height());
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    int top = r.y() + (r.height() - height + 1) / 2;
    if (align & Qt::AlignBottom)
        top = r.y() + r.height() - height - kVerticalMargin;
    else if (align & Qt::AlignTop)
        top = r.y() + kVerticalMargin;
    const QRect line_rect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin,
                          height);
    // A text wider than the field scrolls with the cursor: the line field's own again.
    const int used = qRound(line.natural) + 1;
    if (used > line_rect.width()) return false;
    int scroll = 0;
    if (align & Qt::AlignRight)
        scroll = used - line_rect.width() + 1;
    else if (align & Qt::AlignHCenter)
        scroll = (used - line_rect.width()) / 2;

    kept->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    p.setClipRect(r);
    p.setPen(palette().text().color());
    line.layout->lineAt(0).draw(&p, line_rect.topLeft() -
                                        QPoint(scroll, qRound(line.ascent) - fm.ascent()));
    return true;
}

} // namespace velmora::ui
