#pragma once

#include "orlin/core/Tin.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>

namespace varnel {

/// What an STL surface must be before it becomes the base and the edited TIN of a new
/// edit-mode project. The STL reader keeps every facet it reads; a project takes only what
/// its tools can work with:
///  - every corner's x, y and elevation lies within `tin::core::PlanCoordinate::MAX_MAGNITUDE`
///    (1e9 m) of 0, else the file is refused;
///  - a facet of no area in plan (its corners on one line seen from above, by the robust
///    orientation test of GEOS: three corners in a row, or a vertical wall) is left out, and
///    the number left out is reported;
///  - a file left with no facet is refused as no surface.
/// Whether the facets left overlap in plan is the caller's next check
/// (`tin::util::PlanOverlapCheck`).
///
/// Stateless. Cost: one pass over the vertices and one over the triangles; the TIN is
/// rebuilt from the facets kept only when some are left out.
class StlSurfaceCheck {
    Q_DECLARE_TR_FUNCTIONS(varnel::StlSurfaceCheck)

public:
    StlSurfaceCheck() = delete;

    struct Surface {
        tin::core::Tin tin;
        /// Facets of no plan area that were left out.
        std::size_t leftOut = 0;
    };

    /// The surface of `tin`, read from `filename` (named in the messages). Throws
    /// `guimisc::ErrorMessage` with the refusal: "%1 holds a coordinate beyond 1e9 m,
    /// outside every plane coordinate system." or "%1 holds no surface: none of its facets
    /// has an area in plan."
    static Surface check(const tin::core::Tin& tin, const QString& filename);
    /// The warning about the facets left out: "Facets of %1 that have no area in plan were
    /// left out: %2." with the file and their number.
    static QString leftOutMessage(std::size_t leftOut, const QString& filename);
};

} // namespace varnel
