// Velmora: a desktop advisor for live blackjack. The program takes no arguments of its own.
#include <QApplication>

#include "ui/desktop.h"
#include "ui/settings_store.h"
#include "ui/splash.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::ui::prepare_application();

    // The splash stands while the windows are built, then gives way to the rules window.
    velmora::ui::Splash splash;
    splash.show_now();
    velmora::ui::QtSettingsStore store;
    velmora::ui::Desktop desktop(store);
    desktop.on_ended = [] { QCoreApplication::quit(); };
    splash.close();
    desktop.start();
    return QApplication::exec();
}
