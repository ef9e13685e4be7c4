/*
 * Writes the project's cross sections, bank lines and two TIN surfaces as a LandXML 1.2 file.
 * `exportLandXml` runs the setting dialog, refuses texts that hold control characters, writes
 * under a wait cursor and reports surfaces that rounding has left folded. `writeFile` passes
 * `writeLandXml` a stream from `SafeFileWriter` and, on any failure, puts back the point ids the
 * surface writer renumbered. All data comes from the root item this item sits under; without that
 * root there are no sections and both TINs are null.
 */
#include "movarin/sections/LandXmlExportItem.h"

#include "movarin/sections/CrossSectionGroupItem.h"
#include "movarin/sections/CrossSectionItem.h"
#include "movarin/sections/ExportNumberFormat.h"
#include "movarin/sections/GeoDataGroupItem.h"
#include "movarin/sections/GeoDataPolylineItem.h"
#include "movarin/sections/GeoDataTopForEditItem.h"
#include "movarin/sections/LandXmlExportDialog.h"
#include "movarin/sections/LandXmlSurfaceWriter.h"
#include "movarin/shell/EditModeMainWindowModelRootItem.h"
#include "movarin/shell/Project.h"
#include "movarin/shell/ProjectFile.h"
#include "movarin/shell/ProjectProperty.h"
#include "movarin/survey/ReadOnlyTinItem.h"
#include "movarin/survey/TinItem.h"

#include "orlin/core/Edge.h"
#include "orlin/core/Point.h"
#include "orlin/core/PointFunctions.h"
#include "orlin/core/Polyline.h"
#include "orlin/core/Tin.h"

#include <common/exception/RuntimeException.h>
#include <common/io/SafeFileWriter.h>
#include <guimisc/OstreamDevice.h>
#include <guimisc/StringSupport.h>
#include <guimisc/UserDialogs.h>
#include <guimisc/restorer/CursorChanger.h>

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMainWindow>
#include <QXmlStreamWriter>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace varnel {

namespace {

using tin::core::Point2D;

const QString LANDXML_NAMESPACE = QStringLiteral("http://www.landxml.org/schema/LandXML-1.2");
const QString SCHEMA_LOCATION =
    QStringLiteral("http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd");
const QString XSI_NAMESPACE = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString REFERENCE_GROUP = QStringLiteral("referenceinformation");
// Used as the start station of every alignment and profile.
const QString ZERO = QStringLiteral("0");

/// "y x", both fixed.
QString yx(const Point2D& p)
{
    // The y coordinate comes first, as LandXML lists northing before easting.
    return ExportNumberFormat::fixed(p.y()) + QLatin1Char(' ') + ExportNumberFormat::fixed(p.x());
}

double planDistance(const Point2D& a, const Point2D& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

/// Running sums of the plan distances between consecutive points, from 0.
std::vector<double> stations(const std::vector<Point2D>& points)
{
    // For example, points (0,0), (3,4), (3,10) give 0, 5, 11. The first entry is always 0, and an
    // empty input gives an empty result.
    std::vector<double> result;
    result.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        result.push_back(i == 0 ? 0.0 : result.back() + planDistance(points[i - 1], points[i]));
    }
    return result;
}

/// `Feature` holding one `Property`.
void writeProperty(QXmlStreamWriter* writer, const QString& label, const QString& value)
{
    writer->writeStartElement(QStringLiteral("Feature"));
    writer->writeStartElement(QStringLiteral("Property"));
    writer->writeAttribute(QStringLiteral("label"), label);
    writer->writeAttribute(QStringLiteral("value"), value);
    writer->writeEndElement();
    writer->writeEndElement();
}

/// `Alignments` > `Alignment` with its length from station 0; the caller closes both.
void startAlignment(QXmlStreamWriter* writer, const QString& code, const QString& name,
                    double length)
{
    // Leaves both elements open, so the caller writes `CoordGeom` and any profile, then two end
    // elements.
    writer->writeStartElement(QStringLiteral("Alignments"));
    writer->writeAttribute(QStringLiteral("name"), code);
    writer->writeStartElement(QStringLiteral("Alignment"));
    writer->writeAttribute(QStringLiteral("name"), name);
    writer->writeAttribute(QStringLiteral("length"), ExportNumberFormat::fixed(length));
    writer->writeAttribute(QStringLiteral("staStart"), ZERO);
}

/// `CoordGeom` with a `Line` from each point to the next; `names` (when given) name the
/// ends.
void writeLines(QXmlStreamWriter* writer, const std::vector<Point2D>& points,
                const std::vector<QString>& names)
{
    writer->writeStartElement(QStringLiteral("CoordGeom"));
    // n points give n-1 `Line` elements, and each inner point is written twice, as one line's End
    // and the next line's Start. A single point gives an empty `CoordGeom`. `names`, when given,
    // is indexed like `points`.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        writer->writeStartElement(QStringLiteral("Line"));
        for (const std::size_t k : {i, i + 1}) {
            writer->writeStartElement(k == i ? QStringLiteral("Start") : QStringLiteral("End"));
            if (!names.empty()) {
                writer->writeAttribute(QStringLiteral("name"), names[k]);
            }
            writer->writeCharacters(yx(points[k]));
            writer->writeEndElement();
        }
        writer->writeEndElement();
    }
    writer->writeEndElement();
}

/// `Profile` > `ProfAlign` `name` with a `PVI` "station z" per entry.
void writeProfile(QXmlStreamWriter* writer, const QString& name,
                  const std::vector<std::pair<double, double>>& pvis)
{
    writer->writeStartElement(QStringLiteral("Profile"));
    writer->writeAttribute(QStringLiteral("staStart"), ZERO);
    writer->writeStartElement(QStringLiteral("ProfAlign"));
    writer->writeAttribute(QStringLiteral("name"), name);
    // PVIs are written in the order given. An empty list leaves a `ProfAlign` with no PVI.
    for (const auto& [station, z] : pvis) {
        writer->writeTextElement(QStringLiteral("PVI"), ExportNumberFormat::fixed(station)
                                                            + QLatin1Char(' ')
                                                            + ExportNumberFormat::fixed(z));
    }
    writer->writeEndElement();
    writer->writeEndElement();
}

/// An edge along the segment has no single crossing (the line intersection would divide by
/// about zero); its ends come from the edges beside it.
bool isParallel(const tin::core::Edge& edge, const Point2D& from, const Point2D& to)
{
    const double ex = edge.point2()->x() - edge.point1()->x();
    const double ey = edge.point2()->y() - edge.point1()->y();
    const double sx = to.x() - from.x();
    const double sy = to.y() - from.y();
    // The cross product is compared with the product of the lengths, so the test is on the sine of
    // the angle between them: at most 1e-12. For example, an edge (1,0) against a segment (2,0)
    // gives 0 and counts as parallel, and so does an edge of zero length.
    return std::abs(ex * sy - ey * sx) <= 1e-12 * std::hypot(ex, ey) * std::hypot(sx, sy);
}

} // namespace

LandXmlExportItem::LandXmlExportItem(mvc::core::ModelItem* parent) : mvc::core::ModelItem(parent)
{
}

LandXmlExportItem::~LandXmlExportItem() = default;

void LandXmlExportItem::exportLandXml()
{
    QWidget* parent = mainWindow();
    LandXmlExportDialog dialog(parent);
    const auto project = dynamic_cast<const Project*>(this->project());
    dialog.setProjectionPair(project ? project->projectFile()->property()->projectionPair()
                                     : nullptr);
    // Cancelling leaves `m_setting` as it was.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The accepted setting is stored before the check, so it is kept even when the export is
    // refused.
    m_setting = dialog.setting();
    // The result is null when no text holds a control character; otherwise it is the first text
    // found.
    const QString refused = textWithControlCharacter();
    if (!refused.isNull()) {
        guimisc::UserDialogs::warning(parent, tr("Warning"),
                                      tr("%1 holds a control character.").arg(refused));
        return;
    }
    QStringList folded;
    try {
        // The wait cursor is scoped to the write itself, so the dialogs below see the normal
        // cursor.
        guimisc::restorer::CursorChanger busy(parent, QCursor(Qt::WaitCursor));
        folded = writeFile();
    } catch (const std::exception& e) {
        qWarning("LandXML export: %s", e.what());
        guimisc::UserDialogs::critical(parent, tr("Error"), tr("LandXML export failed."));
        return;
    }
    const QString file = QDir::toNativeSeparators(m_setting.filename);
    // Written all the same: the folds are a millimetre or so across, and the user decides.
    if (folded.size() == 1) {
        guimisc::UserDialogs::warning(parent, tr("Warning"),
                                      tr("LandXML exported to %1, but its surface \"%2\" is not a valid TIN: "
                                         "rounding to millimetres folds triangles over one another where they "
                                         "could not be mended.")
                                          .arg(file, folded.front()));
        return;
    }
    if (!folded.isEmpty()) {
        guimisc::UserDialogs::warning(parent, tr("Warning"),
                                      tr("LandXML exported to %1, but neither of its surfaces is a valid TIN: "
                                         "rounding to millimetres folds triangles over one another where they "
                                         "could not be mended.")
                                          .arg(file));
        return;
    }
    guimisc::UserDialogs::information(parent, tr("Information"), tr("LandXML successfully exported to %1.").arg(file));
}

const LandXmlExportSetting& LandXmlExportItem::setting() const
{
    return m_setting;
}

void LandXmlExportItem::setSetting(const LandXmlExportSetting& setting)
{
    m_setting = setting;
}

QStringList LandXmlExportItem::writeFile()
{
    const std::string path = guimisc::StringSupport::toStr(m_setting.filename);
    // Checked here too, so a call that does not come through `exportLandXml` still refuses, by
    // throwing instead of warning.
    if (!textWithControlCharacter().isNull()) {
        throw common::exception::RuntimeException("A text holds a control character: " + path);
    }
    // The surfaces' writer numbers the points as it goes: a failed export puts their ids
    // back, the edited TIN's first, as a point both TINs share was numbered by both.
    FormerIds formerIds;
    QStringList folded;
    try {
        // Any throw inside the callback, including the one for a stream error, reaches the `catch
        // (...)` below.
        common::io::SafeFileWriter::writeBinary(path, [&](std::ostream& out) {
            guimisc::OstreamDevice device(out);
            QXmlStreamWriter writer(&device);
            writer.setAutoFormatting(true);
            writer.writeStartDocument();
            folded = writeLandXml(&writer, &formerIds);
            writer.writeEndDocument();
            // The stream writer's error flag is read once, after the whole document is written.
            if (writer.hasError()) {
                throw common::exception::RuntimeException("Could not write file: " + path);
            }
        });
    } catch (...) {
        if (const tin::core::Tin* edited = editedTin()) {
            LandXmlSurfaceWriter::restoreIds(*edited, formerIds.edited);
        }
        if (const tin::core::Tin* base = baseTin()) {
            LandXmlSurfaceWriter::restoreIds(*base, formerIds.base);
        }
        // Rethrown after the ids are back, so the caller still sees the failure.
        throw;
    }
    return folded;
}

LandXmlSurfaceWriter::Summary LandXmlExportItem::writeSurface(QXmlStreamWriter* writer, const QString& name,
                                                              const QString& desc, const tin::core::Tin* tin,
                                                              std::vector<int>* formerIds)
{
    writer->writeStartElement(QStringLiteral("Surface"));
    writer->writeAttribute(QStringLiteral("name"), name);
    writer->writeAttribute(QStringLiteral("desc"), desc);
    LandXmlSurfaceWriter::Summary summary;
    // A null TIN gives an empty `Surface` element and a default-constructed summary.
    if (tin) {
        summary = LandXmlSurfaceWriter::write(writer, *tin, formerIds);
    }
    writer->writeEndElement();
    return summary;
}

void LandXmlExportItem::doLoadFromProjectMainFile(const QDomElement& element)
{
    m_setting.load(element);
}

void LandXmlExportItem::doSaveToProjectMainFile(QXmlStreamWriter* writer)
{
    m_setting.save(writer);
}

QStringList LandXmlExportItem::writeLandXml(QXmlStreamWriter* writer, FormerIds* formerIds)
{
    // Date and time are formatted in the C locale, so the digits and the pattern do not follow the
    // user's locale.
    const QDateTime now = QDateTime::currentDateTime();
    writer->writeStartElement(QStringLiteral("LandXML"));
    writer->writeDefaultNamespace(LANDXML_NAMESPACE);
    writer->writeNamespace(XSI_NAMESPACE, QStringLiteral("xsi"));
    writer->writeAttribute(XSI_NAMESPACE, QStringLiteral("schemaLocation"),
                           LANDXML_NAMESPACE + QLatin1Char(' ') + SCHEMA_LOCATION);
    writer->writeAttribute(QStringLiteral("date"),
                           QLocale::c().toString(now, QStringLiteral("yyyy-MM-dd")));
    writer->writeAttribute(QStringLiteral("time"),
                           QLocale::c().toString(now, QStringLiteral("HH:mm:ss")));
    writer->writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));

    // The elements of `LandXML` go in this fixed order: project data, the distance marks, the
    // banks, and the surfaces last.
    writeProject(writer);
    writeApplication(writer);
    writeCoordinateSystem(writer);
    writeUnits(writer);
    const std::vector<CrossSectionItem*> sections = crossSections();
    // Both distance-mark alignments need at least one section, because their length is the last
    // station.
    if (!sections.empty()) {
        writeLeftDistanceMarks(writer, sections);
        writeRightDistanceMarks(writer, sections);
    }
    EditModeMainWindowModelRootItem* root = rootItem();
    // The banks are the polylines captioned "1" (left) and "4" (right) in the reference group; a
    // missing group or a missing polyline is simply left out.
    if (GeoDataGroupItem* reference =
            root ? root->geoDataTopItem()->groupItem(REFERENCE_GROUP) : nullptr) {
        if (GeoDataPolylineItem* left = reference->polylineByCaption(QStringLiteral("1"))) {
            writeBankAlignment(writer, QStringLiteral("lb"), QStringLiteral("left bank"),
                               *left->polyline());
        }
        if (GeoDataPolylineItem* right = reference->polylineByCaption(QStringLiteral("4"))) {
            writeBankAlignment(writer, QStringLiteral("rb"), QStringLiteral("right bank"),
                               *right->polyline());
        }
    }
    const QStringList folded = writeSurfaces(writer, formerIds);
    writer->writeEndElement();
    return folded;
}

void LandXmlExportItem::writeProject(QXmlStreamWriter* writer) const
{
    writer->writeStartElement(QStringLiteral("Project"));
    writer->writeAttribute(QStringLiteral("name"), m_setting.projectName);
    // The fixed criterion text is the only `Feature` under `Project`.
    writeProperty(writer, QStringLiteral("applicationCriterion"),
                  QStringLiteral("QephLandXmlVer.1.2"));
    writer->writeEndElement();
}

void LandXmlExportItem::writeApplication(QXmlStreamWriter* writer)
{
    writer->writeStartElement(QStringLiteral("Application"));
    writer->writeAttribute(QStringLiteral("name"), QStringLiteral("Movarin"));
    writer->writeEndElement();
}

void LandXmlExportItem::writeCoordinateSystem(QXmlStreamWriter* writer) const
{
    writer->writeStartElement(QStringLiteral("CoordinateSystem"));
    writer->writeAttribute(QStringLiteral("name"), QStringLiteral("CRS1"));
    writer->writeAttribute(QStringLiteral("horizontalDatum"), m_setting.horizontalDatum);
    writer->writeAttribute(QStringLiteral("verticalDatum"), m_setting.verticalDatum);
    writer->writeAttribute(QStringLiteral("horizontalCoordinateSystemName"),
                           m_setting.horizontalCoordinateSystemName);
    // Also written when `differTp` is empty.
    writeProperty(writer, QStringLiteral("differTP"), m_setting.differTp);
    writer->writeEndElement();
}

void LandXmlExportItem::writeUnits(QXmlStreamWriter* writer)
{
    writer->writeStartElement(QStringLiteral("Units"));
    writer->writeStartElement(QStringLiteral("Metric"));
    writer->writeAttribute(QStringLiteral("areaUnit"), QStringLiteral("squareMeter"));
    writer->writeAttribute(QStringLiteral("linearUnit"), QStringLiteral("meter"));
    writer->writeAttribute(QStringLiteral("volumeUnit"), QStringLiteral("cubicMeter"));
    // Required by the schema, though nothing here is a temperature or a pressure.
    writer->writeAttribute(QStringLiteral("temperatureUnit"), QStringLiteral("celsius"));
    writer->writeAttribute(QStringLiteral("pressureUnit"), QStringLiteral("milliBars"));
    writer->writeAttribute(QStringLiteral("directionUnit"), QStringLiteral("decimal degrees"));
    writer->writeEndElement();
    writer->writeEndElement();
}

void LandXmlExportItem::writeLeftDistanceMarks(QXmlStreamWriter* writer,
                                               const std::vector<CrossSectionItem*>& sections) const
{
    // The left alignment runs through each section's start point, in the sections' order, with
    // names like "<name> L".
    std::vector<Point2D> starts;
    std::vector<QString> names;
    for (const CrossSectionItem* section : sections) {
        starts.push_back(section->startPoint().point2d());
        names.push_back(section->name() + QStringLiteral(" L"));
    }
    const std::vector<double> station = stations(starts);
    startAlignment(writer, QStringLiteral("ldm"), QStringLiteral("left_distance_mark"),
                   station.back());
    writeLines(writer, starts, names);

    // A start off the edited TIN has no elevation to give: no PVI.
    const tin::core::Tin* tin = editedTin();
    std::vector<std::pair<double, double>> pvis;
    // Each station is paired with the elevation of the edited TIN at the start point.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        double z = 0.0;
        if (tin && tin->interpolatedElevation(starts[i], &z)) {
            pvis.emplace_back(station[i], z);
        }
    }
    writeProfile(writer, QStringLiteral("left_distance_mark_profile"), pvis);

    writer->writeStartElement(QStringLiteral("CrossSects"));
    // Each section gets two `CrossSect` elements at its station on this alignment: "original" from
    // the base LH table and "designed" from the current one.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const QString name = sections[i]->name();
        writeCrossSect(writer, name + QStringLiteral(" original"), station[i],
                       QStringLiteral("original"), sections[i]->baseLhTable(true));
        writeCrossSect(writer, name + QStringLiteral(" designed"), station[i],
                       QStringLiteral("designed"), sections[i]->currentLhTable(true));
    }
    writer->writeEndElement();

    // These close the `Alignment` and `Alignments` that `startAlignment` left open.
    writer->writeEndElement();
    writer->writeEndElement();
}

void LandXmlExportItem::writeRightDistanceMarks(QXmlStreamWriter* writer,
                                                const std::vector<CrossSectionItem*>& sections)
{
    // The right alignment goes through each section's end point and has geometry only, with no
    // profile or cross sections.
    std::vector<Point2D> ends;
    std::vector<QString> names;
    for (const CrossSectionItem* section : sections) {
        ends.push_back(section->endPoint().point2d());
        names.push_back(section->name() + QStringLiteral(" R"));
    }
    startAlignment(writer, QStringLiteral("rdm"), QStringLiteral("right_distance_mark"),
                   stations(ends).back());
    writeLines(writer, ends, names);
    writer->writeEndElement();
    writer->writeEndElement();
}

void LandXmlExportItem::writeBankAlignment(QXmlStreamWriter* writer, const QString& code,
                                           const QString& name,
                                           const tin::core::Polyline& polyline) const
{
    const std::vector<Point2D>& vertices = polyline.points();
    const std::vector<double> station = stations(vertices);
    startAlignment(writer, code, name, station.back());
    writeLines(writer, vertices, {});

    // Stations at the vertices and where the bank crosses an edge of the edited TIN; a
    // station met twice as written (a crossing at a vertex, computed from each edge there a
    // few units in the last place apart) keeps its first point with an elevation.
    const tin::core::Tin* tin = editedTin();
    // Keyed by station, so the profile comes out in order along the bank. `emplace` keeps the
    // first point inserted for a key, and each vertex goes in before the crossings on its segment.
    std::map<double, Point2D> marks;
    for (std::size_t k = 0; k + 1 < vertices.size(); ++k) {
        const Point2D& from = vertices[k];
        const Point2D& to = vertices[k + 1];
        marks.emplace(station[k], from);
        // Without a TIN, with an empty TIN or on a segment of zero length, the segment adds only
        // its starting vertex.
        if (!tin || tin->empty() || planDistance(from, to) == 0.0) {
            continue;
        }
        const tin::core::Polyline segment({from, to});
        for (const std::shared_ptr<tin::core::Edge>& edge :
             tin->findEdgesIntersectPolyline(segment)) {
            if (isParallel(*edge, from, to)) {
                continue;
            }
            const Point2D crossing =
                tin::core::intersection(*edge->point1(), *edge->point2(), from, to).point2d();
            // The station is the segment's start station plus the plan distance to the crossing.
            // For example, a crossing 2 along a segment that starts at station 10 lands at station
            // 12.
            marks.emplace(station[k] + planDistance(from, crossing), crossing);
        }
    }
    // The loop adds only the segment starts, so the last vertex is added here.
    marks.emplace(station.back(), vertices.back());

    std::vector<std::pair<double, double>> pvis;
    QString lastWritten;
    for (const auto& [at, point] : marks) {
        const QString written = ExportNumberFormat::fixed(at);
        double z = 0.0;
        // Stations that print as the same text give only one PVI. A mark with no elevation neither
        // writes a PVI nor updates `lastWritten`, so a later mark with the same text can still
        // supply one.
        if (written != lastWritten && tin && tin->interpolatedElevation(point, &z)) {
            pvis.emplace_back(at, z);
            lastWritten = written;
        }
    }
    writeProfile(writer, name + QStringLiteral("_profile"), pvis);
    writer->writeEndElement();
    writer->writeEndElement();
}

QStringList LandXmlExportItem::writeSurfaces(QXmlStreamWriter* writer, FormerIds* formerIds) const
{
    writer->writeStartElement(QStringLiteral("Surfaces"));
    // The base TIN is written as "original" and the edited TIN as "designed", each renumbering
    // into its own `formerIds` list.
    const LandXmlSurfaceWriter::Summary original =
        writeSurface(writer, QStringLiteral("original"), QStringLiteral("Original"), baseTin(), &formerIds->base);
    const LandXmlSurfaceWriter::Summary designed =
        writeSurface(writer, QStringLiteral("designed"), QStringLiteral("Designed"), editedTin(), &formerIds->edited);
    writer->writeEndElement();
    QStringList folded;
    // Names are listed in surface order, one for each surface whose summary counts overlaps.
    if (original.overlaps > 0) {
        folded << QStringLiteral("original");
    }
    if (designed.overlaps > 0) {
        folded << QStringLiteral("designed");
    }
    return folded;
}

void LandXmlExportItem::writeCrossSect(QXmlStreamWriter* writer, const QString& name,
                                       double station, const QString& surfaceName,
                                       const std::vector<CrossSectionLhTableRow>& rows)
{
    writer->writeStartElement(QStringLiteral("CrossSect"));
    writer->writeAttribute(QStringLiteral("name"), name);
    writer->writeAttribute(QStringLiteral("sta"), ExportNumberFormat::fixed(station));
    // A point list needs at least one point: an empty profile has no surface.
    if (!rows.empty()) {
        writer->writeStartElement(QStringLiteral("CrossSectSurf"));
        writer->writeAttribute(QStringLiteral("name"), surfaceName);
        writePntList2D(writer, rows);
        writer->writeEndElement();
    }
    writer->writeEndElement();
}

void LandXmlExportItem::writePntList2D(QXmlStreamWriter* writer,
                                       const std::vector<CrossSectionLhTableRow>& rows)
{
    QString text;
    // Rows become "L1 H1 L2 H2 ..." with single spaces and no trailing space.
    for (const CrossSectionLhTableRow& row : rows) {
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        text += ExportNumberFormat::general(row.L) + QLatin1Char(' ')
            + ExportNumberFormat::general(row.H);
    }
    writer->writeTextElement(QStringLiteral("PntList2D"), text);
}

QString LandXmlExportItem::textWithControlCharacter() const
{
    // The five setting texts and every section name are checked, in that order.
    QStringList texts{m_setting.projectName, m_setting.horizontalDatum, m_setting.verticalDatum,
                      m_setting.horizontalCoordinateSystemName, m_setting.differTp};
    for (const CrossSectionItem* section : crossSections()) {
        texts << section->name();
    }
    for (const QString& text : texts) {
        if (guimisc::StringSupport::hasControlCharacter(text)) {
            return text;
        }
    }
    return QString();
}

EditModeMainWindowModelRootItem* LandXmlExportItem::rootItem() const
{
    // Null when the parent is not an edit-mode root. `crossSections`, `baseTin` and `editedTin`
    // then return nothing or null.
    return qobject_cast<EditModeMainWindowModelRootItem*>(parentItem());
}

std::vector<CrossSectionItem*> LandXmlExportItem::crossSections() const
{
    std::vector<CrossSectionItem*> sections;
    if (EditModeMainWindowModelRootItem* root = rootItem()) {
        // Children of the section group that are not cross sections are left out.
        for (mvc::core::ModelItem* child : root->crossSectionGroupItem()->childItems()) {
            if (auto section = qobject_cast<CrossSectionItem*>(child)) {
                sections.push_back(section);
            }
        }
    }
    return sections;
}

const tin::core::Tin* LandXmlExportItem::baseTin() const
{
    EditModeMainWindowModelRootItem* root = rootItem();
    // The base TIN comes from `baseTinItem` and is written as the "original" surface; `editedTin`
    // comes from `tinItem`.
    return root ? root->baseTinItem()->tin() : nullptr;
}

const tin::core::Tin* LandXmlExportItem::editedTin() const
{
    EditModeMainWindowModelRootItem* root = rootItem();
    return root ? root->tinItem()->tin() : nullptr;
}

} // namespace varnel
