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
constexpr KeyAction kClick = KeyAction::Control;

// clang-format off
constexpr std::array<KeyBinding, 32> kBindings{{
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

std::span<const KeyBinding> key_bindings() {
    return kBindings;
}

std::optional<KeyBinding> binding_for(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    for (const KeyBinding& b : kBindings) {
        if (event.key() != b.key) continue;
        const Qt::KeyboardModifiers seen = b.any_shift ? (mods & ~Qt::ShiftModifier) : mods;
        if (seen == b.modifiers) return b;
    }
    return std::nullopt;
}

QString keys_of(const char* control) {
    QStringList keys;
    for (const KeyBinding& b : kBindings)
        if (b.control != nullptr && std::strcmp(b.control, control) == 0)
            keys << QString::fromUtf8(b.shown);
    if (keys.isEmpty()) return {};
    QString list = keys.takeLast();
    if (!keys.isEmpty()) list = keys.join(", ") + " or " + list;
    return "(key: " + list + ")";
}

} // namespace velmora::ui
