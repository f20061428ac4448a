#pragma once
// The splash window `frmSplash`: shown and painted once at start-up, before the rules window.
#include <QWidget>

namespace velmora::ui {

inline constexpr int kSplashWidth = 5940; // client area, twips
inline constexpr int kSplashHeight = 7035;

class Splash : public QWidget {
public:
    Splash();

    // Shows the window centred and paints it at once.
    void show_now();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool painted_ = false;
};

} // namespace velmora::ui
