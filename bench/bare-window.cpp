// The smallest Qt Widgets program with a window, for comparing the program's start-up time and
// memory with what Qt itself costs. With --quit it ends as soon as the window has been painted.
#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

class Window : public QWidget {
public:
    explicit Window(bool quit) : quit_(quit) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (quit_) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool quit_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool quit = argc > 1 && std::strcmp(argv[1], "--quit") == 0;
    Window window(quit);
    window.setWindowTitle("bare-window");
    window.resize(597, 313);
    window.show();
    return QApplication::exec();
}
