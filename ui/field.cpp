#include "ui/field.h"

#include <QMouseEvent>

#include "ui/artwork.h"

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

} // namespace velmora::ui
