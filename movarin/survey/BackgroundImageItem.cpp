/*
 * Implements the background picture item. The constructors place a new picture by the model's
 * extent, and `corners` and `myBoundingBox` derive the world outline from the placement. The
 * project-file hooks read and write the placement attributes, and the external-data hooks read and
 * write the pixel file; both loaders create an empty picture first when the item has none. A
 * placement read from a file passes through `bounded`, and a save refuses a corner that is no
 * finite number. The pixel file is encoded again only when `m_stored` reports that it no longer
 * holds the picture.
 */
#include "movarin/survey/BackgroundImageItem.h"

#include "movarin/shell/NonFiniteSaveGuard.h"
#include "movarin/survey/BackgroundImageItemController.h"
#include "movarin/survey/BackgroundImageItemView.h"

#include "brask/core/Model.h"
#include "orlin/core/PlanCoordinate.h"
#include "pelkas/GdalImage.h"
#include "pelkas/GdalImageSetting.h"

#include <common/exception/RuntimeException.h>
#include <guimisc/xml/XmlSupport.h>
#include <vec/Vector2D.h>

#include <QDomElement>
#include <QFile>
#include <QIcon>
#include <QStandardItem>

#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

const int OPTIONS = mvc::core::ModelItem::Deletable | mvc::core::ModelItem::Reorderable;

QIcon imageIcon()
{
    return QIcon(QStringLiteral(":/images/iconImage.png"));
}

QPointF toPoint(const vec::Vector2D& v)
{
    return QPointF(v.x(), v.y());
}

// The placement with nothing a crafted file gives left unpaintable: the corner within the
// bound of plan coordinates, the scale within the range the placement dialog offers (1 when it
// is no finite number), the angle within one turn (0 when it is no finite number).
gdalimg::GdalImageSetting bounded(gdalimg::GdalImageSetting setting)
{
    const double m = tin::core::PlanCoordinate::MAX_MAGNITUDE;
    const QPointF corner = setting.topLeft();
    // `std::clamp` keeps each axis within plus or minus the plan-coordinate bound; for example, x
    // = 3e12 becomes the bound itself.
    setting.setTopLeft(QPointF(std::clamp(corner.x(), -m, m), std::clamp(corner.y(), -m, m)));
    const double scale = setting.scale();
    setting.setScale(std::isfinite(scale) ? std::clamp(scale, gdalimg::GdalImageSetting::scaleMin,
                                                       gdalimg::GdalImageSetting::scaleMax)
                                          : 1.0);
    const double angle = setting.angle();
    // `std::fmod` keeps the sign: 450 becomes 90 and -450 becomes -90, so the angle lies strictly
    // between -360 and 360.
    setting.setAngle(std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0);
    return setting;
}

} // namespace

BackgroundImageItem::BackgroundImageItem(const QString& caption, gdalimg::GdalImage* image,
                                         mvc::core::ModelItem* parent)
    : mvc::core::ModelItem(imageIcon(), caption, parent, OPTIONS), m_image(image)
{
    // The file name starts as the caption and is replaced when an element is loaded.
    m_filename = caption;
    // A picture that is null or already carries a placement keeps its setting untouched.
    if (m_image && !m_image->image().isNull() && !m_image->isSettingLoaded()) {
        placeByModelExtent();
    }
}

BackgroundImageItem::BackgroundImageItem(mvc::core::ModelItem* parent)
    : mvc::core::ModelItem(imageIcon(), QString(), parent, OPTIONS)
{
}

BackgroundImageItem::~BackgroundImageItem() = default;

gdalimg::GdalImage* BackgroundImageItem::image() const
{
    return m_image.get();
}

QString BackgroundImageItem::filename() const
{
    return m_filename;
}

void BackgroundImageItem::setFilenameByIndex(int index)
{
    // Index 3, for example, names the file "background3.png"; the group numbers its images from 1
    // in row order.
    setFilename("background" + std::to_string(index) + ".png");
}

bool BackgroundImageItem::isVisible() const
{
    // The cast relies on `buildView` creating a `BackgroundImageItemView` for this item.
    return static_cast<const BackgroundImageItemView*>(view())->isVisible();
}

void BackgroundImageItem::show()
{
    static_cast<BackgroundImageItemView*>(view())->show();
}

void BackgroundImageItem::toggleVisibility()
{
    static_cast<BackgroundImageItemView*>(view())->toggleVisibility();
}

QString BackgroundImageItem::itemTypeName() const
{
    return tr("background image");
}

std::array<QPointF, 4> BackgroundImageItem::corners() const
{
    if (!m_image) {
        return {};
    }
    const gdalimg::GdalImageSetting& setting = m_image->setting();
    const QPointF p = setting.topLeft();
    const double s = setting.scale();
    // Example at angle 0 with s = 2: u = (2, 0) and v = (0, -2). A 100 x 50 picture at P = (10,
    // 200) then has corners (10, 200), (210, 200), (10, 100) and (210, 100).
    const QPointF u = toPoint(vec::Vector2D(s, 0.0).rotate(setting.angle()));
    const QPointF v = toPoint(vec::Vector2D(0.0, -s).rotate(setting.angle()));
    const double w = m_image->image().width();
    const double h = m_image->image().height();
    return {p, p + w * u, p + h * v, p + w * u + h * v};
}

QRectF BackgroundImageItem::myBoundingBox() const
{
    if (!m_image) {
        return QRectF();
    }
    const std::array<QPointF, 4> c = corners();
    // For the corners in the example above, the box spans x from 10 to 210 and y from 100 to 200.
    const auto [minX, maxX] = std::minmax({c[0].x(), c[1].x(), c[2].x(), c[3].x()});
    const auto [minY, maxY] = std::minmax({c[0].y(), c[1].y(), c[2].y(), c[3].y()});
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

void BackgroundImageItem::placeByModelExtent()
{
    const mvc::core::Model* owner = model();
    const QRectF extent = owner ? owner->boundingBox() : QRectF();
    const double w = m_image->image().width();
    const double h = m_image->image().height();

    gdalimg::GdalImageSetting setting;
    setting.setAngle(0.0);
    // An extent with neither width nor height, as for no model or a single point, gives a top-left
    // of (0, h) at scale 1, so the picture covers (0, 0) to (w, h).
    if (extent.width() == 0.0 && extent.height() == 0.0) {
        setting.setTopLeft(QPointF(0.0, h));
        setting.setScale(1.0);
    } else {
        setting.setTopLeft(QPointF(extent.x(), extent.y()));
        // Points on one north-south line have no width: their height sizes the image.
        const double scale = extent.width() > 0.0 ? extent.width() / w : extent.height() / h;
        // The floor also covers an extent far smaller than the picture, whose ratio would fall
        // below what the placement dialog offers.
        setting.setScale(std::max(scale, gdalimg::GdalImageSetting::scaleMin));
    }
    m_image->setSetting(setting);
}

void BackgroundImageItem::doLoadFromProjectMainFile(const QDomElement& element)
{
    // The browser row shows the loaded file name, since an item made for loading starts with an
    // empty caption.
    m_filename.load(element);
    if (QStandardItem* row = browserItem()) {
        row->setText(m_filename);
    }
    if (!m_image) {
        m_image = std::make_unique<gdalimg::GdalImage>(QImage());
    }
    // The corner is a map coordinate: one that is no finite number refuses the project.
    for (const char* corner : {"topLeftX", "topLeftY"}) {
        // The value read here is discarded; the call is made only for its refusal of a value that
        // is no finite number, and the setting reads the attribute again below.
        guimisc::xml::XmlSupport::getFiniteDoubleAttribute(element, QLatin1String(corner));
    }
    gdalimg::GdalImageSetting setting;
    setting.load(element);
    // `bounded` keeps a crafted scale or angle from making the placement unpaintable.
    m_image->setSetting(bounded(setting));
}

void BackgroundImageItem::doSaveToProjectMainFile(QXmlStreamWriter* writer)
{
    if (m_image) {
        const QPointF corner = m_image->setting().topLeft();
        // A corner that is no finite number would be written into the project file and then
        // refused at load, so the save is refused instead.
        if (!NonFiniteSaveGuard::isFinite(corner.x(), corner.y())) {
            NonFiniteSaveGuard::refuse(caption());
        }
    }
    m_filename.save(writer);
    if (m_image) {
        m_image->setting().save(writer);
    }
}

void BackgroundImageItem::loadExternalData(const std::string& absoluteFilename)
{
    // A missing or unreadable file leaves the picture null; the placement stays.
    const QImage picture = m_stored.read(absoluteFilename);
    // Only the pixels are replaced, so a placement read earlier from the element survives.
    if (!m_image) {
        m_image = std::make_unique<gdalimg::GdalImage>(QImage());
    }
    m_image->setImage(picture);
}

void BackgroundImageItem::saveExternalData(const std::string& absoluteFilename)
{
    // With no file name there is nowhere to write, and nothing is written or removed.
    if (absoluteFilename.empty()) {
        return;
    }
    if (!m_image || m_image->image().isNull()) {
        // Nothing to keep; a file of this name belongs to an image that was here before.
        m_stored.forget();
        QFile::remove(QString::fromLocal8Bit(absoluteFilename.c_str()));
        return;
    }
    // The encoding is what a save of a large picture costs: a file that still holds these
    // pixels under this number is kept.
    if (!m_stored.holds(absoluteFilename, m_image->image())) {
        m_stored.write(absoluteFilename, m_image->image());
    }
}

mvc::core::ModelItemView* BackgroundImageItem::buildView() const
{
    return new BackgroundImageItemView(this);
}

mvc::core::ModelItemController* BackgroundImageItem::buildController() const
{
    return new BackgroundImageItemController(this);
}

} // namespace varnel
