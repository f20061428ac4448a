#pragma once
// The main window's keys: every rank, the selector, New Hand, Shuffle and the natural buttons
// from the keyboard, so that entry keeps up with the deal; help, the other windows, undo and
// redo, and the zoom. A key runs exactly what its control runs.
#include <QString>
#include <Qt>
#include <optional>
#include <span>

class QKeyEvent;

namespace velmora::ui {

enum class KeyAction {
    Control, Help, Analysis, History, Simulation, Undo, Redo, ZoomIn, ZoomOut, ZoomReset
};

struct KeyBinding {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Letters and digits match with or without Shift (case does not matter), except where
    // Shift makes a key of its own.
    bool any_shift;
    KeyAction action;
    const char* control; // the button or option the key clicks, for KeyAction::Control
    const char* shown;   // the key as the tool tips and the help name it
};

std::span<const KeyBinding> key_bindings();

// The binding a key press runs, matched on the key itself (Qt::Key: the same for a letter with
// or without Shift or Caps Lock, and for a digit on the top row or the keypad), never on the
// text the keyboard layout would type. Auto-repeat is the caller's to ignore.
std::optional<KeyBinding> binding_for(const QKeyEvent& event);

// "(key: 7)", "(key: A or 1)": the keys of a control, for its tool tip; empty without a key.
QString keys_of(const char* control);

} // namespace velmora::ui
