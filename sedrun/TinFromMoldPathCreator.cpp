/*
 * Builds a surface by sweeping a mold profile along a path. computeSections checks that the input
 * is finite, merges repeated path points and sorts the vertices into corners and inner vertices
 * with an exact collinearity test, then hands both lists to SectionSweep, which places the mold
 * cross sections. createTin may level the end sections of an open path, then stitches each pair of
 * neighbouring sections into a strip of triangles. The outline methods reuse computeSections and
 * keep only the first and last point of each section. No result is cached: each call recomputes
 * from the stored path and the referenced mold.
 */
#include "sedrun/TinFromMoldPathCreator.h"

#include "sedrun/SectionSweep.h"

#include "common/exception/RuntimeException.h"
#include "mold/core/Mold.h"
#include "orlin/core/Point2D.h"
#include "orlin/core/PointFactory.h"
#include "orlin/support/ProductDifference.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace tincreator {
namespace util {

using tin::core::Point;

struct TinFromMoldPathCreator::Impl
{
    Impl(const mold::core::Mold& mold, const std::vector<Point>& path)
        : mold(mold), path(path)
    {
    }

    // Held by reference, so the mold must outlive the creator, and a copied creator refers to the
    // same mold.
    const mold::core::Mold& mold;
    std::vector<Point> path;
    // Only createTin writes this flag; the outline methods and doublesBack leave it unchanged.
    bool valid = false;
};

namespace {

/// The path with repeated points merged: each kept point remembers whether any of the points
/// merged into it was pinned.
struct CleanPath
{
    std::vector<Point> points;
    std::vector<char> pinned;
};

// The path is checked before the mold, so when both hold a bad value the message names the first
// bad path point.
void requireFinite(const std::vector<Point>& path, const mold::core::Mold& mold)
{
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!std::isfinite(path[i].x()) || !std::isfinite(path[i].y())
            || !std::isfinite(path[i].elevation())) {
            throw common::exception::RuntimeException("Path point " + std::to_string(i)
                                                      + " of the mold sweep is not finite");
        }
    }
    for (std::size_t i = 0; i < mold.size(); ++i) {
        if (!std::isfinite(mold.l().at(i)) || !std::isfinite(mold.h().at(i))) {
            throw common::exception::RuntimeException("Mold point " + std::to_string(i)
                                                      + " of the mold sweep is not finite");
        }
    }
}

// Pinned indexes refer to the path as given, so they are looked up here, before merging shifts
// positions. Each point is compared with the last kept point, not with its raw predecessor.
// Example: A, A', B with index 1 pinned gives points A, B with flags 1, 0.
CleanPath mergeRepeatedPoints(const std::vector<Point>& path, bool closed,
                              const std::unordered_set<std::uint64_t>& pinned)
{
    CleanPath clean;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const bool isPinned = pinned.count(static_cast<std::uint64_t>(i)) > 0;
        if (!clean.points.empty() && clean.points.back().isCloseTo(path[i])) {
            clean.pinned.back() = static_cast<char>(clean.pinned.back() || isPinned);
            continue;
        }
        clean.points.push_back(path[i]);
        clean.pinned.push_back(isPinned ? 1 : 0);
    }
    if (closed) {
        // For a closed path, trailing points close to the first one are dropped, since the ring
        // already returns to its start; the size guard keeps at least one point. The flags of the
        // dropped points are lost, which is harmless because walk ignores pins on closed paths.
        while (clean.points.size() > 1 && clean.points.back().isCloseTo(clean.points.front())) {
            clean.points.pop_back();
            clean.pinned.pop_back();
        }
    }
    return clean;
}

/// The turn at v in plan, as the cross product of the legs prev -> v and v -> next, and their
/// dot product.
struct Turn
{
    double cross;
    double dot;
};

// Example: prev (0,0), v (1,0), next (2,0) gives legs (1,0) and (1,0), so cross 0 and dot 1,
// straight on. With next (0,0) instead, the second leg is (-1,0), giving cross 0 and dot -1, a
// reversal.
Turn turnAt(const Point& prev, const Point& v, const Point& next)
{
    const double d1x = v.x() - prev.x();
    const double d1y = v.y() - prev.y();
    const double d2x = next.x() - v.x();
    const double d2y = next.y() - v.y();
    // Each product's rounding is put back (ProductDifference.h), so that the cross product of
    // two exactly parallel legs is exactly 0 however the compiler arranges the arithmetic.
    return Turn{tin::support::differenceOfProducts(d1x, d2y, d1y, d2x),
                tin::support::differenceOfProducts(d1x, d2x, -d1y, d2y)};
}

/// Splits the path into corners and inner vertices; the comparison with 0 is exact on purpose:
/// a nearly straight vertex is a corner with a tiny setback.
void walk(const CleanPath& path, bool closed, std::vector<const Point*>& corners,
          std::vector<SectionSweep::InnerVertex>& inner)
{
    const std::size_t n = path.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& v = path.points[i];
        // A closed path tests every vertex, wrapping at both ends. An open path never tests its
        // two ends, so they become corners unless they are pinned.
        const bool tested = closed || (i > 0 && i + 1 < n);
        // This is the index of the corner an inner vertex follows, and it is -1 when the vertex
        // comes before any corner.
        const int lastCorner = static_cast<int>(corners.size()) - 1;
        const bool pinned = !closed && path.pinned[i];
        if (tested) {
            const Point& prev = path.points[(i + n - 1) % n];
            const Point& next = path.points[(i + 1) % n];
            // Only cross is checked, so a 180-degree reversal (dot < 0) also counts as inner.
            if (turnAt(prev, v, next).cross == 0.0) {
                inner.push_back({i, lastCorner, pinned});
                continue;
            }
        }
        // A pinned vertex of an open path is made inner even where it turns or ends the path.
        // Example: the bend 0, 1, 2 with pins {0, 2} leaves a single corner, too few for any
        // section.
        if (pinned) {
            inner.push_back({i, lastCorner, true});
            continue;
        }
        corners.push_back(&v);
    }
}

} // namespace

TinFromMoldPathCreator::TinFromMoldPathCreator(const mold::core::Mold& mold,
                                               const std::vector<Point>& path)
    : m_impl(std::make_unique<Impl>(mold, path))
{
}

// This copies the whole Impl, including the valid flag and the reference to the same mold.
TinFromMoldPathCreator::TinFromMoldPathCreator(const TinFromMoldPathCreator& other)
    : m_impl(std::make_unique<Impl>(*other.m_impl))
{
}

TinFromMoldPathCreator::~TinFromMoldPathCreator() = default;

bool TinFromMoldPathCreator::isValid() const { return m_impl->valid; }

std::vector<TinFromMoldPathCreator::Section>
TinFromMoldPathCreator::computeSections(bool closed,
                                        const std::unordered_set<std::uint64_t>& pinned) const
{
    requireFinite(m_impl->path, m_impl->mold);
    const CleanPath path = mergeRepeatedPoints(m_impl->path, closed, pinned);
    std::vector<const Point*> corners;
    std::vector<SectionSweep::InnerVertex> inner;
    walk(path, closed, corners, inner);
    return SectionSweep::computeSections(corners, inner, path.points, closed, m_impl->mold);
}

bool TinFromMoldPathCreator::doublesBack(bool closed) const
{
    // The finiteness check is skipped here. A NaN coordinate makes cross NaN, the comparison with
    // 0 fails, and the method returns false instead of throwing. Pins are left empty because only
    // the geometry matters.
    const CleanPath path = mergeRepeatedPoints(m_impl->path, closed, {});
    const std::size_t n = path.points.size();
    if (n < 3) {
        return false;
    }
    // An open path skips its two ends, which have only one leg, while a closed path wraps around
    // and tests every vertex.
    for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        const Turn turn = turnAt(path.points[(i + n - 1) % n], path.points[i], path.points[(i + 1) % n]);
        if (turn.cross == 0.0 && turn.dot < 0.0) {
            return true;
        }
    }
    return false;
}

tin::core::Tin TinFromMoldPathCreator::createTin(bool closed,
                                                 const std::unordered_set<std::uint64_t>& pinned,
                                                 FlattenTo flattenTo)
{
    // The flag is cleared first, so a throw from computeSections or from the check on a closed
    // path leaves it false.
    m_impl->valid = false;
    std::vector<Section> sections = computeSections(closed, pinned);
    if (sections.empty()) {
        return tin::core::Tin();
    }
    if (flattenTo != None) {
        if (closed) {
            throw common::exception::RuntimeException(
                "closed option should be used in conjunction with FlattenTo::None.");
        }
        // With a single section, both calls level that same section to the same value.
        flatten(sections.front(), flattenTo);
        flatten(sections.back(), flattenTo);
    }
    m_impl->valid = true;
    return stitch(sections, closed);
}

void TinFromMoldPathCreator::flatten(Section& section, FlattenTo flattenTo)
{
    if (section.empty()) {
        return;
    }
    const auto byElevation = [](const Point& a, const Point& b) {
        return a.elevation() < b.elevation();
    };
    // Example: section elevations 11, 10, 11 become 11, 11, 11 with Highest and 10, 10, 10 with
    // Lowest.
    const double level =
        flattenTo == Highest
            ? std::max_element(section.begin(), section.end(), byElevation)->elevation()
            : std::min_element(section.begin(), section.end(), byElevation)->elevation();
    for (Point& point : section) {
        point.setElevation(level);
    }
}

tin::core::Tin TinFromMoldPathCreator::stitch(const std::vector<Section>& sections, bool closed)
{
    using Shared = std::vector<std::shared_ptr<Point>>;
    // Each point is interned through PointFactory, which can hand back one shared point for
    // coincident coordinates.
    auto intern = [](const Section& section) {
        Shared shared;
        shared.reserve(section.size());
        for (const Point& point : section) {
            shared.push_back(tin::core::PointFactory::instance().factory(point, false));
        }
        return shared;
    };
    tin::core::Tin tin;
    Shared previous;
    bool hasPrevious = false;
    // Seeding previous with the last section makes the first iteration join the last section to
    // the first, which closes the ring.
    if (closed) {
        previous = intern(sections.back());
        hasPrevious = true;
    }
    for (const Section& section : sections) {
        Shared current = intern(section);
        if (hasPrevious) {
            // Each quad is split along the diagonal previous[k] - current[k + 1]. Coincident
            // sections give triangles with a repeated point, which the TIN refuses.
            for (std::size_t k = 0; k + 1 < current.size(); ++k) {
                // For each pair of mold points k, k + 1, this adds two triangles. Example: three
                // mold points give k = 0, 1 and so four triangles per join.
                tin.addTriangle(previous[k], current[k], current[k + 1]);
                tin.addTriangle(previous[k + 1], current[k + 1], previous[k]);
            }
        }
        // Swapping hands the current section over without copying its pointers.
        previous.swap(current);
        hasPrevious = true;
    }
    return tin;
}

std::vector<std::pair<Point, Point>> TinFromMoldPathCreator::createOutline(bool closed) const
{
    std::vector<std::pair<Point, Point>> outline;
    // The sections are computed without pins, so with a non-empty pin set the outline can differ
    // from the TIN's sections.
    for (const Section& section : computeSections(closed, {})) {
        if (!section.empty()) {
            outline.emplace_back(section.front(), section.back());
        }
    }
    return outline;
}

tin::core::Polygon TinFromMoldPathCreator::createOutlinePolygon(bool closed) const
{
    const auto outline = createOutline(closed);
    tin::core::Polygon polygon;
    if (outline.empty()) {
        return polygon;
    }
    auto add = [&polygon](const Point& p) { polygon.addPoint(tin::core::Point2D(p.x(), p.y(), -1)); };
    const std::size_t m = outline.size();
    for (std::size_t j = 0; j < m; ++j) {
        add(outline[j].first);
    }
    if (closed) {
        // The first side as a ring, across section 0, the second side backwards as a ring,
        // and back across section 1.
        add(outline[0].first);
        add(outline[0].second);
    }
    // Counting j-- > 0 visits m - 1 down to 0 without underflowing the unsigned index. Example: m
    // = 3 gives j = 2, 1, 0.
    for (std::size_t j = m; j-- > 0;) {
        add(outline[j].second);
    }
    if (closed) {
        // With a single section, index 1 does not exist, so section 0 is used again.
        add(outline[m > 1 ? 1 : 0].second);
        add(outline[m > 1 ? 1 : 0].first);
    }
    return polygon;
}

std::vector<Point> TinFromMoldPathCreator::createOutlineSide(bool firstSide, bool closed) const
{
    std::vector<Point> side;
    for (const auto& ends : createOutline(closed)) {
        side.push_back(firstSide ? ends.first : ends.second);
    }
    return side;
}

} // namespace util
} // namespace tincreator
