/*
 * Keeps one brush edit pending against the TIN of the controller's root TIN item. `apply` grows
 * the edit from a brush footprint and emits the controller's preview signal, `commit` turns it
 * into a surface through the controller, and `discard` drops it. Every undo-stack index change,
 * and every `apply` and `commit`, first checks that the pending edit is still based on the current
 * edited TIN, and clears it with a warning when it is not. Clearing goes through `clearAndEmit`,
 * so the preview follows the emptied edit, while `abandon` clears it without any signal.
 */
#include "movarin/surfaces/PendingBrushEdit.h"

#include "movarin/shell/Project.h"
#include "movarin/shell/RectMainViewHelper.h"
#include "movarin/shell/TinMainViewHelper.h"
#include "movarin/surfaces/GeoEditSurfaceGroupItem.h"
#include "movarin/surfaces/GeoEditSurfaceGroupItemController.h"
#include "movarin/survey/TinItem.h"

#include "orlin/core/Polygon.h"
#include "orlin/core/Rect.h"

#include <guimisc/UserDialogs.h>

#include <QMainWindow>
#include <QPen>
#include <QUndoStack>

namespace varnel {

PendingBrushEdit::PendingBrushEdit(GeoEditSurfaceGroupItemController* controller)
    : m_controller(controller)
{
    // Without a controller, project or undo stack, no connection is made, and a changed TIN is
    // noticed only at the next `apply` or `commit`.
    mvc::proj::Project* project = controller ? controller->item()->project() : nullptr;
    if (QUndoStack* stack = project ? project->undoStack() : nullptr) {
        // Every undo, redo and push ends here, after the command has done its work.
        connect(stack, &QUndoStack::indexChanged, this, [this] { discardIfEditedTinChanged(); });
    }
}

PendingBrushEdit::~PendingBrushEdit()
{
    // An abandoned edit was already cleared silently and must emit nothing; a pending one is
    // cleared so that the preview stops showing it.
    if (!m_abandoned && isPending()) {
        clearAndEmit();
    }
}

BrushSettings PendingBrushEdit::settings() const
{
    // Without a controller, the settings stay as `BrushSettings` default-constructs them.
    BrushSettings settings;
    if (m_controller) {
        settings.brushSize = m_controller->brushSize();
        settings.brushEditUnit = m_controller->brushEditUnit();
        settings.brushLimit = m_controller->brushLimit();
        settings.brushLimitEnabled = m_controller->brushLimitEnabled();
        settings.brushLevelOff = m_controller->brushLevelOff();
    }
    return settings;
}

bool PendingBrushEdit::apply(const tin::core::Polygon& footprint, bool raise)
{
    // A stale edit is dropped before anything is added to it, and the call reports failure.
    if (discardIfEditedTinChanged()) {
        return false;
    }
    const tin::core::Tin* edited = editedTin();
    // With no edited TIN there is nothing to brush, yet the call counts as a success.
    if (!edited) {
        return true;
    }
    BrushEdit::Outcome outcome = BrushEdit::Outcome::NoPreview;
    try {
        outcome = m_edit.apply(*edited, footprint, raise, settings());
        if (outcome == BrushEdit::Outcome::Preview) {
            emitPreview();
        }
    } catch (...) {
        clearAndEmit();
        throw;
    }
    // The edit is left as `m_edit.apply` left it; only the user is told, and the caller gets
    // false.
    if (outcome == BrushEdit::Outcome::TooManyTriangles) {
        warn(tr("The brush is too small for the triangles under it."));
        return false;
    }
    return true;
}

void PendingBrushEdit::commit()
{
    if (discardIfEditedTinChanged()) {
        return;
    }
    const tin::core::Tin* edited = editedTin();
    if (!edited || !m_controller || m_edit.removedTin().empty()) {
        return;
    }
    // The triangles the edit removes must still all be in the edited TIN, or the surface would
    // take away triangles that are gone.
    if (!m_edit.isPartOf(*edited)) {
        clearAndEmit();
        warn(tr("The brush edit was discarded because the edited TIN changed."));
        return;
    }
    // Nothing is pending from here on, so the push of the surface's command (which changes
    // the edited TIN) is not taken for a change under the edit.
    BrushEdit committed = std::move(m_edit);
    // The moved-from edit is reset, so `m_edit` is empty while the surface is built.
    m_edit = BrushEdit();
    try {
        committed.subdividePeriphery(*edited, settings());
        committed.clean(*edited);
        emit m_controller->brushEditAddedTinChanged(&committed.addedTin(), &committed.removedTin());
        m_controller->createGeoEditSurfaceByBrush(committed.addedTin(), committed.removedTin());
    } catch (...) {
        emitPreview();
        throw;
    }
    emitPreview();
}

void PendingBrushEdit::discard()
{
    clearAndEmit();
}

void PendingBrushEdit::abandon()
{
    m_abandoned = true;
    m_edit.clear();
    disconnect();
}

bool PendingBrushEdit::discardIfEditedTinChanged()
{
    if (!isPending()) {
        return false;
    }
    const tin::core::Tin* edited = editedTin();
    // The edit stays only while it is based on the TIN now edited; a missing TIN discards it too.
    if (edited && m_edit.isBasedOn(*edited)) {
        return false;
    }
    clearAndEmit();
    warn(tr("The brush edit was discarded because the edited TIN changed."));
    return true;
}

void PendingBrushEdit::addPainters(std::vector<std::unique_ptr<mvc::util::MainViewHelperI>>& painters,
                                   const tin::core::Rect* brushRect, mvc::core::View* view) const
{
    // The colour mapper is used only when the controller's project is a `Project`; otherwise the
    // added TIN is drawn with a null mapper.
    const auto* project = m_controller ? qobject_cast<const Project*>(m_controller->item()->project()) : nullptr;
    painters.push_back(std::make_unique<TinMainViewHelper>(&m_edit.addedTin(), view,
                                                           project ? project->elevationColorMapper() : nullptr));
    painters.push_back(std::make_unique<RectMainViewHelper>(brushRect, view, QPen(Qt::black)));
}

const tin::core::Tin* PendingBrushEdit::editedTin() const
{
    TinItem* item = m_controller ? m_controller->rootTinItem() : nullptr;
    return item ? item->tin() : nullptr;
}

void PendingBrushEdit::emitPreview()
{
    if (m_controller) {
        emit m_controller->brushEditAddedTinChanged(&m_edit.addedTin(), &m_edit.removedTin());
    }
}

void PendingBrushEdit::clearAndEmit()
{
    m_edit.clear();
    emitPreview();
}

void PendingBrushEdit::warn(const QString& text) const
{
    guimisc::UserDialogs::warning(m_controller ? m_controller->mainWindow() : nullptr, tr("Warning"), text);
}

} // namespace varnel
