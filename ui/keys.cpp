/*
 * One table ties each key and its modifiers to an action and, for many rows, to the name of a
 * control. A key press is looked up in it by binding_for, while key_names and keys_of search the
 * same rows from the control's side to word the tool tips. A key changed in a row therefore
 * changes both what the keyboard does and what the tips say, with no second list to keep in step.
 */
#include "ui/keys.h"

#include <QKeyEvent>
#include <QStringList>
#include <array>
#include <cstring>

namespace velmora::ui {
namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr KeyAction kClick = KeyAction::Control;
constexpr KeyAction kOthers = KeyAction::Others;

// clang-format off
// Another seat's card is Alt with the rank's key. Alt leaves the key code as it is on every
// layout (Shift turns a digit into another key on most), keeps Ctrl for the program's commands,
// and is held with the thumb through a run of other seats' cards.
constexpr std::array<KeyBinding, 55> kBindings{{
    {Qt::Key_A, kNone, true, kClick, "ace", "A"},
    {Qt::Key_1, kNone, true, kClick, "ace", "1"},
    {Qt::Key_T, kNone, true, kClick, "ten", "T"},
    {Qt::Key_0, kNone, true, kClick, "ten", "0"},
    {Qt::Key_J, kNone, true, kClick, "ten", "J"},
    {Qt::Key_Q, kNone, true, kClick, "ten", "Q"},
    {Qt::Key_K, kNone, true, kClick, "ten", "K"},
    {Qt::Key_9, kNone, true, kClick, "nine", "9"},
    {Qt::Key_8, kNone, true, kClick, "eight", "8"},
    {Qt::Key_7, kNone, true, kClick, "seven", "7"},
    {Qt::Key_6, kNone, true, kClick, "six", "6"},
    {Qt::Key_5, kNone, true, kClick, "five", "5"},
    {Qt::Key_4, kNone, true, kClick, "four", "4"},
    {Qt::Key_3, kNone, true, kClick, "three", "3"},
    {Qt::Key_2, kNone, true, kClick, "two", "2"},
    {Qt::Key_D, kNone, true, kClick, "Option1_0", "D"},
    {Qt::Key_P, kNone, true, kClick, "Option1_1", "P"},
    {Qt::Key_N, kNone, true, kClick, "Command2", "N"},
    {Qt::Key_S, kNone, true, kClick, "Command1", "S"},
    {Qt::Key_B, kNone, false, kClick, "dlrbj", "B"},
    {Qt::Key_B, kShift, false, kClick, "plbj", "Shift+B"},
    {Qt::Key_O, kNone, true, kClick, "Option1_2", "O"},
    {Qt::Key_A, kAlt, true, kOthers, "ace", "Alt+A"},
    {Qt::Key_1, kAlt, true, kOthers, "ace", "Alt+1"},
    {Qt::Key_T, kAlt, true, kOthers, "ten", "Alt+T"},
    {Qt::Key_0, kAlt, true, kOthers, "ten", "Alt+0"},
    {Qt::Key_J, kAlt, true, kOthers, "ten", "Alt+J"},
    {Qt::Key_Q, kAlt, true, kOthers, "ten", "Alt+Q"},
    {Qt::Key_K, kAlt, true, kOthers, "ten", "Alt+K"},
    {Qt::Key_9, kAlt, true, kOthers, "nine", "Alt+9"},
    {Qt::Key_8, kAlt, true, kOthers, "eight", "Alt+8"},
    {Qt::Key_7, kAlt, true, kOthers, "seven", "Alt+7"},
    {Qt::Key_6, kAlt, true, kOthers, "six", "Alt+6"},
    {Qt::Key_5, kAlt, true, kOthers, "five", "Alt+5"},
    {Qt::Key_4, kAlt, true, kOthers, "four", "Alt+4"},
    {Qt::Key_3, kAlt, true, kOthers, "three", "Alt+3"},
    {Qt::Key_2, kAlt, true, kOthers, "two", "Alt+2"},
    {Qt::Key_X, kNone, false, kClick, "Command4", "X"},
    {Qt::Key_X, kShift, false, kClick, "nosplit", "Shift+X"},
    {Qt::Key_H, kNone, true, KeyAction::SplitHand, "hnd", "H"},
    {Qt::Key_U, kNone, true, kClick, "unknown", "U"},
    {Qt::Key_Return, kNone, false, kClick, "accept", "Return"},
    {Qt::Key_Enter, kNone, false, kClick, "accept", "Enter"},
    {Qt::Key_Escape, kNone, false, KeyAction::Close, nullptr, "Escape"},
    {Qt::Key_F1, kNone, false, KeyAction::Help, nullptr, "F1"},
    {Qt::Key_F2, kNone, false, KeyAction::Analysis, "analysis", "F2"},
    {Qt::Key_F3, kNone, false, KeyAction::History, "history", "F3"},
    {Qt::Key_F4, kNone, false, KeyAction::Simulation, "simulation", "F4"},
    {Qt::Key_Z, kCtrl, false, KeyAction::Undo, nullptr, "Ctrl+Z"},
    {Qt::Key_Y, kCtrl, false, KeyAction::Redo, nullptr, "Ctrl+Y"},
    {Qt::Key_Z, kCtrlShift, false, KeyAction::Redo, nullptr, "Ctrl+Shift+Z"},
    // Ctrl++ as well as Ctrl+=, for the layouts and the number pad that type a plus.
    {Qt::Key_Equal, kCtrl, true, KeyAction::ZoomIn, nullptr, "Ctrl+="},
    {Qt::Key_Plus, kCtrl, true, KeyAction::ZoomIn, nullptr, "Ctrl++"},
    {Qt::Key_Minus, kCtrl, false, KeyAction::ZoomOut, nullptr, "Ctrl+-"},
    {Qt::Key_0, kCtrl, false, KeyAction::ZoomReset, nullptr, "Ctrl+0"},
}};
// clang-format on

} // namespace

// The span looks into a constant that lives as long as the program, so callers may keep it.
std::span<const KeyBinding> key_bindings() {
    return kBindings;
}

std::optional<KeyBinding> binding_for(const QKeyEvent& event) {
    // Qt marks keypad keys with a modifier of their own; without dropping it, a 7 from the keypad
    // would match no row.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    for (const KeyBinding& b : kBindings) {
        if (event.key() != b.key) continue;
        // Shift is ignored just where the row allows it, while Ctrl and Alt must match exactly.
        // Shift+A is seen as plain A and gives the ace; Alt+Shift+A fails the plain row and
        // matches the Alt one. The first match wins, so the plain B row must keep any_shift false,
        // or it would take Shift+B before that key's own row is reached.
        const Qt::KeyboardModifiers seen = b.any_shift ? (mods & ~Qt::ShiftModifier) : mods;
        if (seen == b.modifiers) return b;
    }
    return std::nullopt;
}

namespace {

// "A, 1 or K": the shown names of the keys that `wanted` picks; empty for none.
template <class Wanted> QString names_of(Wanted wanted) {
    QStringList keys;
    for (const KeyBinding& b : kBindings)
        if (wanted(b)) keys << QString::fromUtf8(b.shown);
    if (keys.isEmpty()) return {};
    // The last name comes off first so that "or" can stand before it: the five keys of "ten" give
    // "T, 0, J, Q or K", and a single key stands alone.
    QString list = keys.takeLast();
    if (!keys.isEmpty()) list = keys.join(", ") + " or " + list;
    return list;
}

// Rows such as Undo and the zoom have no control, so the null test must come before the comparison
// of the text.
bool is(const char* control, const KeyBinding& b) {
    return b.control != nullptr && std::strcmp(b.control, control) == 0;
}

} // namespace

// With a null control, the rows that have a control are left out too: Redo gives "Ctrl+Y or
// Ctrl+Shift+Z", but Analysis, whose row names a control, gives an empty text.
QString key_names(const char* control, KeyAction action) {
    return names_of([&](const KeyBinding& b) {
        return b.action == action && (control == nullptr ? b.control == nullptr : is(control, b));
    });
}

QString keys_of(const char* control) {
    // The buttons hnd1 to hnd4 have no rows of their own, so the prefix leads them all to the
    // single "hnd" row.
    if (std::strncmp(control, "hnd", 3) == 0)
        return "(key: " + key_names("hnd", KeyAction::SplitHand) + ", for the split hand in play)";
    // Leaving out just the Alt rows, rather than asking for Control rows, lets "analysis" find its
    // F2.
    QString keys =
        names_of([&](const KeyBinding& b) { return is(control, b) && b.action != kOthers; });
    // Each control with an Alt row also has a plain one, so the semicolon has a key before it.
    const QString others = key_names(control, kOthers);
    if (!others.isEmpty()) keys += "; another seat's: " + others;
    return keys.isEmpty() ? QString() : "(key: " + keys + ")";
}

} // namespace velmora::ui
