/*
 * Implements the main view that keeps its centre, scale, angle and local origin in a private
 * `Impl`, turns them into a cached transform and its inverse, routes input to a view-level helper
 * or the active controller, and paints the model into a cached picture. Navigation slots change
 * the state and then call `refresh`, which rebuilds the transform, asks the model to prepare and
 * schedules a repaint. The setters change state only, so a caller needs `refresh`, `updateView` or
 * a fit afterwards to see it. During a Ctrl-drag, `paintEvent` stops redrawing and only warps the
 * last picture by how far the transform moved since it was drawn.
 */
#include "brask/core/View.h"

#include "brask/core/Model.h"
#include "brask/core/ModelItem.h"
#include "brask/core/ModelItemController.h"
#include "brask/core/ModelItemView.h"
#include "brask/core/ModelRootItem.h"
#include "brask/util/MainViewHelperI.h"
#include "brask/util/SelectionHelper.h"
#include "brask/util/TransformSupport.h"
#include "brask/util/ViewOperation.h"

#include <guimisc/UserDialogs.h>
#include <vec/Vector2D.h>

#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <new>
#include <limits>
#include <stdexcept>
#include <utility>

namespace mvc::core {

namespace {

using util::TransformSupport;

// One move step shifts the centre by 150 pixels' worth of world distance, 150 / scale: at 2 pixels
// per metre that is 75 m.
const double MOVE_PIXELS = 150.0;
const int CLICK_TOLERANCE = 3;
const int SCALE_BAR_MARGIN = 20;
const int SCALE_BAR_PIXELS = 50;
const int SCALE_BAR_TICK = 5;

// The centre moved within the bound of plan coordinates, on each axis.
QPointF bounded(const QPointF& center)
{
    // Each axis is clamped on its own: (2e9, -5) becomes (1e9, -5).
    const double m = View::MAX_CENTER_MAGNITUDE;
    return QPointF(std::clamp(center.x(), -m, m), std::clamp(center.y(), -m, m));
}

} // namespace

struct View::Impl {
    QPointer<Model> model;
    QPointF centerPoint{0.0, 0.0};
    double scale = 1.0;
    double angleDegree = 0.0;
    // Rebuilt together with `inverse` only in `updateTransform`, so `conv` and `rconv` stay exact
    // opposites.
    QTransform transform;
    QTransform inverse;
    util::ViewOperation operation;
    QPointF localOrigin{0.0, 0.0};
    /// The last right press handed to a controller.
    QPoint rightPressPos;
    bool rightPressPending = false;
    /// Buttons pressed with Ctrl alone that started no view operation: their moves and
    /// releases reach nobody.
    Qt::MouseButtons swallowedButtons;
    // The last picture drawn anew, reused and warped while a drag runs.
    QPixmap picture;
    // The inverse transform when `picture` was drawn; `pictureInverse * transform` maps picture
    // pixels to current widget pixels and is the identity until the transform moves.
    QTransform pictureInverse;
    /// A paint failed and the user has been told; cleared by the next good paint.
    bool paintFailureReported = false;
    /// The view shows the model as `fit()` left it.
    bool fitted = false;
    // Owned: deleted in the destructor or when another helper replaces it.
    util::SelectionHelper* selectionHelper = nullptr;
    // Not owned: these pointers come from the helpers' own lists.
    std::vector<util::MainViewHelperI*> viewHelpers;
};

View::View(QWidget* parent) : QWidget(parent), m_impl(std::make_unique<Impl>())
{
    // Moves must arrive with no button held, for `positionChanged` and for the helper's or
    // controller's hover handling.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    updateTransform();
}

View::~View()
{
    delete m_impl->selectionHelper;
}

void View::setModel(Model* model)
{
    // The `QPointer` turns null when the model is destroyed; every use below checks it first.
    m_impl->model = model;
}

Model* View::model() const
{
    return m_impl->model;
}

QPointF View::centerPoint() const
{
    return m_impl->centerPoint;
}

void View::setCenterPoint(const QPointF& center)
{
    if (TransformSupport::isFinite(center)) {
        m_impl->centerPoint = bounded(center);
        m_impl->fitted = false;
    }
}

double View::scale() const
{
    return m_impl->scale;
}

void View::setScale(double scale)
{
    if (TransformSupport::isValidScale(scale)) {
        // A valid scale outside the range is clamped: 5e6 becomes 1e6.
        m_impl->scale = std::clamp(scale, MIN_SCALE, MAX_SCALE);
        m_impl->fitted = false;
    }
}

double View::angleDegree() const
{
    return m_impl->angleDegree;
}

void View::setAngleDegree(double angleDegree)
{
    if (std::isfinite(angleDegree)) {
        // Exact: an angle within a turn keeps every bit.
        m_impl->angleDegree = std::fmod(angleDegree, 360.0);
        m_impl->fitted = false;
    }
}

QPointF View::localOrigin() const
{
    return m_impl->localOrigin;
}

const QTransform& View::transform() const
{
    return m_impl->transform;
}

double View::pixel() const
{
    return 1.0 / m_impl->scale;
}

bool View::inViewOperation() const
{
    return m_impl->operation.isRunning();
}

util::SelectionHelper* View::selectionHelper() const
{
    return m_impl->selectionHelper;
}

QPointF View::conv(const QPointF& world) const
{
    const QPointF& o = m_impl->localOrigin;
    // With the origin at (100, 200), world (101, 199) enters the transform as (1, 1): relative to
    // the origin, Y negated.
    return m_impl->transform.map(QPointF(world.x() - o.x(), -(world.y() - o.y())));
}

QPointF View::rconv(const QPointF& widget) const
{
    const QPointF p = m_impl->inverse.map(widget);
    const QPointF& o = m_impl->localOrigin;
    // Undoes `conv`: cached inverse first, then Y flipped back and the origin added.
    return QPointF(o.x() + p.x(), o.y() - p.y());
}

QPointF View::rconv(const QPoint& widget) const
{
    return rconv(QPointF(widget));
}

QPointF View::drawnPos(const QPoint& widget) const
{
    return rconv(widget);
}

QRectF View::drawnRegion() const
{
    // Uses the cached transform, so after a setter without a refresh it still describes the old
    // view.
    return drawnArea(*this, m_impl->transform, m_impl->localOrigin);
}

void View::updateView()
{
    if (m_impl->model) {
        if (ModelRootItem* root = m_impl->model->rootItem()) {
            // Only the root item's view is told; the root decides how far the discard reaches.
            root->view()->discardPaintCache();
        }
    }
    refresh();
}

void View::updateSelectionHelper(guimisc::helper::SelectionHelper* helper)
{
    // Returning here keeps a re-installed helper from being deleted under itself.
    if (helper == m_impl->selectionHelper) {
        return;
    }
    auto next = dynamic_cast<util::SelectionHelper*>(helper);
    if (helper && !next) {
        // Thrown before anything changes: the old helper stays installed and the caller still
        // holds `helper`.
        throw std::invalid_argument("View::updateSelectionHelper: the helper is not a "
                                    "selection helper of the main view");
    }
    if (m_impl->selectionHelper) {
        // Taken off the list while the old helper still exists, so no pointer to its helpers is
        // left behind.
        deleteViewHelper(m_impl->selectionHelper->viewHelpers());
        delete m_impl->selectionHelper;
    }
    m_impl->selectionHelper = next;
    if (next) {
        addViewHelper(next->viewHelpers());
    }
}

void View::addViewHelper(const std::vector<std::unique_ptr<util::MainViewHelperI>>& helpers)
{
    for (const auto& helper : helpers) {
        // Pointers are appended without a duplicate check; a helper added twice paints twice.
        m_impl->viewHelpers.push_back(helper.get());
    }
}

void View::deleteViewHelper(const std::vector<std::unique_ptr<util::MainViewHelperI>>& helpers)
{
    auto& list = m_impl->viewHelpers;
    for (const auto& helper : helpers) {
        // Erase-remove drops every occurrence of each pointer.
        list.erase(std::remove(list.begin(), list.end(), helper.get()), list.end());
    }
}

QRectF View::drawnArea(const QWidget& widget, const QTransform& transform, const QPointF& origin)
{
    // `mapRect` returns the bounding rectangle of the widget's corners, so a rotated view gives a
    // larger area than it shows.
    return drawnAreaTransform(transform, origin)
        .mapRect(QRectF(0.0, 0.0, widget.width(), widget.height()));
}

// In Qt's product the left factor applies first: widget pixels go through the inverse, then the
// flip and shift back to world points.
QTransform View::drawnAreaTransform(const QTransform& transform, const QPointF& origin)
{
    // Back from the flipped frame: (x, y) -> (origin.x + x, origin.y - y).
    return TransformSupport::inverted(transform)
        * QTransform(1.0, 0.0, 0.0, -1.0, origin.x(), origin.y());
}

QTransform View::getTransform(const QSize& size, const QPointF& center, double scaleX,
                              double scaleY, double angleDegree, bool yDown)
{
    // The flip lies in the scale, so the centre is taken off as it is whichever way Y
    // points: the centre lands on the middle of the widget in both cases.
    const double d = yDown ? 1.0 : -1.0;
    // Qt's translate, rotate and scale compose so the last call acts first on a point: minus the
    // centre, scale, rotate, then to the middle. With size 100×100, centre (10, 5), scale 2, angle
    // 0 and Y up, (11, 5) becomes (1, 0), then (2, 0), then (52, 50).
    QTransform t;
    t.translate(size.width() / 2.0, size.height() / 2.0);
    t.rotate(-angleDegree);
    t.scale(scaleX, d * scaleY);
    t.translate(-center.x(), -center.y());
    return t;
}

bool View::isClick(const QPoint& press, const QPoint& release)
{
    // Press (10, 10) and release (13, 7) make a click; release (14, 10) does not.
    return std::abs(press.x() - release.x()) <= CLICK_TOLERANCE
        && std::abs(press.y() - release.y()) <= CLICK_TOLERANCE;
}

void View::paintEvent(QWidget* widget, const QPixmap& pixmap, const QColor& background)
{
    paintEvent(widget, pixmap, background, QTransform());
}

void View::paintEvent(QWidget* widget, const QPixmap& pixmap, const QColor& background,
                      const QTransform& transform)
{
    QPainter painter(widget);
    // The background is filled first, so the strips a warped picture no longer covers show it.
    painter.fillRect(widget->rect(), background);
    painter.setTransform(transform);
    painter.drawPixmap(0, 0, pixmap);
}

// --- navigation -------------------------------------------------------------------------

void View::fit()
{
    // The margin keeps the markers of the outermost points whole.
    fitInside(m_impl->model ? m_impl->model->boundingBox() : QRectF(), FIT_MARGIN);
    m_impl->fitted = true;
}

void View::fit(const QRectF& rect)
{
    fitInside(rect, 0);
    m_impl->fitted = false;
}

bool View::isFitted() const
{
    return m_impl->fitted;
}

void View::fitInside(const QRectF& rect, int margin)
{
    // Normalised so a rectangle given with negative width or height still yields positive extents.
    const QRectF r = rect.normalized();
    // A widget that is not shown yet has no extent to fit into: keep scale and centre.
    if (width() > 0 && height() > 0 && TransformSupport::isFinite(r.topLeft())
        && TransformSupport::isFinite(r.bottomRight())) {
        double w = r.width();
        double h = r.height();
        // A single point becomes a 1 m square, so the scale is the widget's inner width or height
        // in pixels.
        if (w == 0.0 && h == 0.0) {
            w = 1.0;
            h = 1.0;
        }
        // The margin is taken only when it leaves room: 500 pixels with margin 10 give 480, 15
        // pixels stay 15.
        const auto inner = [margin](int extent) {
            return extent > 2 * margin ? extent - 2 * margin : extent;
        };
        // A zero extent on one axis gives an infinite ratio there; the other decides.
        const double sx = w > 0.0 ? inner(width()) / w : std::numeric_limits<double>::infinity();
        const double sy = h > 0.0 ? inner(height()) / h : std::numeric_limits<double>::infinity();
        const double s = std::min(sx, sy);
        if (TransformSupport::isValidScale(s)) {
            m_impl->scale = std::clamp(s, MIN_SCALE, MAX_SCALE);
            // The origin moves to the rectangle's centre without bounding, and the centre goes
            // there too, so the centre-minus-origin term of the transform is zero after a fit.
            m_impl->localOrigin = r.center();
            m_impl->centerPoint = bounded(r.center());
        }
    }
    // Refreshes even when the widget had no area and nothing changed.
    refresh();
}

void View::zoomIn()
{
    // `setScale` clamps, so at `MAX_SCALE` zooming in changes nothing but still clears `fitted`.
    setScale(m_impl->scale * 2.0);
    refresh();
}

void View::zoomOut()
{
    setScale(m_impl->scale * 0.5);
    refresh();
}

void View::resetRotation()
{
    m_impl->angleDegree = 0.0;
    m_impl->fitted = false;
    refresh();
}

void View::rotate90()
{
    // 270 + 90 gives 0, and -90 + 90 gives 0.
    m_impl->angleDegree = std::fmod(m_impl->angleDegree + 90.0, 360.0);
    m_impl->fitted = false;
    refresh();
}

void View::moveLeft()
{
    // The steps move along world axes, not screen axes: at a 90° angle this step shifts the
    // drawing vertically on the screen.
    m_impl->centerPoint = bounded(m_impl->centerPoint + QPointF(MOVE_PIXELS / m_impl->scale, 0.0));
    m_impl->fitted = false;
    refresh();
}

void View::moveRight()
{
    m_impl->centerPoint = bounded(m_impl->centerPoint - QPointF(MOVE_PIXELS / m_impl->scale, 0.0));
    m_impl->fitted = false;
    refresh();
}

void View::moveUp()
{
    m_impl->centerPoint = bounded(m_impl->centerPoint - QPointF(0.0, MOVE_PIXELS / m_impl->scale));
    m_impl->fitted = false;
    refresh();
}

void View::moveDown()
{
    m_impl->centerPoint = bounded(m_impl->centerPoint + QPointF(0.0, MOVE_PIXELS / m_impl->scale));
    m_impl->fitted = false;
    refresh();
}

void View::updateTransform()
{
    const QPointF& c = m_impl->centerPoint;
    const QPointF& o = m_impl->localOrigin;
    QTransform t;
    t.translate(width() / 2.0, height() / 2.0);
    t.rotate(-m_impl->angleDegree);
    t.scale(m_impl->scale, m_impl->scale);
    // x is shifted by -(c.x − o.x) and y by +(c.y − o.y) because `conv` has already negated Y: the
    // world centre becomes (0, 0) and lands on the widget's middle.
    t.translate(-(c.x() - o.x()), c.y() - o.y());
    m_impl->transform = t;
    m_impl->inverse = TransformSupport::inverted(t);
}

void View::refresh()
{
    updateTransform();
    // Without a model the widget just repaints; when the model reports it is not ready, no repaint
    // is scheduled.
    if (!m_impl->model || m_impl->model->preparePaintMainView(m_impl->transform, drawnRegion())) {
        update();
    }
}

// --- input ------------------------------------------------------------------------------

ModelItemController* View::activeController() const
{
    if (!m_impl->model) {
        return nullptr;
    }
    ModelItem* item = m_impl->model->selectedItem();
    return item && item->isChecked() ? item->controller() : nullptr;
}

void View::dragStep(const QPoint& pos)
{
    // The lambda turns a pixel offset into a world offset: divide by the scale, rotate back by the
    // angle. At scale 2 and angle 0, 10 pixels become 5 m.
    m_impl->operation.drag(this, pos, [this](const QPointF& pixels) {
        vec::Vector2D offset(pixels.x() / m_impl->scale, pixels.y() / m_impl->scale);
        offset.rotate(-m_impl->angleDegree);
        return QPointF(offset.x(), offset.y());
    });
    // No model preparation here: while the operation runs, `paintEvent` only warps the old
    // picture.
    updateTransform();
    update();
}

void View::endViewOperation()
{
    m_impl->operation.end(this);
    if (m_impl->model) {
        ModelItem* item = m_impl->model->selectedItem();
        if (item && item->isChecked()) {
            // The controller puts back its own cursor, replacing whatever the operation showed.
            item->controller()->restoreMouseCursorOnMainView(this);
        }
    }
    // The operation has ended, so this repaint draws the model anew at the final transform.
    refresh();
}

template <class Event, class HelperHook, class ControllerHook>
bool View::dispatch(Event* event, HelperHook helperHook, ControllerHook controllerHook)
{
    if (m_impl->selectionHelper) {
        // The view keeps its mode: the application switches view-level modes itself.
        (m_impl->selectionHelper->*helperHook)(event, this);
        // False although the helper took the event, so a right press is not recorded and no
        // controller menu follows.
        return false;
    }
    if (ModelItemController* controller = activeController()) {
        (controller->*controllerHook)(event, this);
        return true;
    }
    return false;
}

void View::mousePressEvent(QMouseEvent* event)
{
    // A second button pressed during a pan or zoom is ignored.
    if (inViewOperation()) {
        return;
    }
    // Exactly Ctrl: Ctrl with Shift or Alt goes on to the helper or controller.
    if (event->modifiers() == Qt::ControlModifier) {
        if (!m_impl->operation.start(this, event)) {
            // Recorded so the moves and the release of this button are swallowed too.
            m_impl->swallowedButtons |= event->button();
        }
        return;
    }
    if (dispatch(event, &util::SelectionHelper::mousePressEvent,
                 &ModelItemController::mousePressEvent)
        && event->button() == Qt::RightButton) {
        m_impl->rightPressPos = event->pos();
        m_impl->rightPressPending = true;
    }
}

void View::mouseMoveEvent(QMouseEvent* event)
{
    // Emitted first, so the position also follows drags and swallowed buttons.
    emit positionChanged(rconv(event->pos()));
    if (inViewOperation()) {
        dragStep(event->pos());
        return;
    }
    // A release that never arrived (taken by a popup) does not keep swallowing.
    m_impl->swallowedButtons &= event->buttons();
    // Moves reach the helper or controller only while no swallowed button is held.
    if (m_impl->swallowedButtons == Qt::NoButton) {
        dispatch(event, &util::SelectionHelper::mouseMoveEvent,
                 &ModelItemController::mouseMoveEvent);
    }
}

void View::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends the operation, whichever button it is.
    if (inViewOperation()) {
        endViewOperation();
        return;
    }
    if (m_impl->swallowedButtons & event->button()) {
        m_impl->swallowedButtons &= ~Qt::MouseButtons(event->button());
        return;
    }
    // The menu opens only on the release that pairs with a right press the controller got.
    const bool pairedRightPress =
        event->button() == Qt::RightButton && m_impl->rightPressPending;
    if (event->button() == Qt::RightButton) {
        // Every right release consumes the pending press, so a later release cannot pair with an
        // old press.
        m_impl->rightPressPending = false;
    }
    if (dispatch(event, &util::SelectionHelper::mouseReleaseEvent,
                 &ModelItemController::mouseReleaseEvent)
        && pairedRightPress && isClick(m_impl->rightPressPos, event->pos()) && m_impl->model) {
        // The menu needs all four: the controller got the release, it pairs with a right press the
        // controller got, the pointer stayed within 3 pixels, and the model still exists.
        m_impl->model->showRightClickMenu(event->globalPos());
    }
}

void View::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: with Ctrl alone it belongs to the navigation.
    if (inViewOperation() || event->modifiers() == Qt::ControlModifier) {
        // During an operation this press is dropped; with Ctrl alone it may start one.
        mousePressEvent(event);
        return;
    }
    dispatch(event, &util::SelectionHelper::mouseDoubleClickEvent,
             &ModelItemController::mouseDoubleClickEvent);
}

void View::wheelEvent(QWheelEvent* event)
{
    if (m_impl->selectionHelper) {
        m_impl->selectionHelper->wheelEvent(event, this);
    }
    // A direction of 0 neither zooms nor refreshes.
    const int direction = util::ViewOperation::wheelDirection(event);
    if (direction < 0) {
        zoomOut();
    } else if (direction > 0) {
        zoomIn();
    }
}

void View::keyPressEvent(QKeyEvent* event)
{
    dispatch(event, &util::SelectionHelper::keyPressEvent, &ModelItemController::keyPressEvent);
}

void View::keyReleaseEvent(QKeyEvent* event)
{
    dispatch(event, &util::SelectionHelper::keyReleaseEvent,
             &ModelItemController::keyReleaseEvent);
}

// --- painting ---------------------------------------------------------------------------

void View::paintEvent(QPaintEvent*)
{
    if (!inViewOperation()) {
        // Remembered with the new picture, so the composite transform below starts as the
        // identity; a 10-pixel pan afterwards turns it into a 10-pixel shift.
        m_impl->pictureInverse = m_impl->inverse;
        try {
            m_impl->picture = drawModel();
            m_impl->paintFailureReported = false;
        } catch (const std::exception& failure) {
            // The picture is emptied, so only the dark grey background shows.
            m_impl->picture = QPixmap();
            reportPaintFailure(failure);
        }
    }
    paintEvent(this, m_impl->picture, Qt::darkGray, m_impl->pictureInverse * m_impl->transform);
}

void View::reportPaintFailure(const std::exception& failure)
{
    // One box per run of failures: reset only by a paint that succeeds.
    if (m_impl->paintFailureReported) {
        return;
    }
    m_impl->paintFailureReported = true;
    // An out-of-memory failure gets its own text; any other shows the exception's message.
    const QString text =
        dynamic_cast<const std::bad_alloc*>(&failure)
            ? tr("Not enough memory to draw the view.")
            : tr("The view could not be drawn: %1").arg(QString::fromLocal8Bit(failure.what()));
    // A modal box inside a paint event would paint the view again: it comes after.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            guimisc::UserDialogs::critical(window(), tr("Error"), text, QMessageBox::Ok);
        },
        Qt::QueuedConnection);
}

void View::resizeEvent(QResizeEvent*) {}

QPixmap View::drawModel() const
{
    // Drawn into an image of 8-bit RGBX, not into a pixmap of 32-bit RGB: Qt's raster engine
    // fills each row of a steep line or polygon edge with one short span, and on processors
    // with AVX2 its 32-bit RGB fill switches between AVX and SSE code at every span, so that
    // a view of many long lines drew several times slower. The picture is the same pixel for
    // pixel.
    QImage picture(size(), QImage::Format_RGBX8888);
    picture.fill(Qt::darkGray);
    // A null image (an empty widget or a failed allocation) or a missing model yields the grey
    // picture unpainted.
    if (!m_impl->model || picture.isNull()) {
        return QPixmap::fromImage(std::move(picture));
    }
    QPainter painter(&picture);
    const QTransform& t = m_impl->transform;
    const QRectF region = drawnRegion();
    // Drawing order sets layering: items, then the selected item's helpers, then the view-level
    // helpers, then the scale bar on top.
    m_impl->model->paintMainView(&painter, t, region);
    if (ModelItem* item = m_impl->model->selectedItem(); item && item->isChecked()) {
        item->view()->paintHelpers(&painter, t, region);
    }
    for (util::MainViewHelperI* helper : m_impl->viewHelpers) {
        helper->paintView(&painter, t, region);
    }
    drawScale(&painter);
    // Painting is ended before the image is converted, so the pixmap gets every stroke.
    painter.end();
    return QPixmap::fromImage(std::move(picture));
}

void View::drawScale(QPainter* painter) const
{
    // The `- 1` puts the right end 20 pixels inside the last visible pixel on both axes.
    const QPointF p0(width() - 1 - SCALE_BAR_MARGIN, height() - 1 - SCALE_BAR_MARGIN);
    const QPointF p1 = p0 - QPointF(SCALE_BAR_PIXELS, 0.0);
    const QPointF w0 = rconv(p0);
    const QPointF w1 = rconv(p1);
    const QPointF d = w1 - w0;
    // The world length of 50 pixels; measuring between converted points makes it independent of
    // the rotation.
    const double b = std::hypot(d.x(), d.y());
    // A zero, negative or non-finite length draws no bar.
    if (!(b > 0.0) || !std::isfinite(b)) {
        return;
    }
    // Keeps the first significant digit: 37.4 gives e = 10 and a length of 30; 240 gives e = 100
    // and 200.
    const double e = std::pow(10.0, std::floor(std::log10(b)));
    const double length = std::floor(b / e) * e;
    // The point the round length reaches from p0 towards p1: for 30 of 37.4 m it lies about 40
    // pixels left of p0.
    const QPointF p3 = conv(w0 + (length / b) * d);

    painter->save();
    // A default pen and no brush, whatever earlier painting left on the painter.
    painter->setPen(QPen());
    painter->setBrush(QBrush());
    // Ticks rise 5 pixels above both ends: left tick, bar, right tick.
    const QPointF bar[] = {QPointF(p3.x(), p3.y() - SCALE_BAR_TICK), p3, p0,
                           QPointF(p0.x(), p0.y() - SCALE_BAR_TICK)};
    painter->drawPolyline(bar, 4);
    const QString label = QStringLiteral("%1 m").arg(length);
    const QFontMetricsF metrics(painter->font());
    const QPointF middle = (p3 + p0) / 2.0;
    // Centred under the bar's middle, one font height below it.
    painter->drawText(
        QPointF(middle.x() - metrics.horizontalAdvance(label) / 2.0, middle.y() + metrics.height()),
        label);
    painter->restore();
}

} // namespace mvc::core
