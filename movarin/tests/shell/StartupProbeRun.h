#pragma once

// A start of the program in a process of its own, for what must survive a restart.

#include "support/ScratchSettings.h"

#include <QMultiMap>
#include <QString>
#include <QStringList>

namespace varnel::test {

/// One start of the program (the start-up probe) in `folder` with `arguments`, on the settings
/// store and home folder of `scratch`: its printed lines as key and value ("recent",
/// "project", "boxes", ...). A process of its own reads the settings file afresh.
QMultiMap<QString, QString> startProbe(const ScratchSettings& scratch, const QString& folder,
                                       const QStringList& arguments = {});

} // namespace varnel::test
