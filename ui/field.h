#pragma once
// A display field: the user reads it and can never type into it. Some fields answer a
// double-click (the remaining counts and the hand slots).
#include <QLineEdit>
#include <functional>

namespace velmora::ui {

class Field : public QLineEdit {
public:
    explicit Field(QWidget* parent);

    // Set for the fields that take a double-click; they also show the undo cursor.
    void on_double_click(std::function<void()> handler);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::function<void()> double_click_;
};

} // namespace velmora::ui
