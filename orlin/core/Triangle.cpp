/*
 * Holds a 3-D triangle as three vertices and three edges, checked at construction so that edge i
 * joins the two corners other than corner i. The constructor packs into small bit fields which
 * corner holds each extreme of x and y and the direction in which each edge is stored, so the
 * bounding rectangle is read from the corners without comparing anything again. The planar queries
 * (area, angles, barycentric weights, elevation at a point) use only x and y of the corners. A
 * GEOS polygon is built on first request, kept in a process-wide table keyed by the triangle, and
 * erased from that table when the triangle is destroyed.
 */
#include "orlin/core/Triangle.h"

#include "orlin/core/Edge.h"
#include "orlin/core/GeometryFunctions.h"
#include "orlin/core/Point.h"
#include "orlin/support/GeosCacheTable.h"
#include "orlin/support/RoundedProduct.h"

#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LinearRing.h>
#include <geos/geom/Polygon.h>

#include <cmath>
#include <stdexcept>

namespace tin {
namespace core {

namespace {

// Weights down to -1e-8 still count as inside, so a point that rounding puts just outside an edge
// still gets an elevation.
const double WEIGHT_TOLERANCE = -1e-8;

enum Bound { X_MIN = 0, X_MAX = 1, Y_MIN = 2, Y_MAX = 3 };

// Two bits per bound hold the index, 0 to 2, of the corner with that extreme, starting at bit 2*b.
// For xMin 2, xMax 0, yMin 1, yMax 2 the byte is 2 + 0 + 16 + 128 = 146, and the Y_MIN entry is
// (146 >> 4) & 3 = 1.
inline int extremeOf(std::uint8_t extremes, Bound b)
{
    return (extremes >> (2 * b)) & 3;
}

} // namespace

Triangle::Triangle(std::shared_ptr<Point> p1, std::shared_ptr<Point> p2, std::shared_ptr<Point> p3,
                   std::shared_ptr<Edge> e1, std::shared_ptr<Edge> e2, std::shared_ptr<Edge> e3)
    : m_edges{std::move(e1), std::move(e2), std::move(e3)},
      m_extremes(0),
      m_ends(0)
{
    // Gives indexed access to the three arguments without copying the shared pointers.
    const std::shared_ptr<Point>* points[3] = {&p1, &p2, &p3};
    for (int i = 0; i < 3; ++i) {
        if (!*points[i])
            throw std::invalid_argument(std::string("Triangle: null point") + char('1' + i));
        if (!m_edges[i])
            throw std::invalid_argument(std::string("Triangle: null edge") + char('1' + i));
    }
    // Edge i must join corners (i + 1) mod 3 and (i + 2) mod 3, in either direction. Bit (i + 2)
    // mod 3 of m_ends records that direction: edge 0 stored as (p2, p3) has point2 equal to p3, so
    // bit 2 is set, and stored as (p3, p2) it leaves the bit clear.
    for (int i = 0; i < 3; ++i) {
        const Edge& e = *m_edges[i];
        const std::shared_ptr<Point>& a = *points[(i + 1) % 3];
        const std::shared_ptr<Point>& b = *points[(i + 2) % 3];
        if (!((e.point1() == a && e.point2() == b) || (e.point1() == b && e.point2() == a)))
            throw std::invalid_argument(std::string("Triangle: edge") + char('1' + i)
                                        + " does not join the other two points");
        // Vertex (i + 2) mod 3 is b, an end of this edge, which follows edge (i + 1) mod 3.
        if (e.point2() == b && e.point1() != b)
            m_ends = std::uint8_t(m_ends | (1 << ((i + 2) % 3)));
    }
    // The first vertex holds every extreme; a later one takes it only when strictly
    // beyond, so ties keep the earlier vertex.
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    for (int i = 1; i < 3; ++i) {
        const Point& p = **points[i];
        if (p.x() < (*points[xMin])->x())
            xMin = i;
        if (p.x() > (*points[xMax])->x())
            xMax = i;
        if (p.y() < (*points[yMin])->y())
            yMin = i;
        if (p.y() > (*points[yMax])->y())
            yMax = i;
    }
    m_extremes = std::uint8_t(xMin << (2 * X_MIN) | xMax << (2 * X_MAX) | yMin << (2 * Y_MIN)
                              | yMax << (2 * Y_MAX));
}

// Every triangle of a large TIN pays for each byte here: the object and its control block
// fill an 80-byte pool chunk.
static_assert(sizeof(void*) != 8 || sizeof(Triangle) <= 64, "Triangle grew beyond 64 bytes");

Triangle::~Triangle()
{
    // Only a triangle that has built a polygon has a table entry to erase.
    if (m_hasGeos)
        support::GeosCacheTable::instance().erase(this);
}

// Returns the first edge that touches p at neither end. For a corner this is the edge across from
// it, and for a point that is not a corner it is e1.
std::shared_ptr<Edge> Triangle::opposite(const std::shared_ptr<Point>& p) const
{
    for (const std::shared_ptr<Edge>& e : m_edges) {
        if (e->point1() != p && e->point2() != p)
            return e;
    }
    return nullptr;
}

// Returns the first corner that is not on e, and corner 0 when e is null.
std::shared_ptr<Point> Triangle::opposite(const std::shared_ptr<Edge>& e) const
{
    for (int i = 0; i < 3; ++i) {
        const std::shared_ptr<Point>& p = vertex(i);
        if (!e || (e->point1() != p && e->point2() != p))
            return p;
    }
    return nullptr;
}

// Reads each bound from the corner recorded for it at construction, so no comparison happens here.
RectRef Triangle::boundingRect() const
{
    return RectRef(vertex(extremeOf(m_extremes, X_MIN))->xRef(),
                   vertex(extremeOf(m_extremes, Y_MIN))->yRef(),
                   vertex(extremeOf(m_extremes, X_MAX))->xRef(),
                   vertex(extremeOf(m_extremes, Y_MAX))->yRef());
}

double Triangle::area() const
{
    // |e1|^2 |e2|^2 - (e1.e2)^2 equals the squared cross product, so half its root is the area:
    // for e1 = (2, 0) and e2 = (0, 3) it is 36 - 0, root 6, area 3.
    const Point2D e1 = *vertex(1) - *vertex(0);
    const Point2D e2 = *vertex(2) - *vertex(0);
    const double ip = innerProd(e1, e2);
    // Rounding can leave a collinear triangle slightly below zero: its area is 0.
    const double squared = e2.lengthSqr() * e1.lengthSqr() - ip * ip;
    return squared > 0.0 ? 0.5 * std::sqrt(squared) : 0.0;
}

double Triangle::angleRadian(int i) const
{
    const Point& a = *point(i);
    return tin::core::angleRadian(*point(i + 1) - a, *point(i + 2) - a);
}

// Solves p - p1 = t e1 + u e2 by Cramer's rule, with den the cross product of e1 and e2. The
// weights are s for corner 0, t for corner 1 and u for corner 2. For corners (0,0), (1,0), (0,1)
// and p = (0.25, 0.5): den = 1, t = 0.25, u = 0.5, s = 0.25.
void Triangle::calcSTU(const Point2DI& p, double* s, double* t, double* u) const
{
    const Point& p1 = *vertex(0);
    const double wx = p.x() - p1.x();
    const double wy = p.y() - p1.y();
    const double e1x = vertex(1)->x() - p1.x();
    const double e1y = vertex(1)->y() - p1.y();
    const double e2x = vertex(2)->x() - p1.x();
    const double e2y = vertex(2)->y() - p1.y();
    // Products rounded on their own, as in TriangleBucketGrid, which must agree to the bit.
    using support::roundedProduct;
    const double den = roundedProduct(e2y, e1x) - roundedProduct(e2x, e1y);
    const double tt = (roundedProduct(wx, e2y) - roundedProduct(wy, e2x)) / den;
    const double uu = -((roundedProduct(wx, e1y) - roundedProduct(wy, e1x)) / den);
    *t = tt;
    *u = uu;
    *s = 1.0 - tt - uu;
}

bool Triangle::interpolateElevation(const Point2DI& p, double* z, bool skipBox) const
{
    // skipBox lets a caller that has already tested the bounding rectangle skip the test.
    if (!skipBox && !boundingRect().contains(p))
        return false;
    // A point on a corner takes that corner's elevation exactly, with none of the rounding that
    // the weights bring.
    for (int i = 0; i < 3; ++i) {
        const std::shared_ptr<Point>& v = vertex(i);
        if (v->x() == p.x() && v->y() == p.y()) {
            *z = v->elevation();
            return true;
        }
    }
    double s, t, u;
    calcSTU(p, &s, &t, &u);
    // Written as "not at least" so that the NaN weights of a collinear triangle
    // reject the point instead of reporting a NaN elevation as a success.
    if (!(s >= WEIGHT_TOLERANCE) || !(t >= WEIGHT_TOLERANCE) || !(u >= WEIGHT_TOLERANCE))
        return false;
    *z = (support::roundedProduct(t, vertex(1)->elevation()) + support::roundedProduct(s, vertex(0)->elevation())) +
         support::roundedProduct(u, vertex(2)->elevation());
    return true;
}

// Returns the centroid, which lies strictly inside any triangle of nonzero area.
Point2D Triangle::getInteriorPoint() const
{
    return Point2D((vertex(0)->x() + vertex(1)->x() + vertex(2)->x()) / 3.0,
                   (vertex(0)->y() + vertex(1)->y() + vertex(2)->y()) / 3.0);
}

geos::geom::Polygon* Triangle::geosPolygon() const
{
    support::GeosCacheTable& cache = support::GeosCacheTable::instance();
    // m_hasGeos tells whether the table holds an entry for this triangle, so the look-up happens
    // only then.
    if (m_hasGeos)
        return static_cast<geos::geom::Polygon*>(cache.find(this));
    // Four coordinates, the fourth repeating corner 0, close the ring.
    auto seq = std::make_unique<geos::geom::CoordinateArraySequence>(4, 2);
    for (std::size_t i = 0; i < 4; ++i) {
        const Point& p = *vertex(i % 3);
        seq->setAt(geos::geom::Coordinate(p.x(), p.y(), 0.0), i);
    }
    const geos::geom::GeometryFactory* f = defaultGeometryFactory();
    std::unique_ptr<geos::geom::LinearRing> ring = f->createLinearRing(std::move(seq));
    std::unique_ptr<geos::geom::Polygon> polygon = f->createPolygon(std::move(ring));
    // normalize puts the polygon into GEOS's canonical form, so its ring orientation does not
    // depend on the corner order.
    polygon->normalize();
    // The table takes ownership. The caller gets a pointer it does not own, and the destructor
    // erases the entry.
    geos::geom::Geometry* g = cache.insert(this, std::move(polygon));
    m_hasGeos = true;
    return static_cast<geos::geom::Polygon*>(g);
}

geos::geom::Geometry* Triangle::geosGeometry() const
{
    return geosPolygon();
}

} // namespace core
} // namespace tin
