#pragma once
// The machine's printers as the print jobs reach them: by name, or the default one. A test puts
// a stand-in over the machine's printers whose printers each print into a PDF file of its own.
#include <QString>
#include <QStringList>

class QPrinter;

namespace pwprint {

struct PrinterStandIn {
  QStringList printers;    // the printers, the first of them the default
  QString folder;          // a printer's job goes to FOLDER/NAME.pdf
};
// Puts the stand-in over the machine's printers; null takes it away.
void SetPrinterStandIn(const PrinterStandIn* standIn);
// The PDF file a stand-in printer prints into; empty without a stand-in.
QString StandInOutputFile(const QString& printer);

// Whether a printer of that name exists.
bool PrinterExists(const QString& name);
// The default printer's name; empty when there is none.
QString DefaultPrinterName();
// Points printer at the named printer, or at the default one for an empty name; false when
// there is no such printer (printer is then left as it was).
bool SelectPrinter(QPrinter* printer, const QString& name);

}  // namespace pwprint
