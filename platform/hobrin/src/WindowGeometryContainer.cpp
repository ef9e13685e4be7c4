/*
 * Saves and restores a widget's frame position, size and maximized state as XML attributes, read
 * and written through XmlSupport. The frame is the widget itself, or else its nearest
 * QMdiSubWindow ancestor. On load, a missing attribute keeps the frame's current value. The size
 * is then bounded by the parent's rectangle or the screen's available area, and the top-left
 * corner is clamped so the frame stays inside that area. The maximized state is cleared before the
 * geometry is set and applied again afterwards.
 */
#include "guimisc/xml/WindowGeometryContainer.h"

#include "guimisc/xml/XmlSupport.h"

#include <QDomElement>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace guimisc::xml {

namespace {

// The available area of the frame's screen, or of the primary screen when the frame has none; an
// empty QRect when there is no screen at all.
QRect screenArea(const QWidget* frame)
{
    const QScreen* screen = frame->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The area the frame must stay in, in the frame's parent coordinates.
QRect allowedArea(const QWidget* frame)
{
    if (const QWidget* parent = frame->parentWidget()) {
        return parent->rect();
    }
    return screenArea(frame);
}

int clampInto(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

} // namespace

WindowGeometryContainer::WindowGeometryContainer(QWidget* widget, bool useWidgetItself)
    : m_widget(widget), m_useWidgetItself(useWidgetItself)
{
}

WindowGeometryContainer::~WindowGeometryContainer() = default;

// The widget itself when asked for or when it is null; otherwise its nearest QMdiSubWindow
// ancestor, and the widget when no such ancestor exists.
QWidget* WindowGeometryContainer::frame() const
{
    QWidget* widget = m_widget.data();
    if (widget == nullptr || m_useWidgetItself) {
        return widget;
    }
    for (QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto sub = qobject_cast<QMdiSubWindow*>(w)) {
            return sub;
        }
    }
    return widget;
}

void WindowGeometryContainer::load(const QDomElement& element)
{
    QWidget* f = frame();
    if (f == nullptr) {
        return;
    }
    const bool wasMaximized = f->isMaximized();
    const QRect current = f->geometry();
    QRect geometry(XmlSupport::getIntAttribute(element, QStringLiteral("x"), current.x()),
                   XmlSupport::getIntAttribute(element, QStringLiteral("y"), current.y()),
                   XmlSupport::getIntAttribute(element, QStringLiteral("width"), current.width()),
                   XmlSupport::getIntAttribute(element, QStringLiteral("height"),
                                               current.height()));
    // A stored size is never taken beyond the room there is: a frame of 30000 by 30000
    // pixels would take gigabytes to paint. A parent not laid out yet lends the screen's
    // size instead.
    const QRect area = allowedArea(f);
    const QSize room = area.isValid() ? area.size() : screenArea(f).size();
    if (room.isValid()) {
        // Capping the least size at the room keeps the next line's expandedTo from growing the
        // frame past the room.
        const QSize least = f->minimumSizeHint().expandedTo(f->minimumSize()).boundedTo(room);
        geometry.setSize(geometry.size().expandedTo(least).boundedTo(room));
    }
    if (area.isValid()) {
        // The high bound stays at or above the low one because the size already fits. For an area
        // 800 wide from 0, width 300 and stored x 700, the high bound is 799 - 300 + 1 = 500, so x
        // becomes 500.
        geometry.moveTopLeft(
            QPoint(clampInto(geometry.x(), area.left(), area.right() - geometry.width() + 1),
                   clampInto(geometry.y(), area.top(), area.bottom() - geometry.height() + 1)));
    }
    const bool maximized =
        XmlSupport::getBooleanAttribute(element, QStringLiteral("maximized"), wasMaximized);
    if (wasMaximized) {
        f->setWindowState(f->windowState() & ~Qt::WindowMaximized);
    }
    f->setGeometry(geometry);
    if (maximized) {
        f->setWindowState(f->windowState() | Qt::WindowMaximized);
    }
}

// Writes the same five attribute names that load reads; a null frame writes nothing.
void WindowGeometryContainer::save(QXmlStreamWriter* writer) const
{
    const QWidget* f = frame();
    if (f == nullptr) {
        return;
    }
    const QRect geometry = f->geometry();
    XmlSupport::setIntAttribute(writer, QStringLiteral("x"), geometry.x());
    XmlSupport::setIntAttribute(writer, QStringLiteral("y"), geometry.y());
    XmlSupport::setIntAttribute(writer, QStringLiteral("width"), geometry.width());
    XmlSupport::setIntAttribute(writer, QStringLiteral("height"), geometry.height());
    XmlSupport::setBooleanAttribute(writer, QStringLiteral("maximized"), f->isMaximized());
}

} // namespace guimisc::xml
