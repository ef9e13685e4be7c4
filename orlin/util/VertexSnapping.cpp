#include "orlin/util/VertexSnapping.h"

#include "orlin/util/SnapNeighbourhood.h"
#include "orlin/util/SnapRingFill.h"
#include "orlin/util/SnapSidePass.h"
#include "orlin/util/SnapVertexPass.h"

namespace tin {
namespace util {

namespace {

std::size_t refusedTally = 0;

} // namespace

// The new triangles turned counter-clockwise, the neighbourhood gathered, the pairs snapped,
// the vertices beside sides mended, and the removed triangles made again given back.
VertexSnapping::Outcome VertexSnapping::clean(core::Tin const& tin, Change* change, core::Tin const* own)
{
    SnapNeighbourhood view(tin, *change, own);
    SnapRingFill fill(view);
    SnapVertexPass pairs(view, fill);
    SnapSidePass sides(view, pairs, fill);
    view.orient();
    view.gather();
    pairs.run();
    sides.run();
    view.finish();
    Outcome const outcome = view.outcome();
    refusedTally += outcome.refused + outcome.refusedSides;
    return outcome;
}

std::size_t VertexSnapping::refusedSoFar()
{
    return refusedTally;
}

} // namespace util
} // namespace tin
