// The GUI tests need an application object before the first widget, a display (offscreen unless
// the environment names one, on a screen of a given size with VELMORA_SCREEN) and settings and
// runtime directories of their own, so that no run ever reads or writes the user's.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ui/desktop.h"
#include "ui/test_screen.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkpath("config") ||
        !QDir(home.path()).mkpath("runtime"))
        return 1;
    QFile::setPermissions(home.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("runtime")));
    if (!velmora::ui::use_test_screen(home.path())) return 1;

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    velmora::ui::prepare_application();
    return RUN_ALL_TESTS();
}
