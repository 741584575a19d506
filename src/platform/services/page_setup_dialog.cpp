/*
 * Builds a page set-up dialog whose controls start from the printer's present layout and whose
 * choices reach the printer only on OK. The constructor fills the paper list, orientation buttons
 * and margin boxes, and only then connects them to updateRanges(), which keeps the margin limits
 * in step with the page. On OK, accept() gathers the controls into one layout through
 * chosenLayout() and gives it to the printer; Cancel leaves the printer as it was.
 */
#include "platform/services/page_setup_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A margin's box, placed on its side of the page, which its accessible name says.
QDoubleSpinBox* marginBox(QWidget* parent, const char* name, const QString& side, double millimetres)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(side);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" mm"));
    // Raised before the value is set: a spin box stops at 99.99 by default and would cut a margin
    // of 120 mm down to that. updateRanges() later sets the real limit.
    box->setMaximum(1000);
    box->setValue(millimetres);
    return box;
}

} // namespace

PdfPageSetupDialog::PdfPageSetupDialog(QPrinter* printer, QWidget* parent) : QDialog(parent), m_printer(printer)
{
    setWindowTitle(QStringLiteral("Mise en page"));
    const QPageLayout current = printer->pageLayout();

    auto* paperGroup = new QGroupBox(QStringLiteral("Papier"), this);
    m_paper = new QComboBox(paperGroup);
    m_paper->setObjectName(QStringLiteral("pageSizeCombo"));
    // Every size Qt knows, as its own dialog offers them for a PDF file.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        if (QPageSize::PageSizeId(id) != QPageSize::Custom)
            m_paper->addItem(QPageSize::name(QPageSize::PageSizeId(id)),
                             QVariant::fromValue(QPageSize(QPageSize::PageSizeId(id))));
    }
    int chosen = -1;
    // Matches by dimensions rather than by name or id, and stops at the first match; -1 means that
    // none was found.
    for (int i = 0; i < m_paper->count() && chosen < 0; ++i) {
        if (m_paper->itemData(i).value<QPageSize>().isEquivalentTo(current.pageSize()))
            chosen = i;
    }
    // A size outside Qt's list gets an entry of its own, so that pressing OK without touching the
    // paper keeps it.
    if (chosen < 0) {
        m_paper->addItem(current.pageSize().name(), QVariant::fromValue(current.pageSize()));
        chosen = m_paper->count() - 1;
    }
    m_paper->setCurrentIndex(chosen);
    auto* paperLayout = new QFormLayout(paperGroup);
    paperLayout->addRow(QStringLiteral("Dimensions :"), m_paper);

    auto* orientationGroup = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* portrait = new QRadioButton(QStringLiteral("Portrait"), orientationGroup);
    portrait->setObjectName(QStringLiteral("portrait"));
    auto* landscape = new QRadioButton(QStringLiteral("Paysage"), orientationGroup);
    landscape->setObjectName(QStringLiteral("landscape"));
    m_orientation = new QButtonGroup(this);
    // The button ids are the orientation values themselves, so checkedId() converts straight back
    // to an orientation.
    m_orientation->addButton(portrait, QPageLayout::Portrait);
    m_orientation->addButton(landscape, QPageLayout::Landscape);
    (current.orientation() == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
    auto* orientationLayout = new QVBoxLayout(orientationGroup);
    orientationLayout->addWidget(portrait);
    orientationLayout->addWidget(landscape);

    auto* marginGroup = new QGroupBox(QStringLiteral("Marges"), this);
    const QMarginsF margins = current.margins(QPageLayout::Millimeter);
    m_top = marginBox(marginGroup, "topMargin", QStringLiteral("Marge du haut"), margins.top());
    m_left = marginBox(marginGroup, "leftMargin", QStringLiteral("Marge de gauche"), margins.left());
    m_right = marginBox(marginGroup, "rightMargin", QStringLiteral("Marge de droite"), margins.right());
    m_bottom = marginBox(marginGroup, "bottomMargin", QStringLiteral("Marge du bas"), margins.bottom());
    auto* marginLayout = new QGridLayout(marginGroup);
    marginLayout->addWidget(m_top, 0, 1);
    marginLayout->addWidget(m_left, 1, 0);
    marginLayout->addWidget(m_right, 1, 2);
    marginLayout->addWidget(m_bottom, 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so OK runs this class's override, which writes to the printer.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperGroup);
    layout->addWidget(orientationGroup);
    layout->addWidget(marginGroup);
    layout->addWidget(buttons);

    // Called by hand once, as the selections above were made before the signals were connected; it
    // needs all four margin boxes to exist.
    updateRanges();
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PdfPageSetupDialog::updateRanges);
    connect(m_orientation, &QButtonGroup::idToggled, this, &PdfPageSetupDialog::updateRanges);
}

QPageLayout PdfPageSetupDialog::chosenLayout() const
{
    // QMarginsF takes left, top, right, bottom, not the order in which the boxes were created.
    return QPageLayout(m_paper->currentData().value<QPageSize>(), QPageLayout::Orientation(m_orientation->checkedId()),
                       QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value()),
                       QPageLayout::Millimeter);
}

void PdfPageSetupDialog::updateRanges()
{
    const QPageLayout paper(m_paper->currentData().value<QPageSize>(),
                            QPageLayout::Orientation(m_orientation->checkedId()), QMarginsF(), QPageLayout::Millimeter);
    const QMarginsF most = paper.maximumMargins();
    // Lowering a maximum also lowers a value above it, and raising it again does not bring the
    // value back: on A4, a left margin of 250 mm set in landscape becomes 210 in portrait and
    // stays 210 on return to landscape.
    m_top->setMaximum(most.top());
    m_left->setMaximum(most.left());
    m_right->setMaximum(most.right());
    m_bottom->setMaximum(most.bottom());
}

void PdfPageSetupDialog::accept()
{
    // TPageSetupDialog::Execute() reads the layout back from the printer once exec() returns, so
    // it must be set by then.
    m_printer->setPageLayout(chosenLayout());
    QDialog::accept();
}
