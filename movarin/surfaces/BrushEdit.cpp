/*
 * Implements the pending brush edit as two TINs that share objects with the edited TIN.
 * m_removedTin collects the edited triangles taken out and m_addedTin their subdivided
 * replacements, while m_created records which points the edit made itself. Each application first
 * runs subdivide, all or nothing against the triangle cap, then sets elevations through
 * subdivideAndModifyElevation. It then renews the added TIN's revision when points moved in place
 * and notes the edited TIN's revision for isBasedOn. BrushSubdivision does the splitting and point
 * interning. VertexSnapping supplies the final clean, whose result both TINs take over.
 */
#include "movarin/surfaces/BrushEdit.h"

#include "orlin/core/Edge.h"
#include "orlin/core/EdgeFactory.h"
#include "orlin/core/Polygon.h"
#include "orlin/core/Rect.h"
#include "orlin/core/Triangle.h"

#include <common/exception/RuntimeException.h>

#include <algorithm>
#include <set>
#include <utility>
#include <unordered_set>

namespace varnel {

namespace {

using PlanSide = std::pair<std::pair<double, double>, std::pair<double, double>>;

// An edge by the plan positions of its ends, the lesser first.
PlanSide planSide(const tin::core::Edge& e)
{
    // std::minmax on (x, y) pairs orders the ends lexicographically, so both directions of an edge
    // give one key: ends (2, 1) and (1, 5) give ((1, 5), (2, 1)) either way.
    return std::minmax(std::make_pair(e.point1()->x(), e.point1()->y()),
                       std::make_pair(e.point2()->x(), e.point2()->y()));
}

} // namespace

BrushEdit::BrushEdit() = default;
BrushEdit::BrushEdit(BrushEdit&& other) noexcept = default;
BrushEdit& BrushEdit::operator=(BrushEdit&& other) noexcept = default;
BrushEdit::~BrushEdit() = default;

// After this isPending is false, so isBasedOn answers true for any edited TIN.
void BrushEdit::clear()
{
    m_addedTin.clear();
    m_removedTin.clear();
    m_created.clear();
    m_baseRevision = 0;
}

double BrushEdit::effectiveSize(const BrushSettings& settings)
{
    // Every caller in this file passes half of this value as `half` to the subdivision.
    return std::max(settings.brushSize, BrushSettings::MIN_BRUSH_SIZE);
}

BrushEdit::Outcome BrushEdit::apply(const tin::core::Tin& edited,
                                    const tin::core::Polygon& footprint, bool raise,
                                    const BrushSettings& settings)
{
    // `raise` is not used when levelling off.
    return settings.brushLevelOff ? levelOffElevation(edited, footprint, settings)
                                  : modifyElevation(edited, footprint, raise, settings);
}

BrushEdit::Outcome BrushEdit::modifyElevation(const tin::core::Tin& edited,
                                              const tin::core::Polygon& footprint, bool raise,
                                              const BrushSettings& settings)
{
    const double size = effectiveSize(settings);
    // A refused subdivision returns before noteBase, so the base revision noted by an earlier
    // application stays.
    if (!subdivide(edited, footprint, size, size * 0.5)) {
        return Outcome::TooManyTriangles;
    }
    // The points searched are those of m_addedTin: new subdivision points and the corners of
    // replaced triangles, including those left by earlier applications.
    for (const PointPtr& p : m_addedTin.findPointsInPolygon(footprint)) {
        const std::optional<double> z = raisedElevation(p->elevation(), raise, settings);
        // Skips nullopt (the limit already reached) and zero moves, so an unchanged vertex of the
        // edited TIN is not swapped for a factory point.
        if (z && *z != p->elevation()) {
            subdivideAndModifyElevation(p, *z);
        }
    }
    // Done after all moves, so one application gives m_addedTin at most one new revision.
    renewAddedTinRevision();
    noteBase(edited);
    return Outcome::Preview;
}

BrushEdit::Outcome BrushEdit::levelOffElevation(const tin::core::Tin& edited,
                                                const tin::core::Polygon& footprint,
                                                const BrushSettings& settings)
{
    const double size = effectiveSize(settings);
    if (!subdivide(edited, footprint, size, size * 0.5)) {
        return Outcome::TooManyTriangles;
    }
    // Noted before the empty check, so a NoPreview application still counts as made on the current
    // edited revision.
    noteBase(edited);
    const std::vector<PointPtr> points = m_addedTin.findPointsInPolygon(footprint);
    if (points.empty()) {
        return Outcome::NoPreview;
    }
    const double unit = settings.brushEditUnit;
    // Elevations 3, 5 and 8 with unit 1 give target 4, so only the point at 3 rises. An enabled
    // limit of 3.5 caps the target at 3.5.
    if (unit > 0.0) {
        double target = lowestPoint(points)->elevation() + unit;
        if (settings.brushLimitEnabled) {
            target = std::min(target, settings.brushLimit);
        }
        for (const PointPtr& p : points) {
            if (p->elevation() < target) {
                subdivideAndModifyElevation(p, target);
            }
        }
    } else {
        // With unit -1 the same points give target 7, so only the point at 8 drops. A limit of 7.5
        // keeps the target at 7.5. A unit of 0 targets the highest point itself, so nothing moves.
        double target = highestPoint(points)->elevation() + unit;
        if (settings.brushLimitEnabled) {
            target = std::max(target, settings.brushLimit);
        }
        for (const PointPtr& p : points) {
            if (p->elevation() > target) {
                subdivideAndModifyElevation(p, target);
            }
        }
    }
    renewAddedTinRevision();
    return Outcome::Preview;
}

std::optional<double> BrushEdit::raisedElevation(double z, bool raise,
                                                 const BrushSettings& settings)
{
    // An edit unit of 2 moves by +2 when raising and by -2 when lowering.
    const double unit = raise ? settings.brushEditUnit : -settings.brushEditUnit;
    const double moved = z + unit;
    // Lowering with Shift ignores the limit, so that a point stopped at it can be taken back.
    if (!raise || !settings.brushLimitEnabled) {
        return moved;
    }
    const double limit = settings.brushLimit;
    // z 10, unit 1 and limit 10.5 stop the move at 10.5. At z 10.5 or above the rule leaves the
    // point as it is; a negative unit mirrors this from above.
    if (unit > 0.0 && z < limit) {
        return std::min(moved, limit);
    }
    if (unit < 0.0 && z > limit) {
        return std::max(moved, limit);
    }
    return std::nullopt;
}

BrushEdit::PointPtr BrushEdit::highestPoint(const std::vector<PointPtr>& points)
{
    PointPtr best;
    for (const PointPtr& p : points) {
        // Strict comparison keeps the first of equal elevations; an empty list gives null.
        // lowestPoint below works the same way.
        if (!best || p->elevation() > best->elevation()) {
            best = p;
        }
    }
    return best;
}

BrushEdit::PointPtr BrushEdit::lowestPoint(const std::vector<PointPtr>& points)
{
    PointPtr best;
    for (const PointPtr& p : points) {
        if (!best || p->elevation() < best->elevation()) {
            best = p;
        }
    }
    return best;
}

bool BrushEdit::subdivide(const tin::core::Tin& edited, const tin::core::Polygon& footprint,
                          double size, double half)
{
    std::vector<TrianglePtr> kept;
    std::size_t count = 0;
    // Counts are checked as they accumulate and before either TIN is touched, so a refusal leaves
    // the edit exactly as it was.
    for (const TrianglePtr& t : edited.findTrianglesIntersectPolygon(footprint)) {
        if (m_removedTin.containsTriangle(t)) {
            // A triangle already replaced keeps its replacement; brushing over it again only
            // changes elevations of m_addedTin.
            continue;
        }
        count += BrushSubdivision::subdividedTriangleCount(*t, size, half);
        // With a cap of 200000, triangles predicted at 150000 and 60000 reach 210000 and refuse
        // the whole application.
        if (count > MAX_TRIANGLES_PER_APPLICATION) {
            return false;
        }
        kept.push_back(t);
    }
    // Every triangle counted is moved to m_removedTin, then split into m_addedTin, with new points
    // recorded in m_created.
    m_removedTin.addTriangles(kept.data(), kept.size());
    for (const TrianglePtr& t : kept) {
        BrushSubdivision::subdivideTriangleInto(t, size, half, m_addedTin, &m_created);
    }
    return true;
}

void BrushEdit::subdivideAndModifyElevation(const PointPtr& point, double z)
{
    // A point this edit made is held by no other surface, so it moves in place. The flag makes
    // renewAddedTinRevision give m_addedTin a new revision.
    if (m_created.count(point) != 0) {
        point->setElevation(z);
        m_movedInPlace = true;
        return;
    }
    // Otherwise the factory's point at (x, y, z) is recorded in m_created, so a later move of that
    // point happens in place.
    const PointPtr moved =
        BrushSubdivision::internPoint(tin::core::Point(point->x(), point->y(), z), &m_created);
    // When interning hands back the very object given, its triangles already hold it and nothing
    // is swapped.
    if (moved == point) {
        return;
    }
    // Each triangle of m_addedTin at the point is rebuilt from its two other corners and the new
    // point. The old point object, and any surface or edited triangle holding it, stay as they
    // were.
    for (const TrianglePtr& t : m_addedTin.findTriangleFromPoint(point)) {
        int i = 0;
        while (i < 3 && t->point(i) != point) {
            ++i;
        }
        if (i == 3) {
            throw common::exception::RuntimeException("Fatal error in subdivideAndModifyElevation.");
        }
        const PointPtr a = t->point(i + 1);
        const PointPtr b = t->point(i + 2);
        m_addedTin.removeTriangle(t);
        m_addedTin.addTriangle(a, b, moved);
    }
}

void BrushEdit::subdividePeriphery(const tin::core::Tin& edited, const BrushSettings& settings)
{
    const double size = effectiveSize(settings);
    const double half = size * 0.5;
    // Taken before any periphery triangle joins m_removedTin, so these are the outer edges of the
    // brushed region alone.
    const std::vector<tin::core::Edge*> outer = m_removedTin.outerEdges();
    // Outer edges are told by their plan position: across a vertical step the triangle beside
    // the region holds another edge (over the step's other corners) at the same place, which
    // must be divided at the same points, or the step would open into a crack.
    std::set<PlanSide> outerSides;
    for (const tin::core::Edge* e : outer) {
        outerSides.insert(planSide(*e));
    }
    const auto isOuter = [&](const tin::core::Edge& e) { return outerSides.count(planSide(e)) != 0; };
    std::vector<TrianglePtr> periphery;
    std::unordered_set<const tin::core::Triangle*> seen;
    // seen keeps a triangle met from two outer edges from being collected, and so split, twice.
    for (const tin::core::Edge* e : outer) {
        const std::shared_ptr<tin::core::Edge> edge =
            tin::core::EdgeFactory::instance().factory(e->point1(), e->point2());
        // Triangles sharing the edge's end points are found through a factory edge over the same
        // two points.
        for (const TrianglePtr& t : edited.findTriangleFromEdge(edge)) {
            if (!m_removedTin.containsTriangle(t) && seen.insert(t.get()).second) {
                periphery.push_back(t);
            }
        }
        const tin::core::Rect around(std::min(e->point1()->x(), e->point2()->x()),
                                     std::min(e->point1()->y(), e->point2()->y()),
                                     std::max(e->point1()->x(), e->point2()->x()),
                                     std::max(e->point1()->y(), e->point2()->y()));
        // The rectangle search finds triangles across a vertical step, whose edge lies at the same
        // plan position but over other points.
        for (const TrianglePtr& t : edited.findTrianglesIntersectRect(around)) {
            if (m_removedTin.containsTriangle(t) || seen.count(t.get()) != 0) {
                continue;
            }
            if (planSide(*t->edge1()) == planSide(*e) || planSide(*t->edge2()) == planSide(*e)
                || planSide(*t->edge3()) == planSide(*e)) {
                seen.insert(t.get());
                periphery.push_back(t);
            }
        }
    }
    for (const TrianglePtr& t : periphery) {
        const tin::core::Edge& e1 = *t->edge1();
        const tin::core::Edge& e2 = *t->edge2();
        const tin::core::Edge& e3 = *t->edge3();
        // Each edge is judged by plan position, so an edge of a triangle across a step counts as
        // outer too.
        const bool o1 = isOuter(e1);
        const bool o2 = isOuter(e2);
        const bool o3 = isOuter(e3);
        if (o1 && o2 && o3) {
            // All three edges outer: the triangle lies between parts of the region, and every edge
            // is divided.
            BrushSubdivision::subdividePeripheryTriangle3(e1, e2, e3, size, half, m_addedTin, &m_created);
        } else if (o2 && o3) {
            // Two outer edges are passed in the triangle's cyclic edge order: (e2, e3), (e3, e1)
            // or (e1, e2).
            BrushSubdivision::subdividePeripheryTriangle2(e2, e3, size, half, m_addedTin, &m_created);
        } else if (o3 && o1) {
            BrushSubdivision::subdividePeripheryTriangle2(e3, e1, size, half, m_addedTin, &m_created);
        } else if (o1 && o2) {
            BrushSubdivision::subdividePeripheryTriangle2(e1, e2, size, half, m_addedTin, &m_created);
        } else if (o1 || o2 || o3) {
            // A single outer edge is passed with the corner opposite it.
            const std::shared_ptr<tin::core::Edge>& e = o1 ? t->edge1() : o2 ? t->edge2() : t->edge3();
            BrushSubdivision::subdividePeripheryTriangle1(*e, t->opposite(e), size, half, m_addedTin,
                                                          &m_created);
        } else {
            // A triangle with no outer edge goes into m_addedTin unchanged, so recording it as
            // removed below leaves the surface as it was there.
            m_addedTin.addTriangle(t);
        }
        // Every periphery triangle is recorded as removed, with its split or itself standing in
        // for it in m_addedTin.
        m_removedTin.addTriangle(t);
    }
}

tin::util::VertexSnapping::Outcome BrushEdit::clean(const tin::core::Tin& edited)
{
    tin::util::VertexSnapping::Change change;
    // Both lists hold the shared triangle pointers, and VertexSnapping::clean rewrites them in
    // place.
    change.added.assign(m_addedTin.allTriangles().begin(), m_addedTin.allTriangles().end());
    change.removed.assign(m_removedTin.allTriangles().begin(), m_removedTin.allTriangles().end());
    const tin::util::VertexSnapping::Outcome outcome = tin::util::VertexSnapping::clean(edited, &change);
    // When nothing changed, both TINs already match the lists and are left alone.
    if (!outcome.changedAnything()) {
        return outcome;
    }
    // What changed, changed in both TINs: most commits change a few triangles of thousands.
    const auto update = [](tin::core::Tin& tin, const std::vector<TrianglePtr>& cleaned) {
        std::unordered_set<const tin::core::Triangle*> keep;
        keep.reserve(cleaned.size());
        for (const TrianglePtr& t : cleaned) {
            keep.insert(t.get());
        }
        std::vector<TrianglePtr> gone;
        for (const TrianglePtr& t : tin.allTriangles()) {
            if (keep.count(t.get()) == 0) {
                gone.push_back(t);
            }
        }
        for (const TrianglePtr& t : gone) {
            tin.removeTriangle(t);
        }
        for (const TrianglePtr& t : cleaned) {
            if (!tin.containsTriangle(t)) {
                tin.addTriangle(t);
            }
        }
    };
    update(m_addedTin, change.added);
    update(m_removedTin, change.removed);
    return outcome;
}

bool BrushEdit::isPartOf(const tin::core::Tin& edited) const
{
    // An empty m_removedTin counts as part of any edited TIN.
    for (const TrianglePtr& t : m_removedTin.allTriangles()) {
        if (!edited.containsTriangle(t)) {
            return false;
        }
    }
    return true;
}

bool BrushEdit::isBasedOn(const tin::core::Tin& edited) const
{
    // Compares against the revision noteBase recorded at the last application that got past
    // subdivision.
    return !isPending() || edited.revision() == m_baseRevision;
}

void BrushEdit::renewAddedTinRevision()
{
    if (m_movedInPlace) {
        // Rebuilding m_addedTin from itself by move is what gives the new revision. The flag is
        // reset so that the next renewal follows only another in-place move.
        m_addedTin = tin::core::Tin(std::move(m_addedTin));
        m_movedInPlace = false;
    }
}

void BrushEdit::noteBase(const tin::core::Tin& edited)
{
    // Read by isBasedOn: any later revision of `edited` makes the pending edit stale.
    m_baseRevision = edited.revision();
}

} // namespace varnel
