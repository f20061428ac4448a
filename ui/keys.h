#pragma once
// The program's keys: every rank for the selected hand and for another seat, the selector, New
// Hand, Shuffle, the naturals and the split buttons from the keyboard, so that entry keeps up with
// the deal; the burn card, Accept and closing a window; help, the other windows, undo and redo,
// and the zoom. A key runs exactly what its control runs.
#include <QString>
#include <Qt>
#include <optional>
#include <span>

class QKeyEvent;

namespace velmora::ui {

// Control: clicks the control of that name in the window the key is typed in, where it has one.
// Others: enters a card of the control's rank for another seat. SplitHand: clicks the H button of
// the split hand in play. Close: closes the window it is typed in, as its Close or Cancel does.
enum class KeyAction {
    Control,
    Help,
    Analysis,
    History,
    Simulation,
    Undo,
    Redo,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Others,
    SplitHand,
    Close
};

struct KeyBinding {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Letters and digits match with or without Shift (case does not matter), except where
    // Shift makes a key of its own.
    bool any_shift;
    KeyAction action;
    const char* control; // the button or option the key clicks; for Others, the rank's button
    const char* shown;   // the key as the tool tips and the help name it
};

std::span<const KeyBinding> key_bindings();

// The binding a key press runs, matched on the key itself (Qt::Key: the same for a letter with
// or without Shift or Caps Lock, and for a digit on the top row or the keypad), never on the
// text the keyboard layout would type. Auto-repeat is the caller's to ignore.
std::optional<KeyBinding> binding_for(const QKeyEvent& event);

// "A or 1": the keys that run `action` on a control (nullptr: the keys of the action alone);
// empty without a key.
QString key_names(const char* control, KeyAction action = KeyAction::Control);
// "(key: 7)", "(key: A or 1; another seat's: Alt+A or Alt+1)": the keys of a control, for its
// tool tip; the H buttons share the key of the split hand in play. Empty without a key.
QString keys_of(const char* control);

} // namespace velmora::ui
