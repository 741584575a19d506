#pragma once

#include <algorithm>
#include <cmath>

// Font sizes: RTF counts half-points (\fsN), the program counts pixels at 96 dpi.
namespace rtf {

constexpr int kPixelsPerInch = 96;

// The tallest font the program shows, in pixels; larger sizes in a file are held at this height.
constexpr int kMaxFontPixels = 2000;

// A size in half-points as a pixel size at 96 dpi, rounded half away from zero, within 1 to kMaxFontPixels.
inline int pixelsFromHalfPoints(int halfPoints)
{
    const double pixels = std::round(double(halfPoints) * kPixelsPerInch / 144.0);
    return pixels < 1 ? 1 : pixels > kMaxFontPixels ? kMaxFontPixels : int(pixels);
}

// A pixel size as half-points of a whole point size, which the program's sizes are: rounding to whole
// points first makes every point size come back as it was read.
inline int halfPointsFromPixels(double pixels)
{
    return 2 * int(std::round(pixels * 72.0 / kPixelsPerInch));
}

// A point size, which may hold a half point, as half-points.
inline int halfPointsFromPoints(double points)
{
    return int(std::round(points * 2));
}

// Twips (1/1440 inch) as pixels at 96 dpi.
inline double pixelsFromTwips(int twips)
{
    return twips * double(kPixelsPerInch) / 1440.0;
}

// Pixels as twips, held to what an RTF number can say.
inline int twipsFromPixels(double pixels)
{
    constexpr double limit = 1 << 30;
    return int(std::round(std::clamp(pixels * 1440.0 / kPixelsPerInch, -limit, limit)));
}

} // namespace rtf
