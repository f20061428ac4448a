#pragma once
// The rules window `config`: shows the rules record and writes every change into it at once.
// Modeless; Accept and Cancel are its only ways out.
#include <QDialog>
#include <array>

#include "rules/rules.h"

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace velmora::ui {

class Desktop;

inline constexpr const char* kRulesCaption = "Velmora - Configure Game Rules";
inline constexpr int kRulesWidth = 7545; // client area, twips
inline constexpr int kRulesHeight = 4890;

class RulesWindow : public QDialog {
public:
    RulesWindow(Desktop& desktop, QWidget* parent);

    void render(const Config& rules, bool cancel_shown);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    Desktop& desktop_;
    std::array<QAbstractButton*, kKeyCount> controls_{};
    QLineEdit* minbet_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace velmora::ui
