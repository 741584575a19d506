#pragma once

#include <QDialog>
#include <QPageLayout>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QPrinter;

// The page set-up of a printer that writes a PDF file (where no printer is installed, or a file was chosen
// to print to): the paper, the orientation and the margins in millimetres, which OK makes the printer's.
// Qt's own page-setup dialog works on such a printer too, but writes on standard error each time it opens
// that it "cannot be used on non-native printers", a warning meant for the dialogs of other systems. The
// controls bear the names of those of Qt's dialog.
class PdfPageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PdfPageSetupDialog(QPrinter* printer, QWidget* parent);

    void accept() override;

private:
    QPageLayout chosenLayout() const;
    // The margins' ranges for the paper and orientation chosen.
    void updateRanges();

    QPrinter* m_printer;
    QComboBox* m_paper;
    QButtonGroup* m_orientation;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_bottom;
};
