#pragma once
// A display field: the user reads it and can never type into it. Some fields answer a
// double-click (the remaining counts and the hand slots).
#include <QLineEdit>
#include <functional>

class QPainter;

namespace velmora::ui {

class Field : public QLineEdit {
public:
    explicit Field(QWidget* parent);

    // Set for the fields that take a double-click; they also show the undo cursor.
    void on_double_click(std::function<void()> handler);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Paints a text that fits the field as the line field paints it, from the text's layout kept
    // by the style (the line field measures the text again at every paint).
    void paintEvent(QPaintEvent* event) override;

private:
    // The text and its frame, where the field's text is such a line; false, with nothing
    // painted, where the line field must paint it.
    bool paint_line(QPainter& p);

    std::function<void()> double_click_;
};

} // namespace velmora::ui
