#include "brask/proj/ProjectFile.h"

#include "brask/proj/Project.h"

#include <guimisc/ErrorMessage.h>
#include <guimisc/FileSupport.h>
#include <guimisc/xml/XmlSupport.h>

#include <QDir>
#include <QDomDocument>
#include <QSaveFile>
#include <QUndoStack>
#include <QXmlStreamWriter>

namespace mvc::proj {

const char ProjectFile::FILENAME[] = "project.xml";

ProjectFile::ProjectFile(Project* project) : ProjectItem(nullptr), m_project(project) {}

ProjectFile::~ProjectFile() = default;

Project* ProjectFile::project() const
{
    return m_project;
}

bool ProjectFile::isModified() const
{
    if (m_isChangedOutsideStack) {
        return true;
    }
    const QUndoStack* stack = undoStack();
    return stack && !stack->isClean();
}

void ProjectFile::setModified(bool modified)
{
    m_isChangedOutsideStack = modified;
    if (!modified) {
        if (QUndoStack* stack = undoStack()) {
            stack->setClean();
        }
    }
}

QUndoStack* ProjectFile::undoStack() const
{
    return m_project ? m_project->undoStack() : nullptr;
}

std::string ProjectFile::relativeSubPath() const
{
    return {};
}

QString ProjectFile::absoluteFilename() const
{
    return m_project ? m_project->absoluteFileName(QString::fromLatin1(FILENAME)) : QString();
}

void ProjectFile::load()
{
    QDomDocument document;
    guimisc::xml::XmlSupport::loadDom(absoluteFilename(), &document, &m_droppedCharacterPlaces);
    struct Discard {
        QDomDocument* document;
        ~Discard() { guimisc::xml::XmlSupport::discardDom(document); }
    } const discard{&document};
    loadFromProjectMainFile(document.documentElement());
}

const QStringList& ProjectFile::droppedCharacterPlaces() const
{
    return m_droppedCharacterPlaces;
}

const QString& ProjectFile::saveFailure() const
{
    return m_saveFailure;
}

bool ProjectFile::failSave(const QString& failure)
{
    m_saveFailure = failure;
    return false;
}

bool ProjectFile::save()
{
    m_saveFailure.clear();
    // The folders are examined anew by every save: whatever was put in the work folder
    // since the last one is seen.
    QSet<QString>* checked = m_project ? m_project->checkedFolders() : nullptr;
    if (checked) {
        checked->clear();
    }
    struct Forget {
        QSet<QString>* folders;
        ~Forget()
        {
            if (folders) {
                folders->clear();
            }
        }
    } const forget{checked};
    // QSaveFile follows a link to its target: a link put here is replaced, not written through.
    try {
        if (m_project) {
            guimisc::FileSupport::clearWritePath(m_project->workFolder(),
                                                 QString::fromLatin1(FILENAME));
        }
    } catch (const guimisc::ErrorMessage& e) {
        return failSave(e.message());
    }
    // Written beside the file and renamed over it when complete, so that a failed write
    // leaves the earlier file as it was.
    const QString path = QDir::toNativeSeparators(absoluteFilename());
    const auto cannotWrite = [&path](const QFileDevice& file) {
        return tr("Could not write %1: %2").arg(path, file.errorString());
    };
    QSaveFile file(absoluteFilename());
    if (!file.open(QIODevice::WriteOnly)) {
        return failSave(cannotWrite(file));
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("Project"));
    saveToProjectMainFile(&writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError()) {
        // Not committed, the temporary file goes with `file`. The writer fails on a device
        // error or on a character that XML 1.0 has no place for (which it leaves out, so
        // that it would write a changed text).
        if (file.error() != QFileDevice::NoError) {
            return failSave(cannotWrite(file));
        }
        return failSave(tr("A text of the project holds a character that XML 1.0 has no "
                           "place for, such as a control character."));
    }
    if (!file.commit()) {
        return failSave(cannotWrite(file));
    }
    setModified(false);
    return true;
}

const VersionNumber& ProjectFile::projectVersion() const
{
    return m_version;
}

void ProjectFile::setProjectVersion(const VersionNumber& version)
{
    m_version = version;
}

void ProjectFile::doLoadFromProjectMainFile(const QDomElement& element)
{
    m_version = VersionNumber(element.attribute(QStringLiteral("version")));
}

void ProjectFile::doSaveToProjectMainFile(QXmlStreamWriter* writer)
{
    writer->writeAttribute(QStringLiteral("version"), m_version.toString());
}

} // namespace mvc::proj
