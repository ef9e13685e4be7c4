/*
 * Reads cross sections for a group from a CSV file, one per line, as a name followed by start x,
 * start y, end x and end y. Lines are parsed in order. The first line that yields no section stops
 * the reading with a warning that names its line number, and any sections already built are kept.
 * Names lose the characters a project cannot hold, with one warning that counts how many names
 * changed. The sections are returned in the reverse of the file's order.
 */
#include "movarin/sections/CrossSectionGroupItemCsvImporter.h"

#include "movarin/sections/CrossSectionItem.h"

#include "orlin/core/PlanCoordinate.h"
#include "orlin/core/Point.h"

#include <guimisc/StringSupport.h>
#include <guimisc/UserDialogs.h>

#include <QFile>
#include <QMainWindow>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace varnel {

namespace {

// The five fields are the name and four coordinates; any fields after the fifth are ignored.
constexpr int FIELD_COUNT = 5;

struct SectionLine {
    QString name;
    tin::core::Point start;
    tin::core::Point end;
};

/// The section of one line, or none when the line holds none.
std::optional<SectionLine> parseLine(const QString& line)
{
    const QStringList fields = guimisc::StringSupport::parseCSVLine(line);
    if (fields.size() < FIELD_COUNT) {
        return std::nullopt;
    }
    std::array<double, 4> coordinates{};
    for (int i = 0; i < 4; ++i) {
        bool isNumber = false;
        coordinates[i] = fields[i + 1].toDouble(&isNumber);
        // A coordinate must both parse as a number and pass PlanCoordinate::isUsable, otherwise
        // the whole line is refused.
        if (!isNumber || !tin::core::PlanCoordinate::isUsable(coordinates[i])) {
            return std::nullopt;
        }
    }
    // If start and end coincide, the line is refused; for example, "A,5,5,5,5" stops the import.
    if (coordinates[0] == coordinates[2] && coordinates[1] == coordinates[3]) {
        return std::nullopt;
    }
    return SectionLine{fields[0], tin::core::Point(coordinates[0], coordinates[1]),
                       tin::core::Point(coordinates[2], coordinates[3])};
}

} // namespace

std::vector<CrossSectionItem*> CrossSectionGroupItem::CsvImporter::import(
    const QString& path, CrossSectionGroupItem* group)
{
    std::vector<CrossSectionItem*> sections;
    int cleaned = 0;
    QFile file(path);
    // A file that cannot be opened gives an empty list without any message.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return sections;
    }
    QTextStream stream(&file);
    int lineNumber = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        ++lineNumber;
        const std::optional<SectionLine> parsed = parseLine(line);
        if (!parsed) {
            guimisc::UserDialogs::warning(group->mainWindow(), tr("Warning"),
                                          tr("Parse failed at line %1").arg(lineNumber));
            // Lines after the first bad one are never read.
            break;
        }
        // The name goes into the project file, which has no place for these characters.
        const QString name = guimisc::StringSupport::withoutNonXmlCharacters(parsed->name);
        // The count goes up by one for each name that cleaning made shorter.
        cleaned += name.size() != parsed->name.size();
        sections.push_back(group->buildCrossSection(name, parsed->start, parsed->end));
    }
    if (cleaned > 0) {
        guimisc::UserDialogs::warning(
            group->mainWindow(), tr("Warning"),
            tr("%1 names held characters that a project cannot hold (control characters and the "
               "like); they were left out.")
                .arg(cleaned));
    }
    // After the reversal, the file's last line comes first in the result.
    std::reverse(sections.begin(), sections.end());
    return sections;
}

} // namespace varnel
