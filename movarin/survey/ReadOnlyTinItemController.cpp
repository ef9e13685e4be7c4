/*
 * Controls a TIN item through two pieces: an Export action and an undo command that swaps the
 * item's TIN. The Export action is made once and added to both the context menu and the tool bar.
 * `exportTin` is a chain of guards: no TIN or no triangles stops it, a save dialog picks the name,
 * and `confirmNarrowing` measures the float narrowing and may ask the user. Only then does the
 * item write the STL, and the last-used folder moves only when that succeeds. `SetTinCommand`
 * keeps the replaced TIN from its first redo, so later redos and undos swap copies without asking
 * the item again.
 */
#include "movarin/survey/ReadOnlyTinItemController.h"

#include "movarin/survey/ReadOnlyTinItem.h"
#include "movarin/survey/TinExporter.h"
#include "orlin/io/StlNarrowing.h"

#include <guimisc/LastIODirectory.h>
#include <guimisc/UserDialogs.h>
#include <guimisc/exception/QStringRuntimeError.h>
#include <guimisc/restorer/WaitCursor.h>

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include <exception>

namespace varnel {

ReadOnlyTinItemController::SetTinCommand::SetTinCommand(const QString& text,
                                                         const tin::core::Tin& tin,
                                                         ReadOnlyTinItem* item)
    : QUndoCommand(text), m_newTin(tin), m_item(item)
{
}

ReadOnlyTinItemController::SetTinCommand::~SetTinCommand() = default;

void ReadOnlyTinItemController::SetTinCommand::redo()
{
    if (!m_item) {
        return;
    }
    // `replaceTin` captures the TIN being replaced into `m_heldTin`. If that TIN was itself empty,
    // the held TIN stays empty and every redo takes this branch again, with the same result.
    if (m_heldTin.empty()) {
        m_item->replaceTin(new tin::core::Tin(m_newTin), m_heldTin);
    } else {
        m_item->setTin(new tin::core::Tin(m_newTin));
    }
}

void ReadOnlyTinItemController::SetTinCommand::undo()
{
    if (m_item) {
        // Each call hands over a new heap copy, so the held TIN stays intact for the next redo or
        // undo.
        m_item->setTin(new tin::core::Tin(m_heldTin));
    }
}

ReadOnlyTinItemController::ReadOnlyTinItemController(const ReadOnlyTinItem* item)
    : mvc::core::ModelItemControllerT<ReadOnlyTinItem>(item),
      m_exportAction(new QAction(QIcon(QStringLiteral(":/images/iconExport.png")), tr("Export"),
                                 this))
{
    connect(m_exportAction, &QAction::triggered, this, &ReadOnlyTinItemController::exportTin);
}

ReadOnlyTinItemController::~ReadOnlyTinItemController() = default;

void ReadOnlyTinItemController::addCustomMenuItems(QMenu* menu)
{
    menu->addAction(m_exportAction);
    menu->addSeparator();
}

void ReadOnlyTinItemController::addToolBarButtons(QToolBar* toolBar)
{
    toolBar->addAction(m_exportAction);
    toolBar->addSeparator();
}

void ReadOnlyTinItemController::pushSetTinCommand(const tin::core::Tin& tin, const QString& text)
{
    pushUpdateViewCommand(new SetTinCommand(text, tin, item()));
}

QAction* ReadOnlyTinItemController::exportAction() const
{
    return m_exportAction;
}

void ReadOnlyTinItemController::exportTin()
{
    // With no TIN at all, it returns without any message.
    if (!item()->tin()) {
        return;
    }
    if (item()->tin()->empty()) {
        // A file of no facet is one the open refuses: nothing is asked for and nothing written.
        guimisc::UserDialogs::warning(mainWindow(), tr("Warning"),
                                      tr("The TIN has no triangle: there is nothing to export."));
        return;
    }
    const QString name = guimisc::UserDialogs::getSaveFileName(
        mainWindow(), tr("Select file name to export"), guimisc::LastIODirectory::get(),
        TinExporter::filters().join(QStringLiteral(";;")));
    // An empty name means the dialog was cancelled. A No from `confirmNarrowing` also stops here,
    // before any file is touched.
    if (name.isEmpty() || !confirmNarrowing(name)) {
        return;
    }
    QString error;
    try {
        item()->exportToStl(name);
        // The remembered folder moves only after a successful write.
        guimisc::LastIODirectory::setFromAbsoluteFileName(name);
        return;
    } catch (const guimisc::exception::QStringRuntimeError& e) {
        // Caught first so that its QString message is shown as is. Any other `std::exception`
        // gives its `what()`, decoded as local 8-bit.
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // Reached only after a throw, since success returns inside the try.
    guimisc::UserDialogs::critical(
        mainWindow(), tr("Error"),
        tr("Failed to export %1.\n%2").arg(QDir::toNativeSeparators(name), error));
}

bool ReadOnlyTinItemController::confirmNarrowing(const QString& name) const
{
    tin::io::StlNarrowing::Report narrowing;
    {
        // Measuring walks the whole TIN. The block ends the wait cursor before any question is
        // shown.
        const guimisc::restorer::WaitCursor busy;
        narrowing = tin::io::StlNarrowing::measure(*item()->tin());
    }
    // Far from the origin every corner moves by millimetres or more; only a surface that
    // would not come back as one is worth a question.
    if (!narrowing.spoilsSurface()) {
        return true;
    }
    // Three significant digits in 'g' format: a shift of 0.004567 shows as 0.00457.
    const QString shift = QString::number(narrowing.largestShift, 'g', 3);
    // There are two wordings. When facets turn or flatten, their sum is given against the total: 2
    // turned and 3 flattened read "5 of the TIN's N facets". Otherwise only overlapping facets
    // spoil the surface, and the total count alone is stated.
    QString text =
        narrowing.turned + narrowing.flattened > 0
            ? tr("STL stores coordinates as 32-bit floats. In %1, %2 of the TIN's %3 facets would "
                 "turn over or lose their area in plan (%4 turned over, %5 flattened) and corners "
                 "would move by up to %6 m, so the file would not open again as a surface.")
                  .arg(QDir::toNativeSeparators(name),
                       QString::number(narrowing.turned + narrowing.flattened),
                       QString::number(narrowing.facets), QString::number(narrowing.turned),
                       QString::number(narrowing.flattened), shift)
            : tr("STL stores coordinates as 32-bit floats. In %1, facets of the TIN (%2 in all) "
                 "would lie over one another in plan and corners would move by up to %3 m, so "
                 "the file would not open again as a surface.")
                  .arg(QDir::toNativeSeparators(name), QString::number(narrowing.facets), shift);
    if (narrowing.joined > 0) {
        // Said apart: the joins, not the floats alone, are what spoils such a file.
        text += QLatin1Char('\n')
            + tr("Reading the file, the program would take corners written apart for one point where "
                 "they lie within 1e-8 m of one another (%1 corners).")
                  .arg(narrowing.joined);
    }
    text += QLatin1Char('\n') + tr("Do you want to write it all the same?");
    // No is the default button, so pressing Enter writes nothing. Only Yes returns true.
    return guimisc::UserDialogs::warning(mainWindow(), tr("Warning"), text,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace varnel
