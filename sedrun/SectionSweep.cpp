/*
 * Turns a path's corners into mold cross-sections placed along it. The corners become a linked
 * chain of nodes and segments. Each corner's setbacks are computed, and runs of segments the
 * setbacks consume are merged or replaced, pass after pass, until none is short. A tolerance
 * margin is added next, and segments are split at inner path vertices. Candidate places at setback
 * ends and split vertices are then thinned, and the mold is placed at those left. Nodes and
 * segments live in deques, so the raw pointers linking them stay valid as more are added.
 */
#include "sedrun/SectionSweep.h"

#include "mold/core/Mold.h"
#include "orlin/core/GeometryFunctions.h"
#include "orlin/util/VertexSnapping.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tincreator {
namespace util {

using tin::core::Point;
using tin::core::Point2D;

namespace {

// t = 0 gives a and t = 1 gives b; elevation is interpolated along with x and y.
Point lerp(const Point& a, const Point& b, double t)
{
    return Point(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
                 a.elevation() + (b.elevation() - a.elevation()) * t);
}

// Rejects the intersection point of nearly parallel lines, whose division can overflow.
bool isFinite(const Point2D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

} // namespace

std::vector<SectionSweep::Section>
SectionSweep::computeSections(const std::vector<const Point*>& corners,
                              const std::vector<InnerVertex>& innerVertices,
                              const std::vector<Point>& path, bool closed,
                              const mold::core::Mold& mold)
{
    // Fewer corners than this form no segment, or on a ring no area, so there is nothing to sweep.
    if (corners.size() < (closed ? 3u : 2u)) {
        return {};
    }
    SectionSweep sweep(corners, closed, mold);
    sweep.buildNodesAndSegments();
    // A pass that repaired something is followed by another even when nothing is pending, so
    // that every segment it changed is measured again before the margin divides by lengths.
    for (;;) {
        bool changed = false;
        // Returns true once no node is left without computed setbacks.
        const bool settled = sweep.repairPass(changed);
        if (settled && !changed) {
            break;
        }
    }
    // A collapsed ring, or an open path whose segments were all short, has emptied the segment
    // list.
    if (sweep.m_segments.empty() || (closed && sweep.m_segments.size() < 3)) {
        return {};
    }
    // The order matters here. The margin is added only after repairs, and splitting reads the
    // final setbacks to reject vertices inside them and to rescale them.
    sweep.addMargin();
    sweep.splitAtInnerVertices(innerVertices, path);
    return sweep.placeSections();
}

SectionSweep::Section SectionSweep::placeMold(double x, double y, double elevation,
                                              const Point2D& d, const mold::core::Mold& mold)
{
    // The normal points to the right of the walking direction, where offsets are positive.
    const double nx = d.y();
    const double ny = -d.x();
    const double length = std::hypot(nx, ny);
    Section section;
    section.reserve(mold.size());
    for (std::size_t i = 0; i < mold.size(); ++i) {
        const double l = mold.l().at(i);
        // Dividing by length makes the normal a unit vector, so the offset is l(i) in plan units
        // whatever d's length.
        section.emplace_back(x + nx * (l / length), y + ny * (l / length),
                             elevation + mold.h().at(i));
    }
    return section;
}

SectionSweep::SectionSweep(const std::vector<const Point*>& corners, bool closed,
                           const mold::core::Mold& mold)
    : m_corners(corners),
      m_closed(closed),
      m_mold(mold),
      m_widthL(mold.widthL()),
      m_widthR(mold.widthR()),
      m_tolerance((mold.widthL() + mold.widthR()) * 0.1)
{
}

SectionSweep::Node* SectionSweep::newNode(const Point2D& position)
{
    // A deque's emplace_back never moves existing elements, so Node pointers held elsewhere stay
    // valid.
    m_nodePool.emplace_back();
    Node* node = &m_nodePool.back();
    node->position = position;
    return node;
}

SectionSweep::Segment* SectionSweep::newSegment(Node* start, Node* end, int cornerIndex)
{
    m_segmentPool.emplace_back();
    Segment* segment = &m_segmentPool.back();
    segment->start = start;
    segment->end = end;
    segment->cornerIndex = cornerIndex;
    // Overwrites the nodes' earlier links, which is how splitting rewires a chain.
    start->outgoing = segment;
    end->incoming = segment;
    return segment;
}

bool SectionSweep::pending(const Node& node)
{
    // Both neighbours are needed to measure a bend, so the two ends of an open path are never
    // pending.
    return !node.computed && node.incoming && node.outgoing;
}

void SectionSweep::buildNodesAndSegments()
{
    const int count = static_cast<int>(m_corners.size());
    for (const Point* corner : m_corners) {
        m_nodes.push_back(newNode(Point2D(corner->x(), corner->y())));
    }
    // A closed path's closing segment stands first, so that its sections come first.
    if (m_closed) {
        // cornerIndex is the start corner. For the closing segment it is count - 1, and pointAt
        // wraps its end corner to 0.
        m_segments.push_back(newSegment(m_nodes[count - 1], m_nodes[0], count - 1));
    }
    for (int i = 0; i + 1 < count; ++i) {
        m_segments.push_back(newSegment(m_nodes[i], m_nodes[i + 1], i));
    }
}

void SectionSweep::updateSetbacks(Node& node) const
{
    const Point2D back = node.incoming->start->position - node.position;
    const Point2D forward = node.outgoing->end->position - node.position;
    const double c = forward.length();
    const double d = back.length();
    const double cross = tin::core::outerProd(back, forward);
    node.computed = true;
    node.straight = cross == 0.0 || c == 0.0 || d == 0.0;
    // Collinear neighbours, a reversal among them: nothing to cut back.
    if (node.straight) {
        node.incoming->endSetback = 0.0;
        node.outgoing->startSetback = 0.0;
        return;
    }
    // A left turn (cross < 0) has its inner side on the left.
    const double width = cross < 0.0 ? m_widthL : m_widthR;
    // With phi the angle between back and forward, this is w * (1 + cos phi) / |sin phi| = w *
    // cot(phi / 2). Example: a right angle gives e = w; with w = 2 and an incoming segment of
    // length 10, endSetback is 0.2.
    const double e = width * (tin::core::innerProd(back, forward) + c * d) / std::fabs(cross);
    // Setbacks are stored as fractions of each segment's own length.
    node.incoming->endSetback = e / d;
    node.outgoing->startSetback = e / c;
}

bool SectionSweep::isShort(const Segment& segment) const
{
    const double length = (segment.end->position - segment.start->position).length();
    // Example: length 10, setbacks 0.2 and 0.3, tolerance 0.8 gives 5 - 1.6 = 3.4, so the segment
    // is not short.
    const double left = (1.0 - segment.endSetback - segment.startSetback) * length - 2.0 * m_tolerance;
    // Written so that a NaN from an overflowing setback counts as short.
    return !(left > 0.0);
}

std::vector<SectionSweep::Run> SectionSweep::findShortRuns(const std::vector<char>& shortFlags,
                                                           bool& allShort) const
{
    const std::size_t n = shortFlags.size();
    std::vector<Run> runs;
    allShort = false;
    if (!m_closed) {
        for (std::size_t i = 0; i < n;) {
            if (!shortFlags[i]) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < n && shortFlags[j + 1]) {
                ++j;
            }
            // Example: flags 0 1 1 0 give the run {1, 2, true, 3}. A run that ends the list has
            // hasNext false.
            runs.push_back(Run{i, j, j + 1 < n, j + 1});
            i = j + 1;
        }
        return runs;
    }
    // On a ring a run may wrap around the end of the list: walk from just after a segment
    // that is not short, so that no run is cut in two.
    const auto firstLong = std::find(shortFlags.begin(), shortFlags.end(), 0);
    if (firstLong == shortFlags.end()) {
        allShort = n > 0;
        return runs;
    }
    const std::size_t origin = static_cast<std::size_t>(firstLong - shortFlags.begin());
    for (std::size_t k = 1; k <= n;) {
        const std::size_t i = (origin + k) % n;
        if (!shortFlags[i]) {
            ++k;
            continue;
        }
        std::size_t last = k;
        while (shortFlags[(origin + last + 1) % n]) {
            ++last;
        }
        // Example: n = 5, flags 1 0 0 1 1, origin = 1. Walking from index 3 gives the run {3, 0,
        // true, 1}, wrapping past the end.
        runs.push_back(Run{i, (origin + last) % n, true, (origin + last + 1) % n});
        k = last + 1;
    }
    return runs;
}

void SectionSweep::repairRun(const Run& run, std::vector<Node*>& newNodes, bool& collapsed)
{
    const std::size_t n = m_segments.size();
    Segment* q = m_segments[run.first];
    Segment* r = m_segments[run.last];
    // Null only at the start of an open path.
    Segment* before = q->start->incoming;
    Segment* after = run.hasNext ? m_segments[run.next] : nullptr;

    if (m_closed && before == after) {
        // Everything but one segment is eaten up: the ring encloses nothing.
        collapsed = true;
        return;
    }
    // A neighbour that an earlier run of this pass removed: leave this run to the next pass.
    if ((before && before->removed) || (after && after->removed)) {
        return;
    }

    // Marks the run's segments and its interior nodes removed; the index wraps for runs on a ring.
    for (std::size_t i = run.first;; i = (i + 1) % n) {
        m_segments[i]->removed = true;
        if (i != run.first) {
            m_segments[i]->start->removed = true;
        }
        if (i == run.last) {
            break;
        }
    }

    // The whole open path was short, so nothing remains and computeSections returns no sections.
    if (!before && !after) {
        q->start->removed = true;
        r->end->removed = true;
        return;
    }
    if (!before) {
        // The open path now begins where the run ended.
        q->start->removed = true;
        r->end->incoming = nullptr;
        return;
    }
    if (!after) {
        // Likewise at the end of an open path.
        r->end->removed = true;
        q->start->outgoing = nullptr;
        return;
    }

    const Point2D dirBefore = before->end->position - before->start->position;
    const Point2D dirAfter = after->end->position - after->start->position;
    const double cross = tin::core::outerProd(dirBefore, dirAfter);

    // A single short segment is replaced by one new node, where the lines of its neighbours meet
    // if they cross while pointing roughly the same way.
    if (q == r) {
        q->start->removed = true;
        q->end->removed = true;
        Point2D position;
        bool found = false;
        if (cross != 0.0 && tin::core::innerProd(dirBefore, dirAfter) >= 0.0) {
            // Solves before->start + t * dirBefore on the line through after->start along
            // dirAfter.
            const double t =
                tin::core::outerProd(after->start->position - before->start->position, dirAfter)
                / cross;
            position = before->start->position + t * dirBefore;
            found = isFinite(position);
        }
        if (!found) {
            // Parallel or pointing back against each other: the length-weighted middle.
            const double lengthBefore = dirBefore.length();
            const double lengthAfter = dirAfter.length();
            const double total = lengthBefore + lengthAfter;
            // Example: lengths 3 and 1 put the node three quarters of the way from after->start to
            // before->end.
            position = total > 0.0 ? (lengthBefore * before->end->position
                                      + lengthAfter * after->start->position)
                                         / total
                                   : Point2D(before->end->position);
        }
        // The new node has no computed setbacks, so the next pass measures this bend.
        Node* node = newNode(position);
        node->incoming = before;
        node->outgoing = after;
        before->end = node;
        after->start = node;
        newNodes.push_back(node);
        return;
    }

    // Several short segments: if the neighbours are not parallel, q is stretched over the whole
    // run. Otherwise before absorbs the run and after, running on to after's end.
    if (cross != 0.0) {
        // The first short segment spans the whole run; its ends are measured again.
        q->removed = false;
        q->end = r->end;
        r->end->incoming = q;
        q->start->computed = false;
        q->end->computed = false;
    } else {
        // Removing after here is what makes a later run in this pass that borders it wait for the
        // next pass.
        after->removed = true;
        q->start->removed = true;
        r->end->removed = true;
        before->end = after->end;
        after->end->incoming = before;
        before->start->computed = false;
        before->end->computed = false;
    }
}

void SectionSweep::dropRemoved(std::vector<Node*>& newNodes)
{
    // Erases removed segments, adds the nodes created this pass, unlinks pointers to removed
    // segments, and keeps only nodes that still have a link.
    m_segments.erase(std::remove_if(m_segments.begin(), m_segments.end(),
                                    [](const Segment* s) { return s->removed; }),
                     m_segments.end());
    m_nodes.insert(m_nodes.end(), newNodes.begin(), newNodes.end());
    std::vector<Node*> kept;
    kept.reserve(m_nodes.size());
    for (Node* node : m_nodes) {
        if (node->removed) {
            continue;
        }
        if (node->incoming && node->incoming->removed) {
            node->incoming = nullptr;
        }
        if (node->outgoing && node->outgoing->removed) {
            node->outgoing = nullptr;
        }
        if (node->incoming || node->outgoing) {
            kept.push_back(node);
        }
    }
    m_nodes.swap(kept);
}

bool SectionSweep::repairPass(bool& changed)
{
    // Only nodes that repairRun created or reset, plus the first pass's corners, are measured.
    // Setbacks elsewhere stay as they were.
    for (Node* node : m_nodes) {
        if (pending(*node)) {
            updateSetbacks(*node);
        }
    }
    std::vector<char> shortFlags(m_segments.size());
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        shortFlags[i] = isShort(*m_segments[i]) ? 1 : 0;
    }
    bool allShort = false;
    const std::vector<Run> runs = findShortRuns(shortFlags, allShort);
    bool collapsed = allShort;
    std::vector<Node*> newNodes;
    for (const Run& run : runs) {
        if (collapsed) {
            break;
        }
        repairRun(run, newNodes, collapsed);
    }
    // A collapsed or all-short ring loses every segment and node.
    if (collapsed) {
        m_segments.clear();
        m_nodes.clear();
        changed = true;
        return true;
    }
    // A run skipped because its neighbour was removed still counts as a change, so another pass
    // handles it.
    changed = !runs.empty();
    dropRemoved(newNodes);
    return std::none_of(m_nodes.begin(), m_nodes.end(), [](const Node* n) { return pending(*n); });
}

void SectionSweep::addMargin()
{
    for (Segment* segment : m_segments) {
        const double length = (segment->end->position - segment->start->position).length();
        // Example: length 10, tolerance 0.8 adds 0.08 to each fraction.
        segment->startSetback += m_tolerance / length;
        segment->endSetback += m_tolerance / length;
    }
    if (!m_closed) {
        // The two ends of an open path get no margin, so their sections stand exactly at the
        // path's ends.
        m_segments.front()->startSetback = 0.0;
        m_segments.back()->endSetback = 0.0;
    }
}

void SectionSweep::splitAtInnerVertices(const std::vector<InnerVertex>& innerVertices,
                                        const std::vector<Point>& path)
{
    const int cornerCount = static_cast<int>(m_corners.size());
    std::unordered_map<int, Segment*> byCorner;
    for (Segment* segment : m_segments) {
        // Corners whose segment a repair merged away have no entry, so their inner vertices are
        // skipped.
        byCorner[segment->cornerIndex] = segment;
        segment->axis = segment->end->position - segment->start->position;
    }
    struct Hit
    {
        double t;
        std::size_t pathIndex;
        bool pinned;
    };
    std::unordered_map<const Segment*, std::vector<Hit>> hits;
    for (const InnerVertex& vertex : innerVertices) {
        int corner = vertex.lastCorner;
        // Before the first corner or after the last one: the closing segment of a ring.
        if (m_closed && (corner == -1 || corner == cornerCount - 1)) {
            corner = cornerCount - 1;
        }
        const auto found = byCorner.find(corner);
        if (found == byCorner.end()) {
            continue;
        }
        const Segment* segment = found->second;
        const Point& v = path.at(vertex.pathIndex);
        const Point2D direction = segment->end->position - segment->start->position;
        const double lengthSqr = direction.lengthSqr();
        if (lengthSqr == 0.0) {
            continue;
        }
        // The vertex's projection onto the segment as a fraction. Only strictly inside the part
        // the setbacks leave is it a split point.
        const double t =
            tin::core::innerProd(Point2D(v.x(), v.y()) - segment->start->position, direction)
            / lengthSqr;
        if (segment->startSetback < t && t < 1.0 - segment->endSetback) {
            hits[segment].push_back(Hit{t, vertex.pathIndex, vertex.pinned});
        }
    }
    if (hits.empty()) {
        return;
    }

    std::vector<Segment*> segments;
    for (Segment* segment : m_segments) {
        auto found = hits.find(segment);
        if (found == hits.end()) {
            segments.push_back(segment);
            continue;
        }
        auto& vertices = found->second;
        // stable_sort keeps input order for vertices that project to the same t.
        std::stable_sort(vertices.begin(), vertices.end(),
                         [](const Hit& a, const Hit& b) { return a.t < b.t; });
        std::vector<Node*> nodes{segment->start};
        for (const auto& hit : vertices) {
            const Point& v = path[hit.pathIndex];
            Node* node = newNode(Point2D(v.x(), v.y()));
            node->hasElevation = true;
            node->elevation = v.elevation();
            node->split = true;
            node->pinned = hit.pinned;
            nodes.push_back(node);
        }
        nodes.push_back(segment->end);
        // The setbacks keep their absolute length on the first and the last sub-segment.
        const double length = (segment->end->position - segment->start->position).length();
        const std::size_t first = segments.size();
        for (std::size_t j = 0; j + 1 < nodes.size(); ++j) {
            segments.push_back(newSegment(nodes[j], nodes[j + 1], segment->cornerIndex));
            segments.back()->axis = segment->axis;
        }
        Segment* head = segments[first];
        Segment* tail = segments.back();
        const double headLength = (head->end->position - head->start->position).length();
        const double tailLength = (tail->end->position - tail->start->position).length();
        // Example: length 10, startSetback 0.1 (1 unit) and a 4-long head give 0.25. Middle
        // sub-segments keep setbacks 0.
        head->startSetback = headLength > 0.0 ? length * segment->startSetback / headLength : 0.0;
        tail->endSetback = tailLength > 0.0 ? length * segment->endSetback / tailLength : 0.0;
    }
    m_segments.swap(segments);
}

Point SectionSweep::pointAt(const Node& node, int cornerIndex) const
{
    // Split nodes carry the path vertex's own elevation.
    if (node.hasElevation) {
        return Point(node.position.x(), node.position.y(), node.elevation);
    }
    const int count = static_cast<int>(m_corners.size());
    const Point& from = *m_corners.at(static_cast<std::size_t>(cornerIndex));
    const Point& to = *m_corners.at(static_cast<std::size_t>((cornerIndex + 1) % count));
    const Point2D direction(to.x() - from.x(), to.y() - from.y());
    const double lengthSqr = direction.lengthSqr();
    // t is the node's projection onto its corner pair and is not clamped. Example: elevations 10
    // and 20 at t = 0.25 give 12.5.
    const double t = lengthSqr > 0.0
                         ? tin::core::innerProd(
                               Point2D(node.position.x() - from.x(), node.position.y() - from.y()),
                               direction)
                               / lengthSqr
                         : 0.0;
    return Point(node.position.x(), node.position.y(),
                 (1.0 - t) * from.elevation() + t * to.elevation());
}

std::vector<SectionSweep::Place> SectionSweep::collectPlaces() const
{
    std::vector<Place> places;
    std::unordered_set<const Node*> placedSplitNodes;
    // Ranks the node a place belongs to. Split nodes rank by pinning, a node without a neighbour
    // on that side is an open path end, and any other node is a setback place.
    const auto rankOf = [](const Node& node, bool atStart) {
        if (node.split) {
            return node.pinned ? Place::PinnedVertex : Place::StraightVertex;
        }
        if (!(atStart ? node.incoming : node.outgoing)) {
            return Place::PathEnd;
        }
        return atStart ? Place::StartSetback : Place::EndSetback;
    };
    for (const Segment* segment : m_segments) {
        const Point start = pointAt(*segment->start, segment->cornerIndex);
        const Point end = pointAt(*segment->end, segment->cornerIndex);
        const Point qA = lerp(start, end, segment->startSetback);
        const Point qB = lerp(end, start, segment->endSetback);
        Point2D direction(qB.x() - qA.x(), qB.y() - qA.y());
        // Falls back to the full segment direction when both setback places coincide.
        if (direction.length() == 0.0) {
            direction = Point2D(end.x() - start.x(), end.y() - start.y());
        }
        if (direction.length() == 0.0) {
            continue;
        }
        for (const bool atStart : {true, false}) {
            const Node& node = atStart ? *segment->start : *segment->end;
            // A split node ends one sub-segment and starts the next; only its first occurrence
            // becomes a place. That place is the node itself, since inner sub-segment setbacks are
            // 0.
            if (node.split && !placedSplitNodes.insert(&node).second) {
                continue;
            }
            places.push_back(Place{atStart ? qA : qB, direction, segment, rankOf(node, atStart)});
        }
    }
    return places;
}

bool SectionSweep::tooClose(const Place& a, const Place& b) const
{
    const Point2D apart(b.at.x() - a.at.x(), b.at.y() - a.at.y());
    // Sub-segments of one stretch share cornerIndex and axis.
    if (a.segment->cornerIndex == b.segment->cornerIndex) {
        // Sections across one stretch are as far apart as their places along it.
        const double length = a.segment->axis.length();
        return length > 0.0
               && std::fabs(tin::core::innerProd(apart, a.segment->axis)) / length
                      < tin::util::VertexSnapping::NEAR;
    }
    // Across a bend the setbacks keep the sections apart; where the path runs straight on,
    // only the margins do.
    return a.segment->end == b.segment->start && a.segment->end->straight
           && apart.length() < tin::util::VertexSnapping::NEAR;
}

void SectionSweep::thinOut(std::vector<Place>& places) const
{
    // Of two places too close, the one of lower rank goes, the later of two of a kind.
    const auto loser = [](const Place& earlier, const Place& later) {
        // Returns 0 to erase the earlier place and 1 for the later. Example: EndSetback then
        // StraightVertex, with rank 2 above 1, erases the earlier.
        return later.rank > earlier.rank ? 0 : 1;
    };
    std::vector<Place> kept;
    kept.reserve(places.size());
    for (const Place& place : places) {
        kept.push_back(place);
        // The loop repeats because, after one place is erased, the survivor may now be too close
        // to the place before it.
        while (kept.size() >= 2 && tooClose(kept[kept.size() - 2], kept.back())) {
            kept.erase(kept.end() - 2 + loser(kept[kept.size() - 2], kept.back()));
        }
    }
    // The ring closes where it began.
    while (m_closed && kept.size() >= 2 && tooClose(kept.back(), kept.front())) {
        if (loser(kept.back(), kept.front()) == 0) {
            kept.pop_back();
        } else {
            kept.erase(kept.begin());
        }
    }
    places.swap(kept);
}

std::vector<SectionSweep::Section> SectionSweep::placeSections() const
{
    std::vector<Place> places = collectPlaces();
    thinOut(places);
    // Too few places for a strip, or a ring on a closed path, yields no sections.
    if (places.size() < (m_closed ? 3u : 2u)) {
        return {};
    }
    std::vector<Section> sections;
    sections.reserve(places.size());
    for (const Place& place : places) {
        sections.push_back(
            placeMold(place.at.x(), place.at.y(), place.at.elevation(), place.direction, m_mold));
    }
    return sections;
}

} // namespace util
} // namespace tincreator
