// The GUI tests need an application object before the first widget, and a display: offscreen
// unless the environment names one.
#include <QApplication>
#include <gtest/gtest.h>

#include "ui/desktop.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    velmora::ui::prepare_application();
    return RUN_ALL_TESTS();
}
