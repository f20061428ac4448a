#pragma once
// The statistics window `stats`: the session statistics, Reset All and Close. Modeless.
#include <QDialog>
#include <array>

#include "core/fields.h"
#include "core/state.h"

class QLabel;

namespace velmora::ui {

class Desktop;

inline constexpr const char* kStatsCaption = "Velmora - Statistics";
inline constexpr int kStatsWidth = 5235; // client area, twips
inline constexpr int kStatsHeight = 4095;

class StatsWindow : public QDialog {
public:
    StatsWindow(Desktop& desktop, QWidget* parent);

    void render(const Stats& stats);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    Desktop& desktop_;
    std::array<QLabel*, kStatsFields.size()> values_{};
};

} // namespace velmora::ui
