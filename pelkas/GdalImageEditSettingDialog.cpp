/*
 * Edits where a background image lies, either by bottom-left corner, scale and angle or by
 * bottom-left and bottom-right corners, on a copy of a GdalImageSetting. The boxes show the
 * bottom-left corner while the setting stores the top-left one, so apply() and reset() convert
 * between them through the image height. Each change to a box calls update(), which derives the
 * other method's boxes with their signals blocked. Apply writes m_setting, Reset refills the boxes
 * from m_setting, OK applies and closes, and Cancel puts back the setting last given to
 * setSetting.
 */
#include "pelkas/GdalImageEditSettingDialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace gdalimg {

namespace {

// PI turns the angle box's degrees into radians for sin and cos; COORDINATE_LIMIT bounds every
// corner box to plus or minus 1e7.
constexpr double PI = 3.141592653589793;
constexpr double COORDINATE_LIMIT = 10000000.0;
const char* const QUESTION_ICON = ":/libs/guimisc/images/iconQuestion.png";

QDoubleSpinBox* numberBox(const char* name, double minimum, double maximum, double value, QWidget* parent)
{
    // The range is set before the value, so the value is clamped into the range by the spin box.
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(4);
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return box;
}

QLabel* questionMark(const QString& tip, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap(QUESTION_ICON));
    // The tip is wrapped in an HTML body so that Qt shows it as rich text.
    label->setToolTip(QStringLiteral("<html><head/><body><p>%1</p></body></html>").arg(tip));
    return label;
}

// A group of an "X:" and a "Y:" row, labels against boxes 1 : 4.
QGroupBox* vertexGroup(const QString& title, QDoubleSpinBox* x, QDoubleSpinBox* y, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("X:"), group), 0, 0);
    grid->addWidget(x, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y:"), group), 1, 0);
    grid->addWidget(y, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 4);
    return group;
}

} // namespace

GdalImageEditSettingDialog::GdalImageEditSettingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    buildForm();
    // Connected only after buildForm, so the boxes' initial values call no update(); all six boxes
    // are connected, the disabled ones included.
    for (QDoubleSpinBox* box : {m_bottomLeftX, m_bottomLeftY, m_bottomRightX, m_bottomRightY, m_scale, m_angle}) {
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &GdalImageEditSettingDialog::update);
    }
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &GdalImageEditSettingDialog::handleButtonBoxClick);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &GdalImageEditSettingDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &GdalImageEditSettingDialog::reject);
}

GdalImageEditSettingDialog::~GdalImageEditSettingDialog() = default;

void GdalImageEditSettingDialog::buildForm()
{
    setWindowTitle(QStringLiteral("Background Image Position"));
    resize(363, 268);

    auto* method = new QGroupBox(QStringLiteral("Method of designation"), this);
    m_byScaleButton = new QRadioButton(QStringLiteral("Specify bottom-left vertex position, scale, and rotate angle"), method);
    m_byScaleButton->setObjectName(QStringLiteral("byScaleButton"));
    // Scale and angle is the starting method, which is why the bottom-right boxes below start
    // disabled.
    m_byScaleButton->setChecked(true);
    m_byCornersButton = new QRadioButton(QStringLiteral("Specify bottom-left and bottom-right vertex positions"), method);
    m_byCornersButton->setObjectName(QStringLiteral("byCornersButton"));
    auto* methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(m_byScaleButton);
    methodLayout->addWidget(m_byCornersButton);

    m_bottomLeftX = numberBox("bottomLeftX", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0, this);
    m_bottomLeftY = numberBox("bottomLeftY", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0, this);
    m_bottomRightX = numberBox("bottomRightX", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0, this);
    m_bottomRightY = numberBox("bottomRightY", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0, this);
    m_bottomRightX->setEnabled(false);
    m_bottomRightY->setEnabled(false);
    m_scale = numberBox("scale", GdalImageSetting::scaleMin, GdalImageSetting::scaleMax, 1, this);
    // The range takes both the (-180, 180] that updateScaleAndAngle derives and angles up to 360
    // typed by hand.
    m_angle = numberBox("angle", -180, 360, 0, this);

    auto* scaleAndAngle = new QGridLayout();
    scaleAndAngle->addWidget(new QLabel(QStringLiteral("Scale:"), this), 0, 0);
    scaleAndAngle->addWidget(m_scale, 0, 1);
    scaleAndAngle->addWidget(
        questionMark(QStringLiteral("Specify the distance in meters that corresponds to the width of one pixel of the image."), this),
        0, 2);
    scaleAndAngle->addWidget(new QLabel(QStringLiteral("Rotate Angle:"), this), 1, 0);
    scaleAndAngle->addWidget(m_angle, 1, 1);
    scaleAndAngle->addWidget(questionMark(QStringLiteral("Specify the angle of image bottom edge against X-axis."), this), 1, 2);

    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply | QDialogButtonBox::Reset,
        Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(method);
    layout->addWidget(vertexGroup(QStringLiteral("Bottom-left vertex"), m_bottomLeftX, m_bottomLeftY, this));
    layout->addWidget(vertexGroup(QStringLiteral("Bottom-right vertex"), m_bottomRightX, m_bottomRightY, this));
    layout->addLayout(scaleAndAngle);
    layout->addWidget(m_buttonBox);

    const std::array<QWidget*, 8> tabOrder = {m_byScaleButton, m_byCornersButton, m_bottomLeftX, m_bottomLeftY,
                                              m_bottomRightX, m_bottomRightY, m_scale, m_angle};
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    // Both radio buttons emit toggled on a switch, so each pair of boxes is enabled exactly while
    // its method is chosen.
    connect(m_byScaleButton, &QRadioButton::toggled, this, [this](bool on) {
        m_scale->setEnabled(on);
        m_angle->setEnabled(on);
    });
    connect(m_byCornersButton, &QRadioButton::toggled, this, [this](bool on) {
        m_bottomRightX->setEnabled(on);
        m_bottomRightY->setEnabled(on);
    });
}

void GdalImageEditSettingDialog::setSetting(const GdalImageSetting& setting)
{
    m_setting = setting;
    // Keeping a second copy lets reject() restore this setting after any number of Apply clicks.
    m_initialSetting = setting;
    reset();
}

void GdalImageEditSettingDialog::setWidth(int width)
{
    m_width = width;
    // Width and height enter every conversion, so the boxes are refilled from the setting at once.
    reset();
}

void GdalImageEditSettingDialog::setHeight(int height)
{
    m_height = height;
    reset();
}

// Moves the bottom-left corner up the image's left edge by its height, along (-sin a, cos a); with
// scale 2, height 100 and angle 90, bottom-left (0, 0) gives top-left (-200, 0). The angle is
// stored in degrees and every other part of m_setting is kept.
void GdalImageEditSettingDialog::apply()
{
    const double s = m_scale->value();
    const double a = m_angle->value() * PI / 180.0;
    const double down = s * m_height;
    GdalImageSetting setting = m_setting;
    setting.setTopLeft(QPointF(m_bottomLeftX->value() - down * std::sin(a), m_bottomLeftY->value() + down * std::cos(a)));
    setting.setScale(s);
    setting.setAngle(m_angle->value());
    m_setting = setting;
}

void GdalImageEditSettingDialog::reset()
{
    // Filled with every box silent, so that no box recomputes another from half-filled values
    // (the two-corner method would otherwise overwrite the scale it is restoring).
    const QSignalBlocker blockers[] = {QSignalBlocker(m_bottomLeftX), QSignalBlocker(m_bottomLeftY),
                                       QSignalBlocker(m_bottomRightX), QSignalBlocker(m_bottomRightY),
                                       QSignalBlocker(m_scale), QSignalBlocker(m_angle)};
    // The inverse of apply(), read from m_setting, which after an Apply holds the applied values
    // rather than those setSetting gave.
    const double s = m_setting.scale();
    const double a = m_setting.angle() * PI / 180.0;
    const double down = s * m_height;
    const QPointF topLeft = m_setting.topLeft();
    m_bottomLeftX->setValue(topLeft.x() + down * std::sin(a));
    m_bottomLeftY->setValue(topLeft.y() - down * std::cos(a));
    m_scale->setValue(s);
    m_angle->setValue(m_setting.angle());
    // Called in either method, so the bottom-right boxes are always derived from the restored
    // scale and angle.
    updateBottomRight();
}

void GdalImageEditSettingDialog::accept()
{
    apply();
    QDialog::accept();
}

void GdalImageEditSettingDialog::reject()
{
    // Cancel undoes earlier Apply clicks as well.
    m_setting = m_initialSetting;
    QDialog::reject();
}

void GdalImageEditSettingDialog::update()
{
    // The chosen method decides which boxes are the input and which are derived.
    if (m_byCornersButton->isChecked()) {
        updateScaleAndAngle();
    } else {
        updateBottomRight();
    }
}

void GdalImageEditSettingDialog::handleButtonBoxClick(QAbstractButton* button)
{
    switch (m_buttonBox->buttonRole(button)) {
    case QDialogButtonBox::ApplyRole:
        apply();
        break;
    case QDialogButtonBox::ResetRole:
        reset();
        break;
    default:
        break; // OK and Cancel arrive through accepted() and rejected()
    }
}

void GdalImageEditSettingDialog::updateBottomRight()
{
    // The bottom edge is the image width times the scale, along (cos a, sin a): scale 0.5, width
    // 200 and angle 0 put bottom-right 100 to the right of bottom-left.
    const double length = m_scale->value() * m_width;
    const double a = m_angle->value() * PI / 180.0;
    // Blocked so that these values do not call update() back.
    const QSignalBlocker blockX(m_bottomRightX);
    const QSignalBlocker blockY(m_bottomRightY);
    m_bottomRightX->setValue(m_bottomLeftX->value() + length * std::cos(a));
    m_bottomRightY->setValue(m_bottomLeftY->value() + length * std::sin(a));
}

void GdalImageEditSettingDialog::updateScaleAndAngle()
{
    const double dx = m_bottomRightX->value() - m_bottomLeftX->value();
    const double dy = m_bottomRightY->value() - m_bottomLeftY->value();
    double angle = 0.0;
    // A steep edge whose ratio passes 1e6 is taken as vertical; two equal corners give -90.
    if (dx == 0.0 || std::abs(dy / dx) > 1000000.0) {
        angle = dy > 0 ? 90.0 : -90.0;
    } else {
        angle = std::atan(dy / dx) * 180.0 / PI;
        // atan alone gives (-90, 90), so an edge pointing left is turned by half a turn: dx -1, dy
        // 1 gives -45 + 180 = 135, and dx -1, dy 0 gives -180.
        if (dx < 0) {
            angle += dy > 0 ? 180.0 : -180.0;
        }
    }
    // Without a width the scale is infinite and the box holds its maximum; two equal corners
    // and no width give no scale at all.
    const double scale = std::sqrt(dx * dx + dy * dy) / m_width;
    // Blocked so that setting the derived values does not run update() again.
    const QSignalBlocker blockScale(m_scale);
    const QSignalBlocker blockAngle(m_angle);
    // A NaN scale leaves the box as it was.
    if (!std::isnan(scale)) {
        m_scale->setValue(scale);
    }
    m_angle->setValue(angle);
}

} // namespace gdalimg
