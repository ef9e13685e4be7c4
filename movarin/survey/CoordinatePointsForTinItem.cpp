/*
 * Holds the point set from which a create-mode TIN is made, stores it together with its breakline
 * children, and triangulates it. The point file is read before the breaklines load, so each
 * breakline can turn record numbers into points through pointOfFileRecord while m_fileRecords is
 * filled. Saving writes the point file before the breaklines, because writing it renumbers the
 * points that the breakline files then name. The triangulation is a function in a function-local
 * static that every item shares and setTriangulation replaces. triangulate rebuilds the set's
 * breaklines from the children, runs that function and trims the boundary slivers.
 */
#include "movarin/survey/CoordinatePointsForTinItem.h"

#include "movarin/survey/BoundarySliverRemover.h"
#include "movarin/survey/BreaklineItem.h"
#include "movarin/survey/CoordinatePointsForTinItemController.h"
#include "movarin/survey/CoordinatePointsForTinItemView.h"

#include "orlin/core/PointSet.h"
#include "orlin/core/Tin.h"
#include "orlin/util/PointSetToTin.h"

#include <guimisc/UserDialogs.h>

#include <QDomElement>
#include <QMainWindow>
#include <QStandardItem>
#include <QXmlStreamWriter>

namespace varnel {

namespace {

const QString BREAKLINE = QStringLiteral("Breakline");

// A plain function, so it can initialise the shared Triangulation and be put back when
// setTriangulation receives an empty function.
tin::core::Tin convertOwnPoints(const tin::core::PointSet& set, bool refined)
{
    return tin::util::PointSetToTin::convertCleanPointSet(set, false, refined);
}

CoordinatePointsForTinItem::Triangulation& installedTriangulation()
{
    // Built on first use and shared by every item, so a replacement affects all items until the
    // next call of setTriangulation.
    static CoordinatePointsForTinItem::Triangulation triangulation = convertOwnPoints;
    return triangulation;
}

} // namespace

CoordinatePointsForTinItem::CoordinatePointsForTinItem(mvc::core::ModelItem* parent)
    : CoordinatePointsBaseItem(tr("Coordinate points data for TIN"), nullptr, parent, 0)
{
    setFilename("coordinatePointsForTin.tpobin");
    setSubPath("coordinatePointsForTin");
}

CoordinatePointsForTinItem::~CoordinatePointsForTinItem() = default;

void CoordinatePointsForTinItem::loadFromProjectMainFile(const QDomElement& element)
{
    loadState(element);
    // Must run before doLoadFromProjectMainFile: loadExternalData fills m_fileRecords, which the
    // breakline children read while they load.
    loadExternalDataIfNecessary();
    doLoadFromProjectMainFile(element);
}

void CoordinatePointsForTinItem::saveToProjectMainFile(QXmlStreamWriter* writer)
{
    saveState(writer);
    createSubFolderIfNecessary();
    // Writing the point file renumbers the points 0 .. n-1 in list order, so the breakline files
    // written next name them by those numbers.
    saveExternalDataIfNecessary();
    doSaveToProjectMainFile(writer);
}

CoordinatePointsForTinItemController* CoordinatePointsForTinItem::controller() const
{
    return static_cast<CoordinatePointsForTinItemController*>(mvc::core::ModelItem::controller());
}

std::vector<BreaklineItem*> CoordinatePointsForTinItem::breaklineItems() const
{
    std::vector<BreaklineItem*> breaklines;
    for (mvc::core::ModelItem* child : childItems()) {
        if (auto* breakline = qobject_cast<BreaklineItem*>(child)) {
            breaklines.push_back(breakline);
        }
    }
    return breaklines;
}

BreaklineItem* CoordinatePointsForTinItem::newBreakline(const QString& caption,
                                                        const std::vector<PointPtr>& points)
{
    auto* breakline = new BreaklineItem(caption, points, this);
    if (QStandardItem* row = browserItem()) {
        // The constructor hung the new row under this item's row; taking it out again lets the
        // attach command insert it.
        row->takeRow(breakline->browserItem()->row());
    }
    return breakline;
}

std::optional<CoordinatePointsForTinItem::TinKind> CoordinatePointsForTinItem::askTinKind() const
{
    const QMessageBox::StandardButton answer = guimisc::UserDialogs::information(
        mainWindow(), tr("Information"),
        tr("Do you want to create refined TIN?\nThe refined TIN gets new points until no triangle has an "
           "angle under %1 degrees, except where breaklines or the outline meet at a smaller angle. "
           "Depending on the points distribution, the process may take long time and may fail to find "
           "appropriate solution.")
            .arg(tin::util::PointSetToTin::REFINED_MINIMUM_ANGLE),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    switch (answer) {
    case QMessageBox::Yes:
        return TinKind::Refined;
    case QMessageBox::No:
        return TinKind::Plain;
    default:
        return std::nullopt;
    }
}

tin::core::Tin CoordinatePointsForTinItem::triangulate(TinKind kind, bool* allSlivers)
{
    if (allSlivers) {
        *allSlivers = false;
    }
    tin::core::PointSet& set = *pointSet();
    // Returns before rebuildBreaklines, so an empty set keeps its breaklines.
    if (set.empty()) {
        return tin::core::Tin();
    }
    rebuildBreaklines();
    tin::core::Tin tin = installedTriangulation()(set, kind == TinKind::Refined);
    // Taken before sliver removal, so allSlivers can tell "removal took every triangle" from
    // "triangulation gave none" (collinear points).
    const bool hadTriangles = !tin.empty();
    // Survey points stay vertices: a sliver that is all a point has left stays with it.
    BoundarySliverRemover::removeSlivers(
        tin, [&set](const PointPtr& p) { return set.hasPoint(p); });
    if (allSlivers) {
        *allSlivers = hadTriangles && tin.empty();
    }
    return tin;
}

CoordinatePointsForTinItem::Triangulation CoordinatePointsForTinItem::setTriangulation(
    Triangulation triangulation)
{
    Triangulation previous = std::move(installedTriangulation());
    // The moved-from static is assigned again at once; an empty argument restores
    // convertOwnPoints.
    installedTriangulation() = triangulation ? std::move(triangulation) : convertOwnPoints;
    return previous;
}

CoordinatePointsForTinItem::PointPtr CoordinatePointsForTinItem::pointOfFileRecord(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_fileRecords.size()) {
        return nullptr;
    }
    return m_fileRecords[static_cast<std::size_t>(index)];
}

void CoordinatePointsForTinItem::doLoadFromProjectMainFile(const QDomElement& element)
{
    loadViewSetting(element);
    // Cleared on every way out, so that no record outlives the load.
    struct RecordsGuard {
        std::vector<PointPtr>& records;
        ~RecordsGuard() { std::vector<PointPtr>().swap(records); }
    } guard{m_fileRecords};

    bool recordsRead = false;
    int index = 1;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement(), ++index) {
        // The text records are built only once, on the first breakline child, and only when the
        // binary reader gave none. recordsRead stops a rebuild even when the result is empty.
        if (!recordsRead && m_fileRecords.empty()) {
            m_fileRecords = recordsOfTextFile();
        }
        recordsRead = true;
        auto* breakline = new BreaklineItem(QString(), {}, nullptr);
        breakline->setParent(this);
        attachChildAtBack(breakline);
        // index starts at 1 and follows child order, matching the numbering
        // doSaveToProjectMainFile uses, so child k reads "breakline<k>".
        breakline->setFilenameByIndex(index);
        breakline->loadFromProjectMainFile(child);
    }
}

void CoordinatePointsForTinItem::doSaveToProjectMainFile(QXmlStreamWriter* writer)
{
    saveViewSetting(writer);
    int index = 1;
    for (BreaklineItem* breakline : breaklineItems()) {
        breakline->setFilenameByIndex(index++);
        writer->writeStartElement(BREAKLINE);
        breakline->saveToProjectMainFile(writer);
        writer->writeEndElement();
    }
}

mvc::core::ModelItemView* CoordinatePointsForTinItem::buildView() const
{
    return new CoordinatePointsForTinItemView(this);
}

mvc::core::ModelItemController* CoordinatePointsForTinItem::buildController() const
{
    return new CoordinatePointsForTinItemController(this);
}

void CoordinatePointsForTinItem::rebuildBreaklines()
{
    tin::core::PointSet& set = *pointSet();
    // Cleared first so that segments of deleted or changed breaklines do not linger. A breakline
    // over points A, B, C then adds the segments A-B and B-C.
    set.removeAllBreaklines();
    for (const BreaklineItem* breakline : breaklineItems()) {
        const std::vector<PointPtr>& points = breakline->points();
        for (std::size_t i = 1; i < points.size(); ++i) {
            set.addBreakline(points[i - 1], points[i], false);
        }
    }
}

void CoordinatePointsForTinItem::loadExternalData(const std::string& path)
{
    std::vector<PointPtr> records;
    replacePointSet(std::make_unique<tin::core::PointSet>(readPointFile(path, &records)));
    // readPointFile clears the records when it falls back to the text reader, so an empty vector
    // here sends the breakline load to recordsOfTextFile.
    m_fileRecords = std::move(records);
}

std::vector<CoordinatePointsForTinItem::PointPtr> CoordinatePointsForTinItem::recordsOfTextFile() const
{
    // The text reader numbered the points by their lines.
    std::vector<PointPtr> records;
    for (const PointPtr& p : pointSet()->allPoints()) {
        if (p->id() < 0) {
            continue;
        }
        const auto id = static_cast<std::size_t>(p->id());
        // Ids may skip numbers, which leaves null entries. Ids 0 and 2 give [p0, null, p2], and a
        // later point with an equal id overwrites the earlier one.
        if (id >= records.size()) {
            records.resize(id + 1);
        }
        records[id] = p;
    }
    return records;
}

} // namespace varnel
