#include "ui/key_router.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "ui/keys.h"

namespace velmora::ui {
namespace {

constexpr const char* kTableKeys = "velmoraTableKeys";

// A field the user types into; a read-only one (the history's tape) takes no typing.
bool takes_typing(const QWidget& w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(&w)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(&w)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&w)) return !plain->isReadOnly();
    return false;
}

} // namespace

void send_table_keys(QWidget& window) {
    window.setProperty(kTableKeys, true);
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    const QWidget* window = widget->window();
    // The main window's keys are its own; a modal window (a question, the burn card, a file
    // dialog) has the keyboard to itself.
    if (window == &main_ || QApplication::activeModalWidget() != nullptr) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto binding = binding_for(*key);
    if (!binding) return false;
    const bool toggle = binding->action == KeyAction::Analysis ||
                        binding->action == KeyAction::History ||
                        binding->action == KeyAction::Simulation;
    // Escape closes the window it is typed in.
    const bool table = window->property(kTableKeys).toBool() && !takes_typing(*widget) &&
                       binding->action != KeyAction::Close;
    if (!toggle && !table) return false;
    QCoreApplication::sendEvent(&main_, key);
    return true;
}

} // namespace velmora::ui
