#pragma once

#include <QImage>

#include <cstdlib>

namespace testsupport {

// How much ink a picture on a white ground holds, in whole black pixels.
inline double ink(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    return sum / 255;
}

// How much two pictures of one size differ, in whole black pixels.
inline double difference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / 255;
}

} // namespace testsupport
