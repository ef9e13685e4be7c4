/*
 * Builds the soil-volume dialog and runs its calculation. The constructor lays out the region
 * choice, a two-by-two result table and the Execute and Close buttons. If the parent is a window
 * with a view, it keeps that view in m_view. selectRegion hides the dialog and installs a
 * PolygonSelectionHelper that carries this dialog on that view. execute later finds the helper
 * again through regionHelper and compares the model's base and edited TINs, either over the whole
 * surface or over the region's triangulation. The destructor and deleteMe both take the helper off
 * the view through removeRegionHelper.
 */
#include "movarin/sections/CalculateSoilVolumeDialog.h"

#include "movarin/sections/CalculateSoilVolumeDialogPolygonSelectionHelper.h"
#include "movarin/shell/EditModeMainWindowModel.h"
#include "movarin/shell/EditModeMainWindowModelRootItem.h"
#include "movarin/survey/ReadOnlyTinItem.h"
#include "movarin/survey/TinItem.h"

#include "brask/core/View.h"
#include "brask/window/WindowWithViewI.h"
#include "orlin/core/GeometryFunctions.h"
#include "orlin/core/Tin.h"
#include "orlin/util/PolygonToTin.h"
#include "orlin/util/TinModifier.h"

#include <guimisc/UserDialogs.h>
#include <guimisc/restorer/CursorChanger.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <unordered_set>

namespace varnel {

namespace {

// These are row indices of the result table. Column 0 holds the label, and column 1 holds the
// value that showVolumes writes.
enum Row { CutRow = 0, FillRow = 1 };

// Only Qt::ItemIsEnabled is set, so the item can be neither selected nor edited.
QTableWidgetItem* readOnlyItem(const QString& text, Qt::Alignment alignment)
{
    auto item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(static_cast<int>(alignment));
    return item;
}

// Vertices at distinct positions; a region needs three to enclose anything.
std::size_t distinctVertices(const tin::core::Polygon& polygon)
{
    auto hash = [](const tin::core::Point2D& p) { return tin::core::hashPoint2DI(p); };
    // Equal positions collapse in the set, so a triangle drawn with its first point repeated at
    // the end (four points) counts three.
    std::unordered_set<tin::core::Point2D, decltype(hash)> positions(
        polygon.points().begin(), polygon.points().end(), 0, hash);
    return positions.size();
}

} // namespace

CalculateSoilVolumeDialog::CalculateSoilVolumeDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CalculateSoilVolumeDialog"));
    setWindowTitle(tr("Soil Volume Calculation"));
    // For any other parent, m_view stays null: selectRegion then does nothing, and execute
    // compares two empty TINs.
    if (auto withView = qobject_cast<mvc::window::WindowWithViewI*>(parent)) {
        m_view = withView->view();
    }

    auto layout = new QVBoxLayout(this);

    auto regionBox = new QGroupBox(tr("Region"), this);
    auto regionLayout = new QGridLayout(regionBox);
    m_wholeButton = new QRadioButton(tr("Whole"), regionBox);
    // "Whole" starts checked, which is why "Select region" starts disabled until
    // applyRadioButtonState sees the other radio button clicked.
    m_wholeButton->setChecked(true);
    m_selectedRegionButton = new QRadioButton(tr("Selected region"), regionBox);
    m_selectRegionButton = new QPushButton(tr("Select region"), regionBox);
    m_selectRegionButton->setEnabled(false);
    regionLayout->addWidget(m_wholeButton, 0, 0);
    regionLayout->addWidget(m_selectedRegionButton, 1, 0);
    regionLayout->addWidget(m_selectRegionButton, 1, 1);
    // The group makes the two radio buttons exclusive, and its buttonClicked signal drives
    // applyRadioButtonState.
    auto group = new QButtonGroup(this);
    group->addButton(m_wholeButton);
    group->addButton(m_selectedRegionButton);
    layout->addWidget(regionBox);

    auto resultBox = new QGroupBox(tr("Calculation result"), this);
    auto resultLayout = new QVBoxLayout(resultBox);
    m_table = new QTableWidget(2, 2, resultBox);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setCascadingSectionResizes(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setCascadingSectionResizes(true);
    m_table->verticalHeader()->setStretchLastSection(true);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setItem(CutRow, 0, readOnlyItem(tr("Cut"), Qt::AlignLeft | Qt::AlignVCenter));
    m_table->setItem(FillRow, 0, readOnlyItem(tr("Fill"), Qt::AlignLeft | Qt::AlignVCenter));
    // The value column is filled with 0.000 before the columns and rows are sized, so the sizing
    // allows for the numbers.
    showVolumes(0.0, 0.0);
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();
    // Two rows and nothing to scroll: the table takes the height of its rows.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With AdjustToContents and a fixed vertical policy, the table keeps exactly the height of its
    // two rows.
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resultLayout->addWidget(m_table);
    layout->addWidget(resultBox);

    auto executeRow = new QHBoxLayout;
    executeRow->addStretch();
    m_executeButton = new QPushButton(tr("Execute"), this);
    executeRow->addWidget(m_executeButton);
    layout->addLayout(executeRow);

    auto buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    layout->addWidget(buttons);

    connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CalculateSoilVolumeDialog::applyRadioButtonState);
    connect(m_selectRegionButton, &QPushButton::clicked, this,
            &CalculateSoilVolumeDialog::selectRegion);
    // The button drops execute's bool result; only direct callers see it.
    connect(m_executeButton, &QPushButton::clicked, this, &CalculateSoilVolumeDialog::execute);
    connect(buttons, &QDialogButtonBox::accepted, this, &CalculateSoilVolumeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CalculateSoilVolumeDialog::reject);
}

CalculateSoilVolumeDialog::~CalculateSoilVolumeDialog()
{
    removeRegionHelper();
}

void CalculateSoilVolumeDialog::applyRadioButtonState(QAbstractButton* button)
{
    m_selectRegionButton->setEnabled(button == m_selectedRegionButton);
}

void CalculateSoilVolumeDialog::selectRegion()
{
    mvc::core::View* view = mainView();
    if (!view) {
        return;
    }
    // The dialog is hidden rather than closed, so it outlives the drawing. The helper is built
    // from this dialog so that regionHelper can recognise it as this dialog's region later.
    hide();
    SelectionHelper start(this);
    view->updateSelectionHelper(new PolygonSelectionHelper(std::move(start), view));
    // Focus moves to the view so that the drawing input goes there rather than to the hidden
    // dialog.
    view->setFocus();
    view->update();
}

bool CalculateSoilVolumeDialog::execute()
{
    // region stays null for "Whole", and that null selects the whole-surface overload below.
    const SelectionHelper* region = nullptr;
    if (m_selectedRegionButton->isChecked()) {
        region = regionHelper();
        if (!region || region->polygon().empty()) {
            guimisc::UserDialogs::warning(this, tr("Warning"), tr("No region is selected."));
            return false;
        }
    }

    // A missing TIN, a missing view or a model of another kind leaves both pointers on this empty
    // TIN, so the comparison runs against nothing instead of dereferencing null.
    const tin::core::Tin empty;
    const tin::core::Tin* base = &empty;
    const tin::core::Tin* edited = &empty;
    mvc::core::View* view = mainView();
    if (auto model = view ? dynamic_cast<EditModeMainWindowModel*>(view->model()) : nullptr) {
        if (const tin::core::Tin* tin = model->rootItem()->baseTinItem()->tin()) {
            base = tin;
        }
        if (const tin::core::Tin* tin = model->rootItem()->tinItem()->tin()) {
            edited = tin;
        }
    }

    // Only calculateDifferences sets ok. A region with fewer than three distinct vertices, or one
    // whose triangulation is empty, therefore ends in the failure message.
    bool ok = false;
    double plus = 0.0;
    double minus = 0.0;
    try {
        // The wait cursor is held for the scope of the try block, so it covers both the
        // triangulation and the comparison.
        guimisc::restorer::CursorChanger busy(this, QCursor(Qt::WaitCursor));
        using tin::util::TinModifier;
        if (!region) {
            TinModifier::calculateDifferences(*base, *edited, &ok, &plus, &minus);
        } else if (distinctVertices(region->polygon()) >= 3) {
            const tin::core::Tin regionTin = tin::util::PolygonToTin::convert(region->polygon());
            if (!regionTin.empty()) {
                TinModifier::calculateDifferences(*base, *edited, regionTin, &ok, &plus, &minus);
            }
        }
    } catch (...) {
        // Whatever the region's triangulation threw (or memory ran out), the user learns only
        // that this calculation did not work; the values shown stay.
        ok = false;
    }
    if (!ok) {
        // The error box is parented to the main view when there is one, and otherwise to the
        // dialog.
        guimisc::UserDialogs::critical(view ? static_cast<QWidget*>(view) : this, tr("Error"),
                                       tr("Calculation failed."));
        return false;
    }
    // The absolute value makes Cut non-negative whatever the sign of minus; for example, a minus
    // of -12.5 shows as 12.500.
    showVolumes(std::fabs(minus), plus);
    return true;
}

void CalculateSoilVolumeDialog::deleteMe()
{
    // The helper comes off the view first, because after deleteLater the dialog is gone once
    // control returns to the event loop.
    removeRegionHelper();
    deleteLater();
}

mvc::core::View* CalculateSoilVolumeDialog::mainView() const
{
    return m_view;
}

CalculateSoilVolumeDialog::SelectionHelper* CalculateSoilVolumeDialog::regionHelper() const
{
    // m_view is a QPointer and reads null once the view is destroyed, so no lookup touches a
    // deleted view.
    if (!m_view) {
        return nullptr;
    }
    auto helper = dynamic_cast<SelectionHelper*>(m_view->selectionHelper());
    // A helper of another type, or one drawn for another dialog, gives null, so this dialog never
    // computes with or removes another dialog's region.
    return helper && helper->dialog() == this ? helper : nullptr;
}

void CalculateSoilVolumeDialog::removeRegionHelper()
{
    if (regionHelper()) {
        m_view->updateSelectionHelper(nullptr);
        // The repaint makes the removed region disappear from the view.
        m_view->update();
    }
}

void CalculateSoilVolumeDialog::showVolumes(double cut, double fill)
{
    const Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Each call replaces the previous item in the cell. The format gives three decimals, so 2.5
    // shows as 2.500.
    m_table->setItem(CutRow, 1, readOnlyItem(QString::number(cut, 'f', 3), alignment));
    m_table->setItem(FillRow, 1, readOnlyItem(QString::number(fill, 'f', 3), alignment));
}

} // namespace varnel
