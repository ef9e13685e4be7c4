/*
 * Imports a coordinate point file as a new child of this group and stores the group's children in
 * the project main file. The reader is chosen from the dialog filter or the file's extension, and
 * a name that is not ASCII is first copied to an ASCII-named file. A tpo file is read at once. A
 * JPGIS file is read twice: first only its bounding box, so the controller can show the extent,
 * ask for a step and wait for a drawn region, then its points within that region. Loading and
 * saving give each child's point file a name from the child's 1-based position, so the children's
 * order decides which file each child uses.
 */
#include "movarin/survey/CoordinatePointsGroupItem.h"

#include "movarin/shell/Project.h"
#include "movarin/shell/ProjectFile.h"
#include "movarin/shell/ProjectProperty.h"
#include "movarin/survey/CoordinatePointsGroupItemController.h"
#include "movarin/survey/CoordinatePointsItem.h"

#include "common/exception/RuntimeException.h"
#include "orlin/core/PointSet.h"
#include "orlin/io/TpoPointSetImporter.h"
#include "tingml/io/GmlPointSetImporter.h"

#include <guimisc/FolderDeleter.h>
#include <guimisc/StringSupport.h>
#include <guimisc/TmpFileCopyerToAscii.h>
#include <guimisc/UserDialogs.h>
#include <guimisc/restorer/WaitCursor.h>

#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QStandardItem>
#include <QXmlStreamWriter>

#include <memory>
#include <string>

namespace varnel {

namespace {

// Written around each child on save; loading takes every child element whatever its name.
const QString ELEMENT = QStringLiteral("CoordinatePoints");

enum class FileKind { Zip, Xml, Tpo };
// Indexes into fileFilters(); the order must match the list built there.
enum { ALL_FILTER, ZIP_FILTER, XML_FILTER, TPO_FILTER };

// Position is 1-based in load and save, e.g. 3 gives "coordinatePoints3.tpobin".
std::string pointFileName(int position)
{
    return QStringLiteral("coordinatePoints%1.tpobin").arg(position).toStdString();
}

/// The reader's road: the filter chosen, or under "All files" (and any filter not offered)
/// the name's extension, whatever its case.
FileKind kindOf(const QString& path, const QString& filter)
{
    const QStringList& filters = CoordinatePointsGroupItem::fileFilters();
    if (filter == filters[ZIP_FILTER]) {
        return FileKind::Zip;
    }
    if (filter == filters[XML_FILTER]) {
        return FileKind::Xml;
    }
    if (filter == filters[TPO_FILTER]) {
        return FileKind::Tpo;
    }
    // Any case counts: "DATA.XML" under "All files" gives Xml, and any other name, such as
    // "pts.txt", goes to the tpo reader.
    const QString suffix = path.right(4).toLower();
    if (suffix == QLatin1String(".zip")) {
        return FileKind::Zip;
    }
    return suffix == QLatin1String(".xml") ? FileKind::Xml : FileKind::Tpo;
}

/// A folder of its own in the work folder for the GML reader's unpacking, removed with all
/// it holds when the object goes.
class TemporaryFolder {
public:
    // m_path is declared before m_deleter, so it is set before the deleter is built from it; if
    // mkpath fails, the members already built are destroyed as the exception leaves.
    explicit TemporaryFolder(const Project& project)
        : m_path(project.tmpFileName()), m_deleter(m_path)
    {
        if (!QDir().mkpath(m_path)) {
            throw common::exception::RuntimeException("Cannot create the temporary folder "
                                                      + guimisc::StringSupport::toStr(m_path));
        }
    }

    std::string path() const { return guimisc::StringSupport::toStr(m_path); }

private:
    QString m_path;
    guimisc::FolderDeleter m_deleter;
};

/// The GML reader over the project's coordinate system, unpacking in `folder`.
void setUp(tingml::io::GmlPointSetImporter& importer, const TemporaryFolder& folder,
           proj::ProjectionPair* pair)
{
    importer.setTempFolder(folder.path().c_str());
    importer.setProjectionPair(pair);
}

} // namespace

CoordinatePointsGroupItem::CoordinatePointsGroupItem(mvc::core::ModelItem* parent)
    : mvc::core::ModelItem(FolderIcon, tr("Coordinate point data"), parent, 0)
{
    setSubPath("coordinatePointsGroup");
}

CoordinatePointsGroupItem::~CoordinatePointsGroupItem() = default;

QString CoordinatePointsGroupItem::itemTypeName() const
{
    return tr("coordinate point data");
}

CoordinatePointsGroupItemController* CoordinatePointsGroupItem::controller() const
{
    // Holds because buildController makes this exact type.
    return static_cast<CoordinatePointsGroupItemController*>(mvc::core::ModelItem::controller());
}

const QStringList& CoordinatePointsGroupItem::fileFilters()
{
    // Built once, on the first call; e.g. ".zip" becomes "*.zip *.ZIP", and "All files" lists all
    // six patterns.
    static const QStringList filters = [] {
        // Each extension in both cases, so that "POINTS.ZIP" is offered like "points.zip".
        const auto patterns = [](const char* extension) {
            const QString lower = QString::fromLatin1(extension);
            return QStringLiteral("%1 *%2").arg(lower, lower.toUpper());
        };
        const QString zip = patterns(".zip");
        const QString xml = patterns(".xml");
        const QString tpo = patterns(".tpo");
        return QStringList{tr("All files (*%1 *%2 *%3)").arg(zip, xml, tpo),
                           tr("JPGIS ZIP files (*%1)").arg(zip),
                           tr("JPGIS XML files (*%1)").arg(xml), tr("tpo files (*%1)").arg(tpo)};
    }();
    return filters;
}

QString CoordinatePointsGroupItem::fileFilterString()
{
    const QStringList& filters = fileFilters();
    // ";;" separates filters for a Qt file dialog; the order keeps the ZIP_FILTER to TPO_FILTER
    // indexes valid.
    return QStringLiteral("%1;;%2;;%3;;%4").arg(filters[0], filters[1], filters[2], filters[3]);
}

CoordinatePointsItem* CoordinatePointsGroupItem::importCoordinatePoints(const QString& path,
                                                                        const QString& filter)
{
    // Every stop that is not an error gives nullptr: no Project, no coordinate system, a cancel,
    // or no points. A failed read throws instead.
    const auto project = dynamic_cast<const Project*>(this->project());
    if (!project) {
        return nullptr;
    }
    const FileKind kind = kindOf(path, filter);

    // Readers take 8-bit names; only a name with other characters needs an ASCII copy
    // (a copy of a file of millions of lines is not free).
    std::unique_ptr<guimisc::TmpFileCopyerToAscii> copy;
    std::string name;
    if (guimisc::StringSupport::isAscii(path)) {
        name = guimisc::StringSupport::toStr(path);
    } else {
        const guimisc::restorer::WaitCursor busy;
        copy = std::make_unique<guimisc::TmpFileCopyerToAscii>(path, project->workFolder(), false);
        name = copy->filename();
    }

    tin::core::PointSet points;
    if (kind == FileKind::Tpo) {
        const guimisc::restorer::WaitCursor busy;
        points = tin::io::TpoPointSetImporter().importPointSet(name.c_str());
    } else {
        proj::ProjectionPair* pair = project->projectFile()->property()->projectionPair();
        if (!pair) {
            guimisc::UserDialogs::warning(
                mainWindow(), tr("Warning"),
                tr("To import JpGIS data, please specify coordinate system first, from the "
                   "following menu: File -> Property"));
            return nullptr;
        }
        // The group may go while the controller waits on the user; `self` is null then.
        QPointer<CoordinatePointsGroupItem> self(this);
        CoordinatePointsGroupItemController* control = controller();

        // The first pass only finds the extent. Its temporary folder and wait cursor end with this
        // block, so neither stays through the questions that follow.
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        {
            const guimisc::restorer::WaitCursor busy;
            const TemporaryFolder folder(*project);
            tingml::io::GmlPointSetImporter importer;
            setUp(importer, folder, pair);
            if (!importer.boundingBox(name.c_str(), &x1, &y1, &x2, &y2)) {
                throw common::exception::RuntimeException(
                    "No elevation grid in " + guimisc::StringSupport::toStr(path));
            }
        }
        // Uses `control`, taken before the wait, rather than going through this item again.
        control->showDataExtent(tin::core::Rect(x1, y1, x2, y2));

        // An empty result means the user cancelled.
        const std::optional<int> step = control->askStep();
        if (!self || !step) {
            return nullptr;
        }
        if (control->waitForRegion() != CoordinatePointsGroupItemController::RegionWait::Drawn) {
            return nullptr; // cancelled, or the project went with this group
        }
        // An invalid region makes the second pass read the whole file.
        const tin::core::Rect region = control->currentSelectionHelper()->region();

        const guimisc::restorer::WaitCursor busy;
        // A fresh folder for the second pass, since the first one was removed with its block.
        const TemporaryFolder folder(*project);
        tingml::io::GmlPointSetImporter importer;
        setUp(importer, folder, pair);
        importer.setStep(*step);
        points = region.isValid()
                     ? importer.importPointSet(name.c_str(), region.xMin(), region.yMin(),
                                               region.xMax(), region.yMax())
                     : importer.importPointSet(name.c_str());
    }
    // A file with no points makes no item and shows nothing.
    if (points.empty()) {
        return nullptr;
    }
    // The name goes into the project file, which cannot hold a control character.
    auto item = new CoordinatePointsItem(
        guimisc::StringSupport::withoutNonXmlCharacters(QFileInfo(path).fileName()),
        new tin::core::PointSet(std::move(points)), this);
    // The attach command of the import puts the row in place.
    browserItem()->takeRow(item->browserItem()->row());
    return item;
}

void CoordinatePointsGroupItem::doLoadFromProjectMainFile(const QDomElement& element)
{
    // Counts from 1 as the save does, so each child reads the file that the save named for it.
    int position = 1;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // Attached at the back, so the children keep the order of the elements and their file
        // numbers.
        auto item = new CoordinatePointsItem(nullptr);
        item->setParent(this);
        attachChildAtBack(item);
        // Set before the child loads, so its load sees the file name for its position.
        item->setFilename(pointFileName(position++));
        item->loadFromProjectMainFile(child);
    }
}

void CoordinatePointsGroupItem::doSaveToProjectMainFile(QXmlStreamWriter* writer)
{
    int position = 1;
    for (mvc::core::ModelItem* child : childItems()) {
        // Renumbered on every save, so after a child is removed the later children take the next
        // lower names; the name is set before the child writes itself.
        child->setFilename(pointFileName(position++));
        writer->writeStartElement(ELEMENT);
        child->saveToProjectMainFile(writer);
        writer->writeEndElement();
    }
}

mvc::core::ModelItemController* CoordinatePointsGroupItem::buildController() const
{
    return new CoordinatePointsGroupItemController(this);
}

} // namespace varnel
