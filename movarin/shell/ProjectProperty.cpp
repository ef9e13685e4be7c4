/*
 * Keeps the project's plane coordinate system as a borrowed pair pointer plus a text fallback, and
 * moves it to and from the project main file's element. Loading resolves the "CSR" name through
 * the catalogue reached via the owning Project's MainWindow. A name it cannot resolve is kept in
 * m_unknownName, and so is any name when no catalogue is reachable. Saving writes
 * projectionPairName, so a resolved pair and a kept name are written back alike. Every path here
 * leaves at most one of the two fields set.
 */
#include "movarin/shell/ProjectProperty.h"

#include "mirvel/EllipseToPlaneProjectionPairBuilder.h"
#include "movarin/shell/MainWindow.h"
#include "movarin/shell/Project.h"
#include "movarin/shell/ProjectFile.h"
#include "proj/ProjectionPair.h"

#include <guimisc/StringSupport.h>

#include <QDomElement>
#include <QXmlStreamWriter>

namespace varnel {

namespace {
const QString CSR_ATTRIBUTE = QStringLiteral("CSR");
}

ProjectProperty::ProjectProperty(ProjectFile* parent) : mvc::proj::ProjectItem(parent) {}

ProjectProperty::~ProjectProperty() = default;

proj::ProjectionPair* ProjectProperty::projectionPair() const
{
    return m_projectionPair;
}

void ProjectProperty::setProjectionPair(proj::ProjectionPair* pair)
{
    m_projectionPair = pair;
    m_unknownName.clear();
}

QString ProjectProperty::projectionPairName() const
{
    if (m_projectionPair) {
        // The pair's name is converted byte by byte as Latin-1.
        return QString::fromLatin1(m_projectionPair->name().c_str());
    }
    return m_unknownName;
}

void ProjectProperty::setCoordinateSystemOf(const ProjectProperty& other)
{
    m_projectionPair = other.m_projectionPair;
    m_unknownName = other.m_unknownName;
}

const guiproj::EllipseToPlaneProjectionPairBuilder* ProjectProperty::projectionPairBuilder() const
{
    const auto owner = qobject_cast<const Project*>(project());
    const MainWindow* window = owner ? owner->mainWindow() : nullptr;
    return window ? window->projectionPairBuilder() : nullptr;
}

void ProjectProperty::doLoadFromProjectMainFile(const QDomElement& element)
{
    // An absent or empty attribute returns at once, leaving the system already held rather than
    // clearing it.
    const QString name = element.attribute(CSR_ATTRIBUTE);
    if (name.isEmpty()) {
        return;
    }
    const guiproj::EllipseToPlaneProjectionPairBuilder* builder = projectionPairBuilder();
    // With no Project or MainWindow above this item there is no catalogue, so the lookup is
    // skipped and the name is kept as unknown text.
    m_projectionPair =
        builder ? builder->projectionPair(guimisc::StringSupport::toStr(name)) : nullptr;
    // A system the catalogue lacks stays as text, to be written back as it was.
    m_unknownName = m_projectionPair ? QString() : name;
}

void ProjectProperty::doSaveToProjectMainFile(QXmlStreamWriter* writer)
{
    // Empty only when neither a pair nor a kept name is held; the attribute is then left out,
    // which a later load reads as "keep the current system".
    const QString name = projectionPairName();
    if (!name.isEmpty()) {
        writer->writeAttribute(CSR_ATTRIBUTE, name);
    }
}

} // namespace varnel
