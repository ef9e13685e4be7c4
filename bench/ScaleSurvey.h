// The survey of the scale benchmarks (bench_survey_scale, bench_edit_scale) and the steps that
// make a create-mode project of it through the program, as a user does.
//
// The survey: n points on a jittered grid of 1 m (as near square as n allows) over a sine
// surface, 2 % of them on 50 breaklines, each a gently waving row segment of n / 2500 points.
// Its coordinates are those of its point text: printed with three decimals and read back.
// The steps: the points group's "Import" of that text (the file dialog answered), "Select All
// Points" and "Copy Selected Points To Points For Tin" on the imported item, the breaklines
// given through the breakline tool's own call, and "Create TIN" answered No. Each throws when
// the program did not do what it was asked.
// Include after BenchSupport.h (orlin comes before any Qt header: Qt's keyword macros would
// spoil it).
#pragma once

#include "BenchSupport.h"

#include "movarin/shell/CreateModeMainWindowModelRootItem.h"
#include "movarin/survey/BreaklineItem.h"
#include "movarin/survey/CoordinatePointsForTinItem.h"
#include "movarin/survey/CoordinatePointsForTinItemController.h"
#include "movarin/survey/CoordinatePointsGroupItem.h"
#include "movarin/survey/CoordinatePointsGroupItemController.h"
#include "movarin/survey/CoordinatePointsItem.h"
#include "movarin/survey/CoordinatePointsItemController.h"
#include "movarin/survey/ReadOnlyTinItem.h"

#include "orlin/core/Point.h"
#include "orlin/core/PointFactory.h"
#include "orlin/core/Tin.h"

#include <guimisc/UserDialogScript.h>

#include <QAction>
#include <QMessageBox>
#include <QPointF>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench::survey {

using PointPtr = std::shared_ptr<tin::core::Point>;
using Breaklines = std::vector<std::vector<PointPtr>>;

constexpr int kBreaklines = 50;
constexpr double kX0 = 120000.0;
constexpr double kY0 = -35000.0;

/// The grid of n points: columns by rows, columns the largest divisor of n not above its
/// square root; each breakline a segment of n / 2500 points of one row.
struct Layout {
    int columns = 0;
    int rows = 0;
    int lineLength = 0;

    explicit Layout(long n)
    {
        for (long c = static_cast<long>(std::sqrt(static_cast<double>(n))); c > 0; --c) {
            if (n % c == 0) {
                columns = static_cast<int>(c);
                break;
            }
        }
        rows = static_cast<int>(n / columns);
        lineLength = static_cast<int>(n / (kBreaklines * 50));
        if (lineLength < 2 || lineLength > columns || rows < 2 * kBreaklines) {
            throw std::runtime_error("no survey layout for this size");
        }
    }

    /// The breakline of row j, or -1.
    int lineOfRow(int j) const
    {
        for (int k = 0; k < kBreaklines; ++k) {
            if (j == rowOfLine(k)) {
                return k;
            }
        }
        return -1;
    }
    int rowOfLine(int k) const { return static_cast<int>((k + 0.5) * rows / kBreaklines); }
    int firstColumn() const { return (columns - lineLength) / 2; }
    bool onLine(int i, int j) const
    {
        return lineOfRow(j) >= 0 && i >= firstColumn() && i < firstColumn() + lineLength;
    }
    /// The middle of the survey.
    QPointF centre() const { return {kX0 + columns / 2.0, kY0 + rows / 2.0}; }
};

inline double surface(double x, double y)
{
    return 100.0 + 10.0 * std::sin(x / 50.0) * std::cos(y / 70.0);
}

/// Calls visit(i, j, line, x, y, z) for every point of the survey in file order (line: its
/// breakline, or -1), with the coordinates as the file holds them.
template <class Visit>
void forEachSurveyPoint(long n, Visit visit)
{
    const Layout layout(n);
    std::mt19937 random(17);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    char text[32];
    auto asWritten = [&](double v) {
        std::snprintf(text, sizeof text, "%.3f", v);
        return std::strtod(text, nullptr);
    };
    for (int j = 0; j < layout.rows; ++j) {
        const int line = layout.lineOfRow(j);
        for (int i = 0; i < layout.columns; ++i) {
            const bool on = line >= 0 && layout.onLine(i, j);
            const double x = kX0 + i + (on ? 0.0 : jitter(random));
            const double y = kY0 + j + (on ? 0.3 * std::sin(i / 40.0) : jitter(random));
            const double z = surface(x, y) + (on ? 0.5 : 0.0);
            visit(i, j, on ? line : -1, asWritten(x), asWritten(y), asWritten(z));
        }
    }
}

/// The survey of n points as point text ("x,y,z" lines) at path.
inline void writePointFile(const std::string& path, long n)
{
    std::ofstream out(path, std::ios::binary);
    char line[96];
    forEachSurveyPoint(n, [&](int, int, int, double x, double y, double z) {
        const int length = std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f\n", x, y, z);
        out.write(line, length);
    });
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

/// The breaklines' points as the process holds them: the point factory's live point at each
/// breakline position (the points read from the survey file), in line order.
inline Breaklines breaklinePoints(long n)
{
    Breaklines lines(kBreaklines);
    auto& factory = tin::core::PointFactory::instance();
    forEachSurveyPoint(n, [&](int, int, int line, double x, double y, double z) {
        if (line >= 0) {
            lines[static_cast<std::size_t>(line)].push_back(factory.factory(tin::core::Point(x, y, z)));
        }
    });
    return lines;
}

// --- the create-mode project made of it --------------------------------------------------

/// The points group's "Import" of the point text at path: the one item it made.
inline varnel::CoordinatePointsItem* importSurvey(varnel::CreateModeMainWindowModelRootItem* root,
                                                  const std::string& path)
{
    guimisc::UserDialogScript script;
    script.answerFile(QString::fromStdString(path),
                      varnel::CoordinatePointsGroupItem::fileFilters().at(3));
    root->coordinatePointsGroupItem()->controller()->importData();
    const auto& children = root->coordinatePointsGroupItem()->childItems();
    if (!script.messageBoxes().empty() || children.size() != 1) {
        throw std::runtime_error("the import did not give one item");
    }
    return static_cast<varnel::CoordinatePointsItem*>(children.front());
}

/// Every point of the imported item copied to the points for the TIN, then the breaklines.
inline void copyForTheTin(varnel::CreateModeMainWindowModelRootItem* root,
                          varnel::CoordinatePointsItem* imported, const Breaklines& lines)
{
    auto* points = static_cast<varnel::CoordinatePointsItemController*>(imported->controller());
    points->selectAllAction()->trigger();
    points->copyToPointsForTinAction()->trigger();
    varnel::CoordinatePointsForTinItem* forTin = root->coordinatePointsForTinItem();
    for (const std::vector<PointPtr>& line : lines) {
        forTin->controller()->addBreakline(line);
    }
    if (forTin->breaklineItems().size() != lines.size()) {
        throw std::runtime_error("the breaklines were not all added");
    }
}

/// "Create TIN", answered No: the triangles of the TIN made.
inline std::size_t createTin(varnel::CreateModeMainWindowModelRootItem* root)
{
    guimisc::UserDialogScript script;
    script.answer(QMessageBox::No);
    root->coordinatePointsForTinItem()->controller()->createTinAction()->trigger();
    const tin::core::Tin* tin = root->tinItem()->tin();
    if (!tin || tin->empty()) {
        throw std::runtime_error("no TIN was created");
    }
    return tin->allTriangles().size();
}

} // namespace bench::survey
