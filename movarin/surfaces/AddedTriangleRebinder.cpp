/*
 * Maps each triangle of a stored added surface to the live triangle object with the same vertex
 * triple. For each one it looks first in the edited TIN and then among the triangles that newer
 * surfaces removed. Any triangle that a newer surface put in is skipped in both places. collect
 * builds the candidates once, restricted to newer surfaces whose extent meets the stored one.
 * liveCounterpart then resolves each triangle against them. The result is a TIN of live objects in
 * the stored triangles' order, or an exception if any triangle has no counterpart.
 */
#include "movarin/surfaces/AddedTriangleRebinder.h"

#include "orlin/core/Point.h"
#include "orlin/core/Triangle.h"
#include "orlin/core/VertexTriple.h"

#include <common/exception/RuntimeException.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace varnel {

namespace {

using TrianglePtr = std::shared_ptr<tin::core::Triangle>;
using tin::core::VertexTriple;
using tin::core::VertexTripleHash;
using tin::core::vertexTriple;

using TripleMap =
    std::unordered_map<VertexTriple, std::vector<const TrianglePtr*>, VertexTripleHash>;

bool meets(const tin::core::Tin& tin, const tin::core::Rect& extent)
{
    // An empty TIN never meets; the bounding-box test lets surfaces far from the stored triangles
    // be skipped whole.
    return !tin.empty() && tin.boundingRect().intersects(extent);
}

// What the newer surfaces hold where the stored triangles lie: the triangles they put in (by
// object) and those they took out, by vertex triple, from the front.
struct Candidates {
    std::unordered_set<const tin::core::Triangle*> putIn;
    TripleMap removed;
};

Candidates collect(const tin::core::Rect& extent,
                   const std::vector<AddedTriangleRebinder::Surface>& newer)
{
    Candidates c;
    for (const AddedTriangleRebinder::Surface& s : newer) {
        if (s.added && meets(*s.added, extent)) {
            for (const TrianglePtr& t : s.added->allTriangles()) {
                // putIn is keyed by object address, so an equal triangle under another object does
                // not count as put in.
                c.putIn.insert(t.get());
            }
        }
        if (s.removed && meets(*s.removed, extent)) {
            for (const TrianglePtr& t : s.removed->allTriangles()) {
                // Lists are filled in the order of `newer`, then in each surface's triangle order,
                // so the first entry under a triple comes from the earliest surface listed.
                c.removed[vertexTriple(*t)].push_back(&t);
            }
        }
    }
    return c;
}

// The edited TIN is asked through the triangles around one vertex: a live counterpart has
// that very vertex object.
TrianglePtr inEdited(const tin::core::Tin* edited, const tin::core::Triangle& t,
                     const VertexTriple& key)
{
    if (!edited) {
        // Without an edited TIN only the removed candidates are searched.
        return nullptr;
    }
    for (const TrianglePtr& u : edited->findTriangleFromPoint(t.point1())) {
        if (vertexTriple(*u) == key) {
            return u;
        }
    }
    return nullptr;
}

// The first candidate over `key` that no newer surface put in.
TrianglePtr liveCounterpart(const tin::core::Tin* edited, const tin::core::Triangle& t,
                            const VertexTriple& key, const Candidates& candidates)
{
    TrianglePtr u = inEdited(edited, t, key);
    // A match that a newer surface put in belongs to that surface, so the search falls through to
    // the removed triangles.
    if (u && candidates.putIn.count(u.get()) == 0) {
        return u;
    }
    const auto it = candidates.removed.find(key);
    if (it != candidates.removed.end()) {
        for (const TrianglePtr* r : it->second) {
            // A removed triangle that a newer surface also put in is passed over for the next one
            // under the same triple.
            if (candidates.putIn.count(r->get()) == 0) {
                return *r;
            }
        }
    }
    return nullptr;
}

} // namespace

tin::core::Tin AddedTriangleRebinder::rebind(const tin::core::Tin& stored,
                                             const tin::core::Tin* edited,
                                             const std::vector<Surface>& newer)
{
    tin::core::Tin live;
    // An empty stored TIN gives an empty result without consulting `edited` or `newer`.
    if (stored.empty()) {
        return live;
    }
    // Candidates come only from surfaces meeting the stored TIN's bounding rectangle, one pass
    // over `newer` for all stored triangles.
    const Candidates candidates = collect(stored.boundingRect(), newer);
    std::vector<TrianglePtr> found;
    found.reserve(stored.allTriangles().size());
    for (const TrianglePtr& t : stored.allTriangles()) {
        TrianglePtr u = liveCounterpart(edited, *t, vertexTriple(*t), candidates);
        // A single triangle without a counterpart aborts the whole rebind; no partial TIN is
        // returned.
        if (!u) {
            throw common::exception::RuntimeException("Fatal error in buildAddedTin.");
        }
        found.push_back(std::move(u));
    }
    // The live TIN holds as many triangles as `stored`, one live object per stored triangle.
    live.addTriangles(found.data(), found.size());
    return live;
}

} // namespace varnel
