#pragma once
// For the snapshots and the GUI tests, before the application object is made: VELMORA_SCREEN=
// WIDTHxHEIGHT[xFACTOR] gives the offscreen platform one screen of that size (a description
// file written into `folder`) and Qt that scale factor, so that the windows can be seen on a
// small screen, a large one and a scaled one without a display.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace velmora::ui {

// False when the variable is set but not understood or the file cannot be written.
inline bool use_test_screen(const QString& folder) {
    const QByteArray asked = qgetenv("VELMORA_SCREEN");
    if (asked.isEmpty()) return true;
    const QList<QByteArray> parts = asked.split('x');
    if (parts.size() < 2 || parts.size() > 3) return false;
    bool ok_w = false, ok_h = false;
    const int width = parts[0].toInt(&ok_w), height = parts[1].toInt(&ok_h);
    if (!ok_w || !ok_h || width <= 0 || height <= 0) return false;
    const QString path = QDir(folder).filePath("screen.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(
        QStringLiteral("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": %1, "
                       "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, "
                       "\"dpr\": 1}]}\n")
            .arg(width)
            .arg(height)
            .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    if (parts.size() == 3) qputenv("QT_SCALE_FACTOR", parts[2]);
    return true;
}

} // namespace velmora::ui
