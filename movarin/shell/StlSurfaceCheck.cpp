/*
 * Validates a TIN read from STL in two passes before it becomes a project surface. Every point
 * must pass PlanCoordinate::isUsable, and facets with no area in plan are dropped. Either refusal
 * is thrown as a translated ErrorMessage naming the file. Otherwise the caller gets the kept TIN
 * and the number dropped, which leftOutMessage turns into a warning.
 */
#include "movarin/shell/StlSurfaceCheck.h"

#include "orlin/core/PlanCoordinate.h"
#include "orlin/core/Point.h"
#include "orlin/core/Triangle.h"

#include <guimisc/ErrorMessage.h>

#include <geos/algorithm/Orientation.h>
#include <geos/geom/Coordinate.h>

#include <memory>
#include <vector>

namespace varnel {

namespace {

bool withinBound(const tin::core::Point& point)
{
    using tin::core::PlanCoordinate;
    // Plan coordinates and elevation are tested separately, and a failure of either makes the
    // point unusable.
    return PlanCoordinate::isUsable(point.x(), point.y())
           && PlanCoordinate::isUsable(point.elevation());
}

bool hasPlanArea(const tin::core::Triangle& triangle)
{
    const auto plan = [&triangle](int i) {
        return geos::geom::Coordinate(triangle.point(i)->x(), triangle.point(i)->y());
    };
    // Orientation::index returns COLLINEAR when the three plan positions lie on one line, which
    // includes a vertical facet whose corners share a line seen from above.
    return geos::algorithm::Orientation::index(plan(0), plan(1), plan(2))
           != geos::algorithm::Orientation::COLLINEAR;
}

} // namespace

StlSurfaceCheck::Surface StlSurfaceCheck::check(const tin::core::Tin& tin, const QString& filename)
{
    bool bounded = true;
    // forEachPoint has no early exit; once bounded is false, && skips withinBound for the
    // remaining points.
    tin.forEachPoint([&bounded](tin::core::Point& point) {
        bounded = bounded && withinBound(point);
    });
    if (!bounded) {
        throw guimisc::ErrorMessage(
            tr("%1 holds a coordinate beyond 1e9 m, outside every plane coordinate system.")
                .arg(filename));
    }

    std::vector<std::shared_ptr<tin::core::Triangle>> kept;
    kept.reserve(tin.allTriangles().size());
    for (const auto& triangle : tin.allTriangles()) {
        if (hasPlanArea(*triangle)) {
            kept.push_back(triangle);
        }
    }
    // Reached only when every facet was collinear in plan, or when the TIN had no triangles at
    // all.
    if (kept.empty()) {
        throw guimisc::ErrorMessage(
            tr("%1 holds no surface: none of its facets has an area in plan.").arg(filename));
    }
    Surface surface;
    surface.leftOut = tin.allTriangles().size() - kept.size();
    // With nothing dropped the input TIN is copied as is rather than rebuilt. Ten facets of which
    // two are vertical give leftOut 2 and a TIN built from the other eight.
    surface.tin = surface.leftOut == 0 ? tin : tin::core::Tin(kept);
    return surface;
}

QString StlSurfaceCheck::leftOutMessage(std::size_t leftOut, const QString& filename)
{
    return tr("Facets of %1 that have no area in plan were left out: %2.")
        .arg(filename, QString::number(leftOut));
}

} // namespace varnel
