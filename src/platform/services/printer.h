#pragma once

class QPrinter;

// The current printer of the run. Its printer, paper and orientation are those last chosen in the
// printer-setup or page-setup dialog, and stay for the rest of the run. Where no printer is
// installed, Qt's printer-setup dialog offers printing to a PDF file.
QPrinter& Printer();

// The printer-setup dialog on the current printer (printer or PDF file, paper, orientation). True on
// OK, the choice then being the current printer's; cancel changes nothing.
bool ExecutePrinterSetupDialog();

// The page-setup dialog. It opens on the current printer's paper and orientation, and on OK makes
// those chosen the current printer's. The values it holds are in hundredths of a millimetre: A4 with
// 25 mm margins at first, then the paper and margins last shown. Printing uses the margins only where
// the printer has none of its own (a PDF file).
struct TPageSetupDialog {
    int PageWidth = 21000;
    int PageHeight = 29700;
    int MarginLeft = 2500;
    int MarginTop = 2500;
    int MarginRight = 2500;
    int MarginBottom = 2500;
    int MinMarginLeft = 0;
    int MinMarginTop = 0;
    int MinMarginRight = 0;
    int MinMarginBottom = 0;

    bool Execute();
};
