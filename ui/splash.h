#pragma once
// The splash window `frmSplash`: shown and painted once at start-up, before the rules window.
#include <QImage>
#include <QWidget>
#include <future>

namespace velmora::ui {

inline constexpr int kSplashWidth = 5940; // client area, twips
inline constexpr int kSplashHeight = 7035;

class Splash : public QWidget {
public:
    // Starts drawing the picture on a worker thread, so that whatever the program builds before
    // the splash shows overlaps the drawing.
    Splash();

    // Shows the window centred and paints it at once.
    void show_now();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::future<QImage> drawing_;
    QImage picture_;
    bool painted_ = false;
};

} // namespace velmora::ui
