#pragma once
// The splash window `frmSplash`: shown and painted once at start-up, before the rules window.
#include <QWidget>

namespace velmora::ui {

inline constexpr int kSplashWidth = 5940; // client area, twips
inline constexpr int kSplashHeight = 7035;

// The window's two labels: bold white lines centred across it, `top` and `height` in twips.
struct SplashLabel {
    const char* name;
    const char* text;
    double points;
    int top, height;
};
inline constexpr SplashLabel kSplashLabels[] = {
    {"lblProductName", "Velmora", 20.25, 5250, 660},
    {"lblWait", "Will Be Right With You...", 15.75, 6000, 540},
};

class Splash : public QWidget {
public:
    Splash();

    // Shows the window centred and paints it at once.
    void show_now();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture drawn at build time fits the window, its labels' lines drawn in it: the
    // labels stay hidden, and the start-up loads no face of their sizes.
    bool prepared_ = false;
    bool painted_ = false;
};

} // namespace velmora::ui
