#pragma once

#include <algorithm>
#include <utility>

namespace tin::support {

/// The eastings a segment spans within a band of northings: for the segment from (ax, ay) to
/// (bx, by) and the band low <= y <= high, narrows [x1, x2] (given as the segment's own
/// easting range) to the part of the segment inside the band. A level segment keeps its whole
/// range; one that misses the band is left as given. The grids that file segments row by row
/// (so that a long diagonal takes a strip of cells, not its rectangle) walk their rows with it
/// and pad the result by their margin, which covers the rounding of the division.
inline void narrowToBand(double ax, double ay, double bx, double by, double low, double high, double& x1, double& x2)
{
    double const dy = by - ay;
    if (dy == 0.0) {
        return;
    }
    double t1 = (low - ay) / dy, t2 = (high - ay) / dy;
    if (t1 > t2) {
        std::swap(t1, t2);
    }
    t1 = std::max(t1, 0.0);
    t2 = std::min(t2, 1.0);
    if (t1 <= t2) {
        double const u = ax + t1 * (bx - ax), w = ax + t2 * (bx - ax);
        x1 = std::max(x1, std::min(u, w));
        x2 = std::min(x2, std::max(u, w));
    }
}

} // namespace tin::support
