#pragma once

#include "movarin/sections/CrossSectionLhTableRow.h"
#include "movarin/sections/LandXmlExportSetting.h"
#include "movarin/sections/LandXmlSurfaceWriter.h"

#include "brask/core/ModelItem.h"

#include <QString>
#include <QStringList>

#include <vector>

class QXmlStreamWriter;

namespace tin::core {
class Polyline;
class Tin;
} // namespace tin::core

namespace varnel {

class CrossSectionItem;
class EditModeMainWindowModelRootItem;

/// The LandXML 1.2 export of an edit-mode project (entry 7 of the edit-mode root): an item
/// without browser row, view or controller, whose setting lives only while the program runs
/// (the root writes no element for it, and every export starts from the dialog's defaults).
///
/// `exportLandXml` asks for the file and the datums (`LandXmlExportDialog`, prefilled from
/// the project's coordinate system), writes the file and says so ("LandXML successfully
/// exported to %1."), or, when the faces written of a surface lie over one another (rounding
/// folded triangles that could not be mended, or its outline as written meets itself:
/// `LandXmlSurfaceWriter::Summary::overlaps`), warns that the surface written is not a valid
/// TIN; any failure (open, write, close, rename, a number that
/// cannot be written) shows "LandXML export failed." and leaves an earlier file as it was,
/// since the file is written beside the target and renamed over it only when complete, and
/// the points' ids as they were. A text the file
/// would carry (the dialog's texts, a section's name) that holds a control character (U+0000
/// to U+001F, U+007F) is refused before anything is written, with the warning "%1 holds a
/// control character.": XML 1.0 has no place for most of them, and a reader normalises the
/// others away.
///
/// The document, in this order: `Project` (with the property "applicationCriterion"),
/// `Application`, `CoordinateSystem` (with the property "differTP"), `Units`; with at least
/// one cross section the alignments "ldm" (through the sections' start points, a `PVI` per
/// section whose start lies on the edited TIN, and each section's base-TIN and edited-TIN
/// profiles, lengthened by the section's length beyond both ends, as `CrossSect` "<name>
/// original" and "<name> designed" at the section's station) and "rdm" (through the end
/// points); the bank alignments "lb" and "rb" along the reference polylines "1" and "4" of
/// two or more vertices, with a `PVI` at every vertex and every crossing with an edge of the
/// edited TIN where the TIN has an elevation; and the `Surfaces` "original" (base TIN) and
/// "designed" (edited TIN), each a TIN as written (`LandXmlSurfaceWriter`: one point per
/// written "y x z", faces counter-clockwise, none of zero written area, none overlapping
/// another: slivers that rounding folds are mended with their neighbourhood). Stations are
/// cumulative plan distances; numbers are fixed with 3
/// decimals (`ExportNumberFormat`), except the L and H pairs of a profile's `PntList2D`,
/// which keep 6 significant digits (1234.5678 as "1234.57"); coordinate pairs are written
/// "y x". An empty profile
/// gives a `CrossSect` without surface and a TIN without a triangle of written plan area a
/// `Surface` without `Definition`, so that every file validates against the LandXML 1.2
/// schema.
///
/// The only change to the project, once the file is written: the points of each TIN take the
/// numbers of their `P` elements as ids (a point shared by both TINs keeps the edited TIN's).
/// Their former ids are held while the file is written (4 bytes a point), and put back when
/// it fails.
class LandXmlExportItem : public mvc::core::ModelItem {
    Q_OBJECT
public:
    explicit LandXmlExportItem(mvc::core::ModelItem* parent);
    ~LandXmlExportItem() override;

    /// The dialog, then the file and a message box; Cancel does nothing.
    void exportLandXml();

    const LandXmlExportSetting& setting() const;
    void setSetting(const LandXmlExportSetting& setting);
    /// Writes the project to the setting's file and returns the names of the surfaces
    /// ("original", "designed") written with neighbourhoods that could not be mended, so not
    /// valid TINs; none when the file is valid. Throws (`common::exception` classes, with the
    /// path) when it cannot be written or a text holds a control character; the target and
    /// the points' ids then are as they were.
    QStringList writeFile();

    /// Appends the `Surface` `name` with its `desc` and, when `tin` holds a triangle of
    /// written plan area, its `Definition` as `LandXmlSurfaceWriter` writes it (whose
    /// contract holds: the writer must write to a device; the numbers become the points'
    /// ids, the former ones go to `formerIds` when given), and returns the writer's summary
    /// (all zeros without a `Definition`).
    static LandXmlSurfaceWriter::Summary writeSurface(QXmlStreamWriter* writer, const QString& name,
                                                      const QString& desc, const tin::core::Tin* tin,
                                                      std::vector<int>* formerIds = nullptr);

protected:
    void doLoadFromProjectMainFile(const QDomElement& element) override;
    void doSaveToProjectMainFile(QXmlStreamWriter* writer) override;

private:
    /// The ids the points of the base and the edited TIN had before the surfaces were written.
    struct FormerIds {
        std::vector<int> base;
        std::vector<int> edited;
    };

    /// The document; returns what `writeFile` returns.
    QStringList writeLandXml(QXmlStreamWriter* writer, FormerIds* formerIds);
    void writeProject(QXmlStreamWriter* writer) const;
    static void writeApplication(QXmlStreamWriter* writer);
    void writeCoordinateSystem(QXmlStreamWriter* writer) const;
    static void writeUnits(QXmlStreamWriter* writer);
    void writeLeftDistanceMarks(QXmlStreamWriter* writer,
                                const std::vector<CrossSectionItem*>& sections) const;
    static void writeRightDistanceMarks(QXmlStreamWriter* writer,
                                        const std::vector<CrossSectionItem*>& sections);
    void writeBankAlignment(QXmlStreamWriter* writer, const QString& code, const QString& name,
                            const tin::core::Polyline& polyline) const;
    QStringList writeSurfaces(QXmlStreamWriter* writer, FormerIds* formerIds) const;
    static void writeCrossSect(QXmlStreamWriter* writer, const QString& name, double station,
                               const QString& surfaceName,
                               const std::vector<CrossSectionLhTableRow>& rows);
    static void writePntList2D(QXmlStreamWriter* writer,
                               const std::vector<CrossSectionLhTableRow>& rows);

    /// The first text the file would carry that holds a control character; null when none.
    QString textWithControlCharacter() const;
    EditModeMainWindowModelRootItem* rootItem() const;
    std::vector<CrossSectionItem*> crossSections() const;
    const tin::core::Tin* baseTin() const;
    const tin::core::Tin* editedTin() const;

    LandXmlExportSetting m_setting;
};

} // namespace varnel
