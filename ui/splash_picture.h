#pragma once
// The splash picture drawn ahead of time, at build time, for a splash window of the common
// screen density, the labels' lines in it: showing it costs a copy, where drawing it and the
// labels costs several milliseconds of the start-up (two faces loaded for the labels alone).
// Any other window size draws the picture as it paints and shows the labels.
#include <QImage>
#include <cstdint>

namespace velmora::ui {

struct PreparedPicture {
    int width;
    int height;
    const std::uint32_t* pixels; // opaque 0xffRRGGBB, row by row
};

// Written by the build (velmora-draw-splash).
extern const PreparedPicture kPreparedSplash;

// The prepared picture as an image over the program's own copy, without copying it.
inline QImage prepared_splash() {
    return QImage(reinterpret_cast<const uchar*>(kPreparedSplash.pixels), kPreparedSplash.width,
                  kPreparedSplash.height, kPreparedSplash.width * 4, QImage::Format_RGB32);
}

} // namespace velmora::ui
