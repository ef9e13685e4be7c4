/*
 * A Qt dialog that collects the settings for a Zindral grid export: folder, river name, survey
 * date, coordinate system and zone. The zone list is rebuilt by handleCsChange from the
 * COORDINATE_SYSTEMS table whenever the system changes, so setSetting must pick the system before
 * the zone. setting() reads the widgets back as one-based numbers. accept() closes the dialog only
 * when no text field holds a control character.
 */
#include "movarin/sections/ZindralExportDialog.h"

#include <guimisc/StringSupport.h>
#include <guimisc/UserDialogs.h>
#include <guimisc/widget/DirnameEditWidget.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <utility>

namespace varnel {

namespace {

// List position = value - 1; the last number is the largest zone of the system (0: none).
struct CoordinateSystem {
    // Untranslated source text; it is translated when shown, in the dialog's context.
    const char* text;
    // Zone count offered for this system; 0 leaves the zone list empty and disabled.
    int zones;
};

// Six entries, so the values 1 to 6 map to positions 0 to 5. For example, value 5 is position 4,
// UTM north, with 60 zones.
const CoordinateSystem COORDINATE_SYSTEMS[] = {
    {QT_TRANSLATE_NOOP("ZindralExportDialog", "Latitude-Longitude CS (World Geodetic System)"), 0},
    {QT_TRANSLATE_NOOP("ZindralExportDialog", "Latitude-Longitude CS (Japan Geodetic System)"), 0},
    {QT_TRANSLATE_NOOP("ZindralExportDialog", "Japan Plane Rectangular CS (World Geodetic System)"),
     19},
    {QT_TRANSLATE_NOOP("ZindralExportDialog", "Japan Plane Rectangular CS (Japan Geodetic System)"),
     19},
    {QT_TRANSLATE_NOOP("ZindralExportDialog", "UTM (Northern Hemisphere)"), 60},
    {QT_TRANSLATE_NOOP("ZindralExportDialog", "UTM (Southern Hemisphere)"), 60},
};

/// The field, with room to its right.
QHBoxLayout* withSpacer(QWidget* field)
{
    auto row = new QHBoxLayout();
    row->addWidget(field);
    // The expanding spacer takes the row's spare width, so the combo box keeps its own size at the
    // left instead of stretching.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

} // namespace

// Every text, the list's entries too, is translated in the context "ZindralExportDialog", the
// name the translation files know the dialog by, not in the class's own ("varnel::...").
ZindralExportDialog::ZindralExportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZindralExportDialog"));
    setWindowTitle(QCoreApplication::translate("ZindralExportDialog", "Export Zindral Grid"));
    resize(440, 186);

    auto outer = new QVBoxLayout(this);
    auto grid = new QGridLayout();
    // Only the field column grows with the dialog; the labels keep their width.
    grid->setColumnStretch(1, 1);

    m_folderWidget = new guimisc::widget::DirnameEditWidget(this);
    m_folderWidget->setObjectName(QStringLiteral("folderWidget"));
    grid->addWidget(
        new QLabel(QCoreApplication::translate("ZindralExportDialog", "Export Folder:"), this), 0,
        0);
    grid->addWidget(m_folderWidget, 0, 1);

    m_riverNameEdit = new QLineEdit(this);
    m_riverNameEdit->setObjectName(QStringLiteral("riverNameEdit"));
    grid->addWidget(
        new QLabel(QCoreApplication::translate("ZindralExportDialog", "River Name:"), this), 1, 0);
    grid->addWidget(m_riverNameEdit, 1, 1);

    m_surveyDateEdit = new QLineEdit(this);
    m_surveyDateEdit->setObjectName(QStringLiteral("surveyDateEdit"));
    grid->addWidget(
        new QLabel(QCoreApplication::translate("ZindralExportDialog", "Survey Date:"), this), 2, 0);
    grid->addWidget(m_surveyDateEdit, 2, 1);

    m_coordinateSystemList = new QComboBox(this);
    m_coordinateSystemList->setObjectName(QStringLiteral("coordinateSystemList"));
    // Adding the first item makes index 0 current, but the change signal is not yet connected, so
    // handleCsChange runs explicitly at the end.
    for (const CoordinateSystem& system : COORDINATE_SYSTEMS) {
        m_coordinateSystemList->addItem(
            QCoreApplication::translate("ZindralExportDialog", system.text));
    }
    grid->addWidget(
        new QLabel(QCoreApplication::translate("ZindralExportDialog", "Coordinate System:"), this),
        3, 0);
    grid->addLayout(withSpacer(m_coordinateSystemList), 3, 1);

    m_systemNumberList = new QComboBox(this);
    m_systemNumberList->setObjectName(QStringLiteral("systemNumberList"));
    // Sizes the combo box for three characters whatever its entries, so it keeps its width when
    // the list is emptied for a latitude-longitude system.
    m_systemNumberList->setMinimumContentsLength(3);
    grid->addWidget(
        new QLabel(QCoreApplication::translate("ZindralExportDialog", "System Number:"), this), 4,
        0);
    grid->addLayout(withSpacer(m_systemNumberList), 4, 1);
    outer->addLayout(grid);

    auto buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_coordinateSystemList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZindralExportDialog::handleCsChange);
    // Fills the zone list for the initially selected system, which is the first one, so the list
    // starts empty and disabled.
    handleCsChange(m_coordinateSystemList->currentIndex());
}

ZindralExportDialog::~ZindralExportDialog() = default;

void ZindralExportDialog::setSetting(const ZindralExportSetting& setting)
{
    m_folderWidget->setDirname(setting.folderName);
    m_riverNameEdit->setText(setting.riverName);
    m_surveyDateEdit->setText(setting.surveyDate);
    const int system = setting.coordinateSystem - 1;
    // Changing the index emits currentIndexChanged, so handleCsChange refills the zone list before
    // the zone is chosen below. If the index is unchanged, the list already matches it.
    m_coordinateSystemList->setCurrentIndex(
        system >= 0 && system < m_coordinateSystemList->count() ? system : 0);
    const int number = setting.systemNumber - 1;
    // For example, system 3 with zone 25: index 24 is not below 19 entries, so the first entry "1"
    // is shown. For a latitude-longitude system the list is empty and nothing is set.
    if (m_systemNumberList->count() > 0) {
        m_systemNumberList->setCurrentIndex(
            number >= 0 && number < m_systemNumberList->count() ? number : 0);
    }
}

ZindralExportSetting ZindralExportDialog::setting() const
{
    ZindralExportSetting setting;
    setting.folderName = m_folderWidget->dirname();
    // The folder name is taken as the widget gives it; only the two line edits are trimmed.
    setting.riverName = m_riverNameEdit->text().trimmed();
    setting.surveyDate = m_surveyDateEdit->text().trimmed();
    setting.coordinateSystem = m_coordinateSystemList->currentIndex() + 1;
    // An empty zone list has current index -1, which gives 0.
    setting.systemNumber = m_systemNumberList->currentIndex() + 1;
    return setting;
}

void ZindralExportDialog::accept()
{
    const ZindralExportSetting values = setting();
    const std::pair<QString, const char*> fields[] = {
        {values.folderName,
         QT_TRANSLATE_NOOP("ZindralExportDialog", "Export Folder holds a control character.")},
        {values.riverName,
         QT_TRANSLATE_NOOP("ZindralExportDialog", "River Name holds a control character.")},
        {values.surveyDate,
         QT_TRANSLATE_NOOP("ZindralExportDialog", "Survey Date holds a control character.")},
    };
    // Fields are checked in order: folder, river, date. Only the first offending one is reported.
    for (const auto& [text, refusal] : fields) {
        if (guimisc::StringSupport::hasControlCharacter(text)) {
            guimisc::UserDialogs::warning(
                this, QCoreApplication::translate("ZindralExportDialog", "Warning"),
                QCoreApplication::translate("ZindralExportDialog", refusal));
            // Returning without QDialog::accept leaves the dialog open for correction.
            return;
        }
    }
    QDialog::accept();
}

void ZindralExportDialog::handleCsChange(int index)
{
    // Clearing first means the new entries start at "1", and adding the first one makes it
    // current.
    m_systemNumberList->clear();
    // Index -1, reported while the system list is cleared or empty, is treated as no zones rather
    // than used as an index into the table.
    const int zones = index >= 0 ? COORDINATE_SYSTEMS[index].zones : 0;
    m_systemNumberList->setEnabled(zones > 0);
    for (int zone = 1; zone <= zones; ++zone) {
        m_systemNumberList->addItem(QString::number(zone));
    }
}

} // namespace varnel
