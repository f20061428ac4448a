// Build step: draws the splash picture with its labels' lines at the size the splash window has
// on a screen of the common density (96 dots per inch, one device pixel per pixel) and writes it
// as C++ source, `velmora-draw-splash OUT.cpp`.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <fstream>

#include "ui/artwork.h"
#include "ui/look.h"
#include "ui/splash.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-draw-splash OUT.cpp\n");
        return 1;
    }
    // A build has no screen to draw on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QSize size =
        velmora::ui::to_px_size(velmora::ui::kSplashWidth, velmora::ui::kSplashHeight, 96.0);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The labels' lines as the window's labels draw them, so that the window shows this
        // picture alone.
        using namespace velmora::ui;
        QPainter painter(&image);
        paint_splash(painter, image.rect());
        painter.setPen(colour(kWhite));
        for (const SplashLabel& s : kSplashLabels) {
            painter.setFont(sans(s.points, true));
            painter.drawText(to_px(Box{0, s.top, kSplashWidth, s.height}, 96.0), Qt::AlignCenter,
                             QString::fromLatin1(s.text));
        }
    }

    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Written by velmora-draw-splash at build time.\n"
           "#include \"ui/splash_picture.h\"\n\n"
           "namespace velmora::ui {\nnamespace {\n\n"
           "const std::uint32_t kPixels[] = {\n";
    char cell[16];
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            std::snprintf(cell, sizeof cell, "0x%08x,",
                          static_cast<unsigned>(row[x] | 0xff000000u));
            out << cell << ((x % 8 == 7 || x + 1 == image.width()) ? '\n' : ' ');
        }
    }
    out << "};\n\n} // namespace\n\n"
        << "const PreparedPicture kPreparedSplash{" << image.width() << ", " << image.height()
        << ", kPixels};\n\n} // namespace velmora::ui\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "velmora-draw-splash: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
