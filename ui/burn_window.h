#pragma once
// The burn-card window `burn`: modal, one click of a rank or "Unknown" and it closes. It has no
// close box and ignores Escape: the shoe set-up waits for that click.
#include <QDialog>
#include <optional>

#include "core/state.h"
#include "ui/help.h"

namespace velmora::ui {

inline constexpr const char* kBurnCaption = "Burn A Card";
inline constexpr int kBurnWidth = 4680; // client area, twips
inline constexpr int kBurnHeight = 2430;

class BurnWindow : public QDialog {
public:
    BurnWindow(QWidget* parent, std::function<void()> help);

    // Shows the window modally and returns the click: a rank, or nullopt for "Unknown".
    std::optional<Rank> ask();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void choose(std::optional<Rank> rank);

    std::function<void()> help_;
    std::optional<Rank> choice_;
    bool chosen_ = false;
};

} // namespace velmora::ui
