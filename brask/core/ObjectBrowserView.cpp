/*
 * Shows model items in a headerless, single-selection tree and offers four actions (move up, move
 * down, delete, property); connectActions wires them to one item's controller, and
 * disconnectActions unwires them and enables them again. Renaming in place runs through edit,
 * which remembers the index and its caption, and commitData, which refuses names holding a control
 * character and emits captionEdited only when the stored caption really changed. mousePressEvent
 * records each press's global position so that handlePress can send it on with the pressed index.
 * Current-row changes become deselect, select and selection-changed signals in place of the tree's
 * own handling.
 */
#include "brask/core/ObjectBrowserView.h"

#include "brask/core/ModelItem.h"
#include "brask/core/ModelItemController.h"

#include <guimisc/StringSupport.h>
#include <guimisc/UserDialogs.h>

#include <QAction>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStandardItem>

namespace mvc::core {

ObjectBrowserView::ObjectBrowserView(QWidget* parent) : QTreeView(parent)
{
    m_moveUpAction = new QAction(QIcon(QStringLiteral(":/libs/mvc/images/iconItemMoveUp.png")),
                                 tr("Move up"), this);
    m_moveDownAction = new QAction(
        QIcon(QStringLiteral(":/libs/mvc/images/iconItemMoveDown.png")), tr("Move down"), this);
    m_deleteAction = new QAction(QIcon(QStringLiteral(":/libs/mvc/images/iconDeleteItem.png")),
                                 tr("Delete"), this);
    m_propertyAction = new QAction(QIcon(QStringLiteral(":/libs/mvc/images/iconProperty.png")),
                                   tr("Property"), this);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The base press handler emits pressed, so handlePress sees the position that mousePressEvent
    // stored just before calling it.
    connect(this, QOverload<const QModelIndex&>::of(&QAbstractItemView::pressed), this,
            &ObjectBrowserView::handlePress);
}

ObjectBrowserView::~ObjectBrowserView() = default;

QAction* ObjectBrowserView::moveUpAction() const
{
    return m_moveUpAction;
}

QAction* ObjectBrowserView::moveDownAction() const
{
    return m_moveDownAction;
}

QAction* ObjectBrowserView::deleteAction() const
{
    return m_deleteAction;
}

QAction* ObjectBrowserView::propertyAction() const
{
    return m_propertyAction;
}

// Connections add up: when switching items, call disconnectActions first, or one trigger would
// also reach every earlier controller.
void ObjectBrowserView::connectActions(ModelItem* item)
{
    ModelItemController* controller = item->controller();
    // Only items whose row has a parent get move actions. With three siblings, row 0 disables Move
    // up, row 2 disables Move down, and row 1 connects both.
    if (QStandardItem* row = item->browserItem(); row && row->parent()) {
        if (row->row() != 0) {
            connect(m_moveUpAction, &QAction::triggered, controller, &ModelItemController::moveUp);
        } else {
            m_moveUpAction->setEnabled(false);
        }
        if (row->row() == row->parent()->rowCount() - 1) {
            m_moveDownAction->setEnabled(false);
        } else {
            connect(m_moveDownAction, &QAction::triggered, controller,
                    &ModelItemController::moveDown);
        }
    }
    if (item->isDeletable()) {
        connect(m_deleteAction, &QAction::triggered, controller, &ModelItemController::deleteMe);
    }
    connect(m_propertyAction, &QAction::triggered, controller,
            &ModelItemController::showPropertyDialog);
}

bool ObjectBrowserView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTreeView::edit(index, trigger, event);
    if (editing) {
        // One editor at a time: a new one commits or drops the one before.
        m_editedIndex = index;
        m_captionBeforeEdit = index.data(Qt::EditRole).toString();
    }
    return editing;
}

void ObjectBrowserView::commitData(QWidget* editor)
{
    // This flag is set while the warning is up, so a commit asked for during the dialog is
    // ignored; the rollback clears it on return.
    if (m_isRefusingCaption) {
        return;
    }
    const QMetaProperty text = editor->metaObject()->userProperty();
    if (text.isValid()
        && guimisc::StringSupport::hasControlCharacter(text.read(editor).toString())) {
        const QScopedValueRollback<bool> refusing(m_isRefusingCaption, true);
        guimisc::UserDialogs::warning(this, tr("Warning"),
                                      tr("The name holds a control character."));
        return;
    }
    // These are copied first because the base commit writes the model; the persistent index keeps
    // following the row if that write moves it.
    const QPersistentModelIndex index = m_editedIndex;
    const QString before = m_captionBeforeEdit;
    QTreeView::commitData(editor);
    if (index.isValid() && index.data(Qt::EditRole).toString() != before) {
        // This is updated so that a later commit of the same editor with unchanged text does not
        // emit again.
        m_captionBeforeEdit = index.data(Qt::EditRole).toString();
        emit captionEdited(index);
    }
}

void ObjectBrowserView::disconnectActions()
{
    for (QAction* action : {m_moveUpAction, m_moveDownAction, m_deleteAction, m_propertyAction}) {
        // This drops every receiver of triggered, not just the last controller.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(true);
    }
}

void ObjectBrowserView::select(const QModelIndex& index)
{
    if (!selectionModel()) {
        return;
    }
    // setCurrentIndex runs currentChanged, which emits the item signals.
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::SelectCurrent);
}

void ObjectBrowserView::handlePress(const QModelIndex& index)
{
    emit pressed(index, m_pressGlobalPos);
}

void ObjectBrowserView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The tree view's own handling is left out on purpose: the model reacts to these.
    if (previous.isValid()) {
        emit itemDeselected(previous);
    }
    if (current.isValid()) {
        emit itemSelected(current);
    }
    emit selectionChanged();
}

void ObjectBrowserView::mousePressEvent(QMouseEvent* event)
{
    m_pressGlobalPos = event->globalPos();
    QTreeView::mousePressEvent(event);
}

} // namespace mvc::core
