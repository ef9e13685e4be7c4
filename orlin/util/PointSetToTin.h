#pragma once

// Triangulation of a point set into a TIN.
//
// Static operations only; never instantiated. The set is prepared first (its convex
// hull becomes its region when it has none; breaklines lying on a ring side are
// dropped), then every region ring is sent with its inner points and breaklines to
// the triangulation process as a constrained Delaunay triangulation, and the output
// triangles are added to one TIN over the set's own shared points. Hole rings take no
// part.
//
// - A set without regions whose points all lie within the no-area tolerance (below) of one
//   line, or at fewer than three positions, gives an empty TIN. Any other such set gives a TIN
//   with every point as a vertex, or within the join distance of one (pointsLeftOut): its hull
//   is exact, and where the set is too thin for triangles with area, thin ones stay.
// - Output vertices are mapped back to points by exact position. Where two points
//   share a position, the first one entered (ring vertices first, then points in
//   order) stands for it.
// - No triangle of no area (height over its longest side under VertexSnapping::NO_HEIGHT,
//   widened far from the origin to four units in the last place of the ring's coordinates:
//   about 1e-9 m at a million metres) and none clockwise:
//   - a breakline or region ring side that passes a point of the run that near (not its end)
//     is cut there and passes through it (a ring side only by points inside the ring or on it,
//     but the hull of a set without regions, which holds every point exactly, by any; a point
//     near several ring sides cuts only the nearest; see NearPointSegmentSplitter);
//   - breaklines and ring sides are then cut where they cross (CrossingSegmentSplitter), so
//     that every crossing is a vertex of the run; crossings within 1e-8 of one another or of
//     an end of their segments are one vertex;
//   - where the triangulation still makes a triangle of no area, two of its corners within
//     1e-8 of each other (1e-7 where all three are crossings) are one vertex like points at
//     one position: the first entered stands for the others, which take its id, and segments
//     ending at them end at it; otherwise a segment at one of its corners is cut at another
//     corner standing within 1e-8 beside it (a ring side never at a vertex of the ring, which
//     would fold the region flat there). The run is then made again (five times at most).
//   - a triangle of no area left on a side no segment holds gives that side up for the other
//     diagonal of its quadrilateral with the triangle across, where both then have their area
//     (the output is not Delaunay there).
//   What none of this reaches stays: a triangle with a vertex the triangulation itself added
//   (crossings the splitter could not settle), or between a region ring's nearly collinear
//   corners where no other diagonal serves (the ring's own shape).
// - Crossings become new points interned at their exact position (the factory's live point of
//   those very numbers, else a new one; a point within its tolerance would move the vertex and
//   fold its triangles): convertCleanPointSet interpolates their elevation linearly along the
//   segments through them (each as cut at the points beside it, before any crossing; the mean
//   where several cross); convert takes them from, or interpolates them in, the base TIN.
// - quality adds a second pass over the first pass's run (its crossings, joins and cuts) that
//   refines towards a smallest angle of REFINED_MINIMUM_ANGLE degrees, splitting breaklines and
//   ring sides where it needs to; every point of the first pass stays a vertex. Its new vertices
//   are interpolated in the first-pass TIN (in the nearest triangle where rounding puts one just
//   outside) and interned in one request. Near breaklines or ring sides that meet at a small
//   angle the refinement stops short of the angle (no mesh has only large angles there).
//   The angle is the largest that ground surveys reach without a cascade of new vertices: the
//   refined TINs of the surveys in testdata have 2.1 to 3.1 times their vertices (2.5 to 3.9 at
//   30 degrees, 7 to 10 at 33), where towards 33.8 degrees they had 60 times as many or the
//   pass gave up (bench_refined_create_tin).
// - The triangles go into the TIN grouped by where their lowest vertex lies in memory
//   (the order the TIN's tables are fastest to build in), not in the triangulation's own
//   order; each keeps its corners in the triangulation's (counter-clockwise) order.
// - Every point that enters a run gets its vertex index in that run as its id, so
//   after a conversion the ids are those of the last run that used each point.
// - Failures: tin::util::AssertError when a vertex cannot be resolved,
//   trianglecui::TriangleProcessError from the triangulation (with quality also when the
//   refinement cannot reach its angle: too many vertices, or detail finer than the rounding of
//   the coordinates far from the origin). Nothing is returned on a throw.
// - Cost: O(n log n) in the points, dominated by the triangulation and by building
//   the TIN (about two triangles per point); looking for points next to segments and for
//   triangles of no area costs two linear passes (over the points, then over the
//   triangles), a few per cent of the conversion, and finding crossings a grid over the
//   segments (milliseconds for tens of thousands). Only a run with a triangle of no area is
//   triangulated again. convertCleanPointSet reads the set in
//   place (its preparation copies no survey-sized set) and, without quality, frees the
//   run's arrays before the TIN is built: while it is, the run holds about 50 bytes per
//   point besides it (point list, vertex map, triangle list).
//
// Simplification (convertToSimplifiedTin) starts from the region rings and breaklines
// alone (no inner point) and inserts, one at a time, the set point with the largest
// vertical error, until the TIN has pointCount points, or no error exceeds maxError.
// - Each insertion re-triangulates the neighbourhood of the new point; edges that lie
//   on a breakline of the start TIN stay edges, so the breaklines survive.
// - It stops early when the largest remaining error is 0 or no point is left, so a
//   point count above what the set can supply, or a negative maximum error, ends too.
// - A set point at the position of a TIN vertex (another object) or outside the TIN's
//   triangles is passed over.
// - Each insertion writes one progress line to std::cerr: the new point count directly
//   followed by "points".
// - A set point outside the start TIN throws common::exception::RuntimeException
//   "Interpolation failed."; failures of the start TIN and of an insertion pass on.
// - Cost: after each insertion only the errors of the points inside the changed
//   neighbourhood are recomputed (found through a uniform point grid, interpolated in
//   the new triangles); the next point comes from an ordered error map without a scan.
//   About 4 s for 100,000 points to 10,000.

#include <memory>
#include <vector>

namespace tin {
namespace core {
class Point;
class PointSet;
class Tin;
} // namespace core

namespace util {

class PointSetToTin {
public:
    PointSetToTin() = delete;

    /// The smallest angle, in degrees, that the quality pass of convertCleanPointSet refines
    /// towards (a whole number).
    static constexpr double REFINED_MINIMUM_ANGLE = 28.0;

    // TIN of the set; vertices the set lacks are taken from, or interpolated in, base.
    // With noInnerPoints only the ring vertices are triangulated.
    static core::Tin convert(core::PointSet const& set, core::Tin const& base, bool noInnerPoints);

    // TIN of the set over its own points. A region's run gets only the breaklines whose
    // two ends are vertices of that run.
    static core::Tin convertCleanPointSet(core::PointSet const& set, bool noInnerPoints, bool quality);

    // Tests only: the triangulations a run takes at most (the last one's triangles of no area
    // are turned where they may be, or stay), in place of five; 0 or less restores that.
    // Process-wide.
    static void setMaximumRunsForTests(int runs);

    // How near (m) a point of the set may stand to a vertex and be joined to it, by the
    // triangulation or by the point factory, instead of becoming a vertex itself: 1e-8, widened
    // to four units in the last place of the coordinates' magnitude far from the origin.
    static double joinDistance(double magnitude);

    // The points of a set without regions that tin, made of it, leaves out: those that are no
    // vertex of it and stand farther than joinDistance from every vertex. A plain conversion
    // leaves out none (the hull holds every point exactly, and a point on its outline cuts it);
    // a set with regions leaves out what lies outside them by design, and gives none here.
    // In the set's order. Cost: linear in the points and vertices, and a sort of the vertices'
    // positions only when some point is not a vertex.
    static std::vector<std::shared_ptr<core::Point>> pointsLeftOut(core::PointSet const& set, core::Tin const& tin);

    // ---- Simplification ----

    static core::Tin convertToSimplifiedTin(core::PointSet const& set, int pointCount);
    static core::Tin convertToSimplifiedTin(core::PointSet const& set, double maxError);
};

} // namespace util
} // namespace tin
