#include "movarin/sections/WrittenOutline.h"

#include "movarin/sections/WrittenPlan.h"

#include <algorithm>
#include <set>
#include <utility>

namespace varnel {

namespace {

using Plan = WrittenOutline::Plan;
using namespace written; // Wide, cross, dot, area2, sign, within

/// Whether direction a comes before b counter-clockwise from the east (east itself first).
bool turnsBefore(const Plan& a, const Plan& b)
{
    const auto half = [](const Plan& d) { return d[1] < 0 || (d[1] == 0 && d[0] < 0) ? 1 : 0; };
    if (half(a) != half(b)) {
        return half(a) < half(b);
    }
    return cross(a, b) > 0;
}

/// The rules of `WrittenOutline::meetings`, one step each.
class Meetings {
public:
    explicit Meetings(const std::vector<std::array<Plan, 2>>& given) : m_given(given) { }

    std::size_t run()
    {
        // Each step takes the rules before it for granted.
        keepOutline(m_given);
        if (going()) {
            prepare();
        }
        if (going()) {
            const std::vector<std::pair<std::uint32_t, Plan>> splits = findContacts();
            if (going() && !splits.empty()) {
                splitAtContacts(splits);
                if (going()) {
                    prepare();
                }
            }
        }
        if (going()) {
            linkAtCorners();
        }
        if (going()) {
            checkRings();
        }
        return m_faults;
    }

private:
    struct Side {
        Plan from, to;
        std::uint32_t fromCorner = 0, toCorner = 0;
    };
    struct BandEntry {
        std::int64_t band;
        std::int64_t west;
        std::uint32_t side;
        bool operator<(const BandEntry& other) const
        {
            return band != other.band ? band < other.band : west < other.west;
        }
    };

    /// The sides run once more one way than the other; a side left over twice is a fault.
    void keepOutline(const std::vector<std::array<Plan, 2>>& runs)
    {
        // Each side under its ends in ascending order, +1 run that way, -1 run back.
        std::vector<std::pair<std::array<Plan, 2>, int>> keyed;
        keyed.reserve(runs.size());
        for (const auto& [from, to] : runs) {
            if (from < to) {
                keyed.push_back({{from, to}, 1});
            } else if (to < from) {
                keyed.push_back({{to, from}, -1});
            }
        }
        std::sort(keyed.begin(), keyed.end());
        m_sides.clear();
        for (std::size_t i = 0; i < keyed.size();) {
            int net = 0;
            std::size_t j = i;
            for (; j < keyed.size() && keyed[j].first == keyed[i].first; ++j) {
                net += keyed[j].second;
            }
            const auto& [low, high] = keyed[i].first;
            if (net == 1 || net == -1) {
                m_sides.push_back(net > 0 ? Side{low, high} : Side{high, low});
            } else if (net != 0) {
                ++m_faults;
            }
            i = j;
        }
    }

    /// Whether there is an outline and no fault yet.
    bool going() const { return m_faults == 0 && !m_sides.empty(); }

    /// The corners numbered and the sides filed in bands.
    void prepare()
    {
        numberCorners();
        fileInBands();
    }

    /// The corners numbered; a corner that more sides arrive at than leave is a fault.
    void numberCorners()
    {
        m_corners.clear();
        for (const Side& s : m_sides) {
            m_corners.push_back(s.from);
            m_corners.push_back(s.to);
        }
        std::sort(m_corners.begin(), m_corners.end());
        m_corners.erase(std::unique(m_corners.begin(), m_corners.end()), m_corners.end());
        const auto numberOf = [&](const Plan& p) {
            const auto at = std::lower_bound(m_corners.begin(), m_corners.end(), p);
            return static_cast<std::uint32_t>(at - m_corners.begin());
        };
        std::vector<int> balance(m_corners.size(), 0);
        for (Side& s : m_sides) {
            s.fromCorner = numberOf(s.from);
            s.toCorner = numberOf(s.to);
            ++balance[s.fromCorner];
            --balance[s.toCorner];
        }
        for (const int b : balance) {
            m_faults += b != 0 ? 1 : 0;
        }
    }

    /// Each side in every band of northings it spans, the bands about a side high (and high
    /// enough that the sides' rise fills each band with a couple of sides on average), sorted
    /// by band and then by west end.
    void fileInBands()
    {
        std::vector<std::int64_t> extents;
        extents.reserve(m_sides.size());
        Wide rise = 0;
        m_south = m_corners.front()[1];
        for (const Side& s : m_sides) {
            const std::int64_t dy = std::max(s.from[1], s.to[1]) - std::min(s.from[1], s.to[1]);
            const std::int64_t dx = std::max(s.from[0], s.to[0]) - std::min(s.from[0], s.to[0]);
            extents.push_back(std::max(dx, dy));
            rise += dy;
            m_south = std::min({m_south, s.from[1], s.to[1]});
        }
        std::nth_element(extents.begin(), extents.begin() + extents.size() / 2, extents.end());
        m_bands.clear();
        const Wide mean = rise / static_cast<Wide>(2 * m_sides.size());
        m_height = std::max<std::int64_t>({extents[extents.size() / 2], static_cast<std::int64_t>(mean), 1});
        for (std::uint32_t k = 0; k < m_sides.size(); ++k) {
            const Side& s = m_sides[k];
            const std::int64_t west = std::min(s.from[0], s.to[0]);
            const std::int64_t first = bandOf(std::min(s.from[1], s.to[1]));
            const std::int64_t last = bandOf(std::max(s.from[1], s.to[1]));
            for (std::int64_t b = first; b <= last; ++b) {
                m_bands.push_back({b, west, k});
            }
        }
        std::sort(m_bands.begin(), m_bands.end());
    }

    std::int64_t bandOf(std::int64_t northing) const
    {
        return static_cast<std::int64_t>((static_cast<Wide>(northing) - m_south) / m_height);
    }

    /// Within each band, each side against those met before it whose eastings reach its west
    /// end. Two sides that cross (inside both, at a point that is no end of either) are a
    /// fault, once per pair; where an end of one lies inside the other, the other is to be
    /// split there (returned: the side and the point).
    std::vector<std::pair<std::uint32_t, Plan>> findContacts()
    {
        std::set<std::pair<std::uint32_t, std::uint32_t>> crossing;
        std::vector<std::pair<std::uint32_t, Plan>> splits;
        std::vector<std::uint32_t> open;
        for (std::size_t i = 0; i < m_bands.size();) {
            std::size_t j = i;
            open.clear();
            for (; j < m_bands.size() && m_bands[j].band == m_bands[i].band; ++j) {
                const std::uint32_t k = m_bands[j].side;
                const std::int64_t west = m_bands[j].west;
                open.erase(std::remove_if(open.begin(), open.end(),
                                          [&](std::uint32_t o) {
                                              return std::max(m_sides[o].from[0], m_sides[o].to[0]) < west;
                                          }),
                           open.end());
                for (const std::uint32_t o : open) {
                    if (contact(o, k, &splits) && crossing.insert({std::min(o, k), std::max(o, k)}).second) {
                        ++m_faults;
                    }
                }
                open.push_back(k);
            }
            i = j;
        }
        return splits;
    }

    /// Whether sides i and k cross; otherwise, each end of one inside the other noted in
    /// `splits`.
    bool contact(std::uint32_t i, std::uint32_t k, std::vector<std::pair<std::uint32_t, Plan>>* splits) const
    {
        const Side& s = m_sides[i];
        const Side& t = m_sides[k];
        const int d1 = sign(area2(t.from, t.to, s.from));
        const int d2 = sign(area2(t.from, t.to, s.to));
        const int d3 = sign(area2(s.from, s.to, t.from));
        const int d4 = sign(area2(s.from, s.to, t.to));
        if (d1 * d2 < 0 && d3 * d4 < 0) {
            return true;
        }
        const auto inside = [](const Plan& p, int onLine, const Side& side) {
            return onLine == 0 && p != side.from && p != side.to && within(p, side.from, side.to);
        };
        for (const auto& [p, onLine] : {std::pair{&s.from, d1}, std::pair{&s.to, d2}}) {
            if (inside(*p, onLine, t)) {
                splits->emplace_back(k, *p);
            }
        }
        for (const auto& [p, onLine] : {std::pair{&t.from, d3}, std::pair{&t.to, d4}}) {
            if (inside(*p, onLine, s)) {
                splits->emplace_back(i, *p);
            }
        }
        return false;
    }

    /// The sides split at the ends of others inside them, and the pieces kept as the outline
    /// again: pieces that two sides run the same way are a fault, those they run both ways
    /// inside. Then the sides meet only at common ends.
    void splitAtContacts(std::vector<std::pair<std::uint32_t, Plan>> splits)
    {
        std::sort(splits.begin(), splits.end());
        splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
        std::vector<std::array<Plan, 2>> pieces;
        auto next = splits.begin();
        std::vector<Plan> points;
        for (std::uint32_t k = 0; k < m_sides.size(); ++k) {
            const Side& side = m_sides[k];
            points.clear();
            for (; next != splits.end() && next->first == k; ++next) {
                points.push_back(next->second);
            }
            const Plan direction = minus(side.to, side.from);
            std::sort(points.begin(), points.end(), [&](const Plan& a, const Plan& b) {
                return dot(minus(a, side.from), direction) < dot(minus(b, side.from), direction);
            });
            Plan from = side.from;
            for (const Plan& p : points) {
                pieces.push_back({from, p});
                from = p;
            }
            pieces.push_back({from, side.to});
        }
        keepOutline(pieces);
    }

    /// Around each corner, the sides leaving and arriving in turn, counter-clockwise; each
    /// arriving side is followed by the next one round (a corner where they do not take
    /// turns is a fault).
    void linkAtCorners()
    {
        struct Ray {
            std::uint32_t corner;
            Plan direction;
            std::uint32_t side;
            bool leaving;
        };
        std::vector<Ray> rays;
        rays.reserve(2 * m_sides.size());
        for (std::uint32_t k = 0; k < m_sides.size(); ++k) {
            const Side& s = m_sides[k];
            rays.push_back({s.fromCorner, minus(s.to, s.from), k, true});
            rays.push_back({s.toCorner, minus(s.from, s.to), k, false});
        }
        std::sort(rays.begin(), rays.end(), [](const Ray& a, const Ray& b) {
            return a.corner != b.corner ? a.corner < b.corner : turnsBefore(a.direction, b.direction);
        });
        m_next.assign(m_sides.size(), 0);
        for (std::size_t i = 0; i < rays.size();) {
            std::size_t j = i;
            while (j < rays.size() && rays[j].corner == rays[i].corner) {
                ++j;
            }
            const std::size_t count = j - i;
            bool takeTurns = true;
            for (std::size_t k = 0; k < count; ++k) {
                const Ray& ray = rays[i + k];
                const Ray& after = rays[i + (k + 1) % count];
                takeTurns = takeTurns && ray.leaving != after.leaving;
                if (!ray.leaving) {
                    m_next[ray.side] = after.side;
                }
            }
            m_faults += takeTurns ? 0 : 1;
            i = j;
        }
    }

    /// Each ring traced once and asked for the winding number just right of one of its sides
    /// that is not level; a ring with faces on its right is a fault.
    void checkRings()
    {
        std::vector<bool> traced(m_sides.size(), false);
        for (std::uint32_t start = 0; start < m_sides.size(); ++start) {
            if (traced[start]) {
                continue;
            }
            std::uint32_t probe = start;
            bool probed = false;
            std::uint32_t k = start;
            for (std::size_t steps = 0; !traced[k] && steps < m_sides.size(); ++steps) {
                traced[k] = true;
                if (!probed && m_sides[k].from[1] != m_sides[k].to[1]) {
                    probe = k;
                    probed = true;
                }
                k = m_next[k];
            }
            m_faults += probed && windingRightOf(probe) != 0 ? 1 : 0;
        }
    }

    /// The winding number of the outline just right of the middle of side k (not level),
    /// counted along the ray from the middle to the right: east when the side runs north,
    /// west when it runs south. In doubled coordinates (the middle falls on half thousandths),
    /// turned half round for a ray to the west, so that the count is always for a ray east.
    int windingRightOf(std::uint32_t k) const
    {
        const Side& side = m_sides[k];
        const std::int64_t turn = side.to[1] > side.from[1] ? 1 : -1;
        const auto doubled = [turn](const Plan& p) { return Plan{2 * turn * p[0], 2 * turn * p[1]}; };
        const Plan middle{turn * (side.from[0] + side.to[0]), turn * (side.from[1] + side.to[1])};
        const Wide twiceAboveSouth = static_cast<Wide>(side.from[1]) + side.to[1] - 2 * static_cast<Wide>(m_south);
        const auto band = static_cast<std::int64_t>(twiceAboveSouth / (2 * static_cast<Wide>(m_height)));
        const auto byBand = [](const BandEntry& a, const BandEntry& b) { return a.band < b.band; };
        const auto [first, last] = std::equal_range(m_bands.begin(), m_bands.end(), BandEntry{band, 0, 0}, byBand);
        int winding = 0;
        for (auto it = first; it != last; ++it) {
            if (it->side == k) {
                continue;
            }
            const Plan u = doubled(m_sides[it->side].from);
            const Plan w = doubled(m_sides[it->side].to);
            if (u[1] <= middle[1] && middle[1] < w[1] && area2(u, w, middle) > 0) {
                ++winding;
            } else if (w[1] <= middle[1] && middle[1] < u[1] && area2(u, w, middle) < 0) {
                --winding;
            }
        }
        return winding;
    }

    const std::vector<std::array<Plan, 2>>& m_given;
    std::vector<Side> m_sides;
    std::vector<Plan> m_corners;
    std::vector<BandEntry> m_bands;
    std::int64_t m_south = 0;
    std::int64_t m_height = 1;
    std::vector<std::uint32_t> m_next;
    std::size_t m_faults = 0;
};

} // namespace

std::size_t WrittenOutline::meetings() const
{
    return Meetings(m_given).run();
}

} // namespace varnel
