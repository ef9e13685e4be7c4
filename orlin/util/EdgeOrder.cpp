#include "orlin/util/EdgeOrder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "orlin/core/Edge2D.h"
#include "orlin/core/Point2DI.h"
#include "orlin/support/ProductDifferenceSign.h"

namespace tin {
namespace util {

namespace {

// -1, 0 or 1: doubles in their order, NaN after every number and equal to itself, so that
// every step below is a strict weak order whatever the coordinates are.
int compare(double a, double b)
{
    if (a < b) {
        return -1;
    }
    if (b < a) {
        return 1;
    }
    if (a == b) {
        return 0;
    }
    bool const aNan = std::isnan(a);
    return aNan == std::isnan(b) ? 0 : (aNan ? 1 : -1);
}

// The direction point1 -> point2, turned by half a turn when it does not lie in the half-plane
// x > 0 or on the +y axis (the factory's edges always do), and the class it falls in: no
// length, a finite direction, or one that is not finite.
struct Direction {
    enum Kind { NONE, FINITE, NOT_FINITE };
    Kind kind;
    double x;
    double y;
};

Direction directionOf(core::Point2DI const& p1, core::Point2DI const& p2)
{
    double x = p2.x() - p1.x();
    double y = p2.y() - p1.y();
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return {Direction::NOT_FINITE, 0.0, 0.0};
    }
    if (x == 0.0 && y == 0.0) {
        return {Direction::NONE, 0.0, 0.0};
    }
    if (x < 0.0 || (x == 0.0 && y < 0.0)) {
        x = -x;
        y = -y;
    }
    return {Direction::FINITE, x, y};
}

// Directions of the half-plane by angle, counter-clockwise from -y, decided exactly on the
// sign of their cross product; parallel ones (the same angle there) by length, which for one
// angle is the order of |x| and then of |y|.
int compareDirections(Direction const& a, Direction const& b)
{
    if (a.kind != b.kind || a.kind != Direction::FINITE) {
        return a.kind < b.kind ? -1 : (a.kind > b.kind ? 1 : 0);
    }
    int const cross = support::productDifferenceSign(a.x, b.y, a.y, b.x);
    if (cross != 0) {
        return -cross;
    }
    if (int const c = compare(std::abs(a.x), std::abs(b.x))) {
        return c;
    }
    return compare(std::abs(a.y), std::abs(b.y));
}

}  // namespace

bool EdgeOrder::operator()(std::shared_ptr<core::Edge2D> const& a,
                           std::shared_ptr<core::Edge2D> const& b) const
{
    if (a == b) {
        return false;
    }
    auto const& a1 = *a->point1();
    auto const& a2 = *a->point2();
    auto const& b1 = *b->point1();
    auto const& b2 = *b->point2();

    if (int const c = compare(std::min(a1.y(), a2.y()), std::min(b1.y(), b2.y()))) {
        return c < 0;
    }
    if (int const c = compare(std::min(a1.x(), a2.x()), std::min(b1.x(), b2.x()))) {
        return c < 0;
    }
    if (int const c = compareDirections(directionOf(a1, a2), directionOf(b1, b2))) {
        return c < 0;
    }
    double const ka[4] = {a1.y(), a1.x(), a2.y(), a2.x()};
    double const kb[4] = {b1.y(), b1.x(), b2.y(), b2.x()};
    for (int k = 0; k < 4; ++k) {
        if (int const c = compare(ka[k], kb[k])) {
            return c < 0;
        }
    }
    return std::less<core::Edge2D const*>()(a.get(), b.get());
}

}  // namespace util
}  // namespace tin
