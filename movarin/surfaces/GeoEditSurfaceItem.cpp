/*
 * Holds a surface swept from a mold along a path and merges it into a terrain TIN. buildTins
 * sweeps the mold into the surface TIN, and for the extended TIN it prolongs an open path's ends
 * and widens the mold's outer segments. It then sets validity from the outline and from whether
 * the built TINs lie flat. modifiedRootTin adds or subtracts the extended TIN within the surface
 * TIN's outline and records the triangles put in and taken out. The project element keeps name,
 * closed flag, mold name and validity, while path, mold and the four TINs go through the archive;
 * loading sets the TINs without rebuilding them.
 */
#include "movarin/surfaces/GeoEditSurfaceItem.h"

#include "movarin/shell/NonFiniteSaveGuard.h"
#include "movarin/surfaces/GeoEditSurfaceArchive.h"
#include "movarin/surfaces/GeoEditSurfaceItemController.h"
#include "movarin/surfaces/GeoEditSurfaceItemView.h"
#include "movarin/surfaces/MoldItem.h"

#include "orlin/util/TinModifier.h"
#include "orlin/util/VertexSnapping.h"

#include <common/exception/RuntimeException.h>

#include <QStandardItem>

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

namespace varnel {

namespace {

// Exact plan equality; elevation is ignored.
bool samePlace(const tin::core::Point& a, const tin::core::Point& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool hasTwoPlaces(const std::vector<tin::core::Point>& path)
{
    // True when any point lies elsewhere than the first in plan; an empty path gives false without
    // reading front.
    return std::any_of(path.begin(), path.end(),
                       [&](const tin::core::Point& p) { return !samePlace(p, path.front()); });
}

// The point `d` beyond `end` in plan, away from `from` (a point at another place), at
// elevation `elevation`.
tin::core::Point prolonged(const tin::core::Point& end, const tin::core::Point& from, double d,
                           double elevation)
{
    const double vx = end.x() - from.x();
    const double vy = end.y() - from.y();
    // from must lie elsewhere in plan than end, or the hypot is zero. Example: end (10, 0), from
    // (0, 0) and d 2 give (12, 0).
    const double f = d / std::hypot(vx, vy);
    return tin::core::Point(end.x() + f * vx, end.y() + f * vy, elevation);
}

} // namespace

GeoEditSurfaceItem::GeoEditSurfaceItem(const QString& name, const std::vector<tin::core::Point>& path,
                                       bool closed, const QString& moldName,
                                       const mold::core::Mold& mold, mvc::core::ModelItem* parent)
    : GeoEditSurfaceItemI(name, parent),
      m_path(path),
      m_closed(QStringLiteral("closed"), false),
      m_moldName(QStringLiteral("moldName")),
      m_mold(mold),
      m_valid(QStringLiteral("valid"), false)
{
    // Assigned here because the containers are first constructed with their XML names.
    m_closed = closed;
    m_moldName = moldName;
    // Without a path or a mold, the TINs stay null and valid stays false.
    if (!m_path.empty() && !m_mold.empty()) {
        buildTins();
    }
}

GeoEditSurfaceItem::GeoEditSurfaceItem(const QString& name, const std::vector<tin::core::Point>& path,
                                       bool closed, const MoldItem& moldItem,
                                       mvc::core::ModelItem* parent)
    : GeoEditSurfaceItem(name, path, closed, moldItem.name(), moldItem.mold(), parent)
{
}

// For loading: path, mold and TINs start empty and are filled by the load functions.
GeoEditSurfaceItem::GeoEditSurfaceItem(mvc::core::ModelItem* parent)
    : GeoEditSurfaceItemI(QString(), parent),
      m_closed(QStringLiteral("closed"), false),
      m_moldName(QStringLiteral("moldName")),
      m_valid(QStringLiteral("valid"), false)
{
}

GeoEditSurfaceItem::~GeoEditSurfaceItem() = default;

tin::core::Tin GeoEditSurfaceItem::modifiedRootTin(const tin::core::Tin& rootTin, bool* ok)
{
    *ok = false;
    // ok is cleared before anything else, so the throw and every early return leave it false.
    const mold::core::Mold::EditType type = m_mold.editType();
    if (type != mold::core::Mold::Add && type != mold::core::Mold::Subtract) {
        throw common::exception::RuntimeException(mold::core::Mold::editTypeString(type)
                                                  + " not handled.");
    }
    // Merged as an empty TIN, a missing one would take the surface's effect away and put
    // nothing in: no TIN, no merge.
    if (!m_tin || !m_extendedTin) {
        return tin::core::Tin();
    }
    const tin::core::Tin& surface = *m_tin;
    const tin::core::Tin& extended = *m_extendedTin;
    try {
        // Fetched before the merge so that add or sub can write the triangles it puts in and takes
        // out into them.
        tin::core::Tin* added = addedTinForUpdate();
        tin::core::Tin* removed = removedTinForUpdate();
        // The surface TIN's polygons are passed as the outline, while the triangles merged come
        // from the extended TIN.
        const std::vector<const geos::geom::Polygon*> outline = surface.geosPolygons();
        if (type == mold::core::Mold::Add) {
            return tin::util::TinModifier::add(rootTin, extended, outline, ok, nullptr, added, removed);
        }
        return tin::util::TinModifier::sub(rootTin, extended, outline, ok, nullptr, added, removed);
    } catch (const std::exception&) {
        *ok = false;
        // Any standard exception from the merge becomes an empty TIN with ok false.
        return tin::core::Tin();
    }
}

QString GeoEditSurfaceItem::filenamePattern() const
{
    return QStringLiteral("geoedit%1.ges");
}

QRectF GeoEditSurfaceItem::myBoundingBox() const
{
    if (!m_tin || m_tin->empty()) {
        return QRectF(0.0, 0.0, 0.0, 0.0);
    }
    const tin::core::Rect r = m_tin->boundingRect();
    return QRectF(r.xMin(), r.yMin(), r.width(), r.height());
}

const std::vector<tin::core::Point>& GeoEditSurfaceItem::path() const
{
    return m_path;
}

void GeoEditSurfaceItem::setPath(const std::vector<tin::core::Point>& path)
{
    // Changes only the stored path; the TINs and validity stay as they were until buildTins runs.
    m_path = path;
}

bool GeoEditSurfaceItem::closed() const
{
    return m_closed;
}

void GeoEditSurfaceItem::setClosed(bool closed)
{
    // Like setPath, this does not rebuild the TINs.
    m_closed = closed;
}

QString GeoEditSurfaceItem::moldName() const
{
    return m_moldName;
}

const mold::core::Mold& GeoEditSurfaceItem::mold() const
{
    return m_mold;
}

void GeoEditSurfaceItem::setMold(const QString& moldName, const mold::core::Mold& mold)
{
    // Like setPath, this does not rebuild the TINs.
    m_moldName = moldName;
    m_mold = mold;
}

bool GeoEditSurfaceItem::isValid() const
{
    return m_valid;
}

tin::core::Tin* GeoEditSurfaceItem::tin() const
{
    return m_tin.get();
}

tin::core::Tin* GeoEditSurfaceItem::extendedTin() const
{
    return m_extendedTin.get();
}

void GeoEditSurfaceItem::buildTins()
{
    // A temporary mold item with no parent supplies createTin and the outline checks.
    const MoldItem moldItem(m_moldName, m_mold, nullptr);
    // Cleared first so that an early return leaves no TIN from an earlier path or mold.
    m_tin.reset();
    m_extendedTin.reset();
    // Nothing to sweep: no TIN, and no end direction to prolong.
    if (!hasTwoPlaces(m_path) || m_mold.size() < 2) {
        m_valid = false;
        return;
    }
    // The surface sweep runs on the path itself with no end marked.
    m_tin = moldItem.createTin(m_path, m_closed, {});
    const std::vector<tin::core::Point> extended = extendedPath(m_path, moldItem, m_closed);
    // The path's own ends inside a prolonged path are no corners of its sweep.
    std::unordered_set<std::size_t> ends;
    // Only a prolonged path has two more points, and its old ends then sit at 1 and size - 2. A
    // 4-point path gives 6 points and ends {1, 4}.
    if (extended.size() == m_path.size() + 2) {
        ends = {1, extended.size() - 2};
    }
    // The extended sweep uses the widened mold on the extended path.
    m_extendedTin = extendedMold(moldItem)->createTin(extended, m_closed, ends);
    // A sweep that folds over itself is as unfit as one whose outline crosses itself; a TIN
    // that was not built is the caller's other refusal.
    m_valid = moldItem.hasSimpleOutline(m_path, m_closed) && (!m_tin || MoldItem::liesFlat(*m_tin))
              && (!m_extendedTin || MoldItem::liesFlat(*m_extendedTin));
}

std::vector<tin::core::Point> GeoEditSurfaceItem::extendedPath(const std::vector<tin::core::Point>& path,
                                                               const MoldItem& moldItem, bool closed)
{
    const mold::core::Mold::EditType type = moldItem.editType();
    if (closed || (type != mold::core::Mold::Add && type != mold::core::Mold::Subtract)
        || !hasTwoPlaces(path)) {
        return path;
    }
    const std::vector<double>& h = moldItem.h();
    // The ternary keeps these iterators from being dereferenced when h is empty.
    const auto [low, high] = std::minmax_element(h.begin(), h.end());
    const double range = h.empty() ? 0.0 : *high - *low;
    // Divides the range by the tangent of a fixed steep angle, about 5.67: a range of 10 gives d
    // of about 1.76.
    const double d = range / std::tan(1.3962634015954636);
    // Add puts the new ends range below the old ones, Sub puts them range above.
    const double shift = type == mold::core::Mold::Add ? -range : range;
    const tin::core::Point& first = path.front();
    const tin::core::Point& last = path.back();
    // The nearest points that lie elsewhere than each end set the prolonging directions;
    // hasTwoPlaces ensures both exist.
    const auto afterFirst = std::find_if(path.begin(), path.end(),
                                         [&](const tin::core::Point& p) { return !samePlace(p, first); });
    const auto beforeLast = std::find_if(path.rbegin(), path.rend(),
                                         [&](const tin::core::Point& p) { return !samePlace(p, last); });
    // Each new end lies d beyond the old end, continuing the last segment of non-zero plan length.
    const tin::core::Point start = prolonged(first, *afterFirst, d, first.elevation() + shift);
    const tin::core::Point end = prolonged(last, *beforeLast, d, last.elevation() + shift);
    // A mold of no height range (a level plane) would prolong the ends by nothing: the sweep
    // merges a point repeated at an end into it, and the end, now marked as no corner, loses
    // its run of the surface. One prolonged by less than the snapping's 1 mm would only lay
    // triangles under 1 mm high along its ends, which no edit may leave: the ends stay.
    if (d < tin::util::VertexSnapping::NEAR || start.isCloseTo(first) || end.isCloseTo(last)) {
        return path;
    }
    std::vector<tin::core::Point> extended;
    extended.reserve(path.size() + 2);
    extended.push_back(start);
    // The original points stay in order between the two new ends.
    extended.insert(extended.end(), path.begin(), path.end());
    extended.push_back(end);
    return extended;
}

std::unique_ptr<MoldItem> GeoEditSurfaceItem::extendedMold(const MoldItem& moldItem)
{
    auto extended = std::make_unique<MoldItem>(moldItem.name(), moldItem.mold(), nullptr);
    const std::size_t n = moldItem.size();
    if (n < 2) {
        // A mold of fewer than two points comes back unchanged.
        return extended;
    }
    const QPointF first = moldItem.point(0);
    const QPointF second = moldItem.point(1);
    const QPointF last = moldItem.point(n - 1);
    const QPointF beforeLast = moldItem.point(n - 2);
    if (n == 2) {
        // Two points: the segment grows by half its length at each end, so points 0 and 2 become
        // -1 and 3.
        extended->setPoint(0, second - 1.5 * (second - first));
        extended->setPoint(1, first + 1.5 * (second - first));
    } else {
        // More points: each outer point is mirrored across its neighbour, doubling the outer
        // segment, so first 0 and second 2 give -2. Inner points stay.
        extended->setPoint(0, 2.0 * first - second);
        extended->setPoint(n - 1, 2.0 * last - beforeLast);
    }
    return extended;
}

void GeoEditSurfaceItem::doLoadFromProjectMainFile(const QDomElement& element)
{
    // Reads the fields in the order doSaveToProjectMainFile writes them.
    nameContainer().load(element);
    m_closed.load(element);
    m_moldName.load(element);
    m_valid.load(element);
    markAddedTinRead();
    // The browser row, when there is one, shows the loaded name.
    if (QStandardItem* row = browserItem()) {
        row->setText(name());
    }
}

void GeoEditSurfaceItem::doSaveToProjectMainFile(QXmlStreamWriter* writer)
{
    nameContainer().save(writer);
    m_closed.save(writer);
    m_moldName.save(writer);
    m_valid.save(writer);
}

void GeoEditSurfaceItem::loadExternalData(const std::string& absoluteFilename)
{
    // An empty file name reads nothing and keeps the current state.
    if (absoluteFilename.empty()) {
        return;
    }
    GeoEditSurfaceArchive::MoldSurface read = GeoEditSurfaceArchive::readMoldSurface(absoluteFilename);
    m_path = std::move(read.path);
    m_mold = std::move(read.mold);
    // The TINs come straight from the archive, and buildTins is not run, so they and the stored
    // validity stay as saved.
    m_tin = std::make_unique<tin::core::Tin>(std::move(read.tin));
    m_extendedTin = std::make_unique<tin::core::Tin>(std::move(read.extendedTin));
    setAddedTin(read.addedTin);
    setRemovedTin(read.removedTin);
}

void GeoEditSurfaceItem::saveExternalData(const std::string& absoluteFilename)
{
    // A missing surface or extended TIN is written as this empty TIN, so the archive always gets
    // all four.
    const tin::core::Tin none;
    // Checks the mold for non-finite values before the write is attempted.
    if (!NonFiniteSaveGuard::isFinite(m_mold)) {
        NonFiniteSaveGuard::refuse(name());
    }
    // The archive write runs inside NonFiniteSaveGuard::write under the item's name.
    NonFiniteSaveGuard::write(name(), [&] {
        GeoEditSurfaceArchive::writeMoldSurface(absoluteFilename, m_path, m_mold,
                                                m_tin ? *m_tin : none,
                                                m_extendedTin ? *m_extendedTin : none,
                                                storedAddedTin(), removedTin());
    });
}

mvc::core::ModelItemView* GeoEditSurfaceItem::buildView() const
{
    return new GeoEditSurfaceItemView(this);
}

mvc::core::ModelItemController* GeoEditSurfaceItem::buildController() const
{
    return new GeoEditSurfaceItemController(this);
}

} // namespace varnel
