#include "platform/mfc/printers.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace pwprint {
namespace {

std::optional<PrinterStandIn> gStandIn;

}  // namespace

void SetPrinterStandIn(const PrinterStandIn* standIn) {
  if (standIn) gStandIn = *standIn;
  else gStandIn.reset();
}

QString StandInOutputFile(const QString& printer) {
  if (!gStandIn) return QString();
  // With the folder "out", the printer "A" prints into "out/A.pdf".
  return QDir(gStandIn->folder).filePath(printer + QStringLiteral(".pdf"));
}

bool PrinterExists(const QString& name) {
  if (gStandIn) return gStandIn->printers.contains(name);
  return !QPrinterInfo::printerInfo(name).isNull();
}

QString DefaultPrinterName() {
  if (gStandIn) return gStandIn->printers.value(0);
  return QPrinterInfo::defaultPrinterName();
}

bool SelectPrinter(QPrinter* printer, const QString& name) {
  if (!printer) return false;
  const QString chosen = name.isEmpty() ? DefaultPrinterName() : name;
  // Checked before the first change, so a refused name leaves the printer untouched.
  if (chosen.isEmpty() || !PrinterExists(chosen)) return false;
  if (gStandIn) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(StandInOutputFile(chosen));
    return true;
  }
  printer->setOutputFormat(QPrinter::NativeFormat);
  printer->setPrinterName(chosen);
  return true;
}

}  // namespace pwprint
