#include "movarin/shell/ProjectWorkspace.h"

#include "movarin/shell/SettingsKeys.h"

namespace varnel {

ProjectWorkspace::ProjectWorkspace(QObject* parent)
    : mvc::proj::ProjectWorkspace(QString::fromLatin1(settings::workspaceFolderName), parent)
{
    // The program's start: the copies of projects left by programs that ended without
    // closing them go, those of running programs stay.
    removeAbandonedWorkFolders();
}

ProjectWorkspace::~ProjectWorkspace() = default;

} // namespace varnel
