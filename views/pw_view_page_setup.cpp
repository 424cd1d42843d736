// The view's page commands: page setup, the print job with its printing window, print preview,
// the header/footer settings and the printer page breaks.
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QWidget>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/mfc/printers.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/print_dialog.h"
#include "platform/mfc/print_info.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/muldiv.h"
#include "toolbox/pwml.h"
#include "ui/controls/pw_preview_view.h"
#include "ui/dialogs/header_footer_sheet.h"
#include "ui/dialogs/printing_dialog.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "ui/layout/layout_window.h"
#include "views/drawing_wnd.h"
#include "views/print_strategies.h"
#include "views/pw_view.h"

namespace {

// Changes a document's paper and margins, sends its pages to a printer or a file, shows them in a
// preview window and edits its header, footer and page break settings. Printing and preview share
// one path: OnPreparePrinting makes the print dialog and printStrategy_, OnBeginPrinting sets the
// output bit in the preferences, OnPrint draws a page, and OnEndPrinting drops the strategy and
// restores the bit. Once OnBeginPrinting has run, OnEndPrinting must follow, also on failure. The
// commands that change settings look the document record up again after their dialog or bridge
// call, and finish by marking the document modified.
constexpr uint32_t kLockByte0 = 0xFFu;
constexpr uint32_t kLockByte2 = 0xFF0000u;
constexpr uint32_t kShowPageBreaks = 0x40;
constexpr int16_t kPaperUser = 256;  // DMPAPER_USER
constexpr int kStrPrintData = 1777;
constexpr int kStrPrintCanvas = 1778;
constexpr int kStrNoDefaultPrinter = 3489;
constexpr int kStrSettingsDialogError = 3519;
constexpr int kStrNothingToPrint = 4466;
constexpr int kStrCannotPrintAtResolution = 3467;
constexpr int kStrOnPort = 61504;
constexpr int kStrPageText = 61507;
constexpr int kStrPrintFileExt = 61509;
constexpr int kStrPrintFileName = 61510;
constexpr int kStrPrintFileFilter = 61511;
constexpr int kStrPrintFileCaption = 61512;
constexpr int kStrToFile = 61513;
constexpr int kStrFailedToStartPrint = 61702;
constexpr int kStrCommandFailure = 61705;
constexpr int16_t kStatusNoMemory = -108;
constexpr int kDocNameChars = 31;
constexpr DWORD kPrintFileFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLESIZING;

// Null before the application object exists or while its main window is of another type, so
// callers test the result.
CMainFrame* MainFrame() {
  const CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

void Say(HWND owner, int id, UINT type = MB_OK | MB_ICONEXCLAMATION) {
  pwui::MessageBox(owner, Text(id), QString(), type);
}

bool Byte0Locked() { return GeneralCommandsLocked(); }

void EnableMainWindow(bool enable) {
  if (CMainFrame* main = MainFrame())
    if (QWidget* w = main->Window()) w->setEnabled(enable);
}

// Hands out the record only if its block is present and at least as large as DocRecord, so callers
// may use DocRecordOf on the result without checking the size again.
Handle DocRecordOfView(CPWView* view) {
  auto* doc = view ? dynamic_cast<CPWDoc*>(view->GetDocument()) : nullptr;
  Handle h = doc ? doc->GetDocRecord() : nullptr;
  return h && *h && pwml_GetHandleSize(h) >= Size(sizeof(DocRecord)) ? h : nullptr;
}

PWDocumentBridge* BridgeOfView(CPWView* view) {
  Handle doc = DocRecordOfView(view);
  return doc ? GetDocRecordBridge(doc) : nullptr;
}

}  // namespace

// ---- page setup ----

LONG PageSetupToMetric(LONG thousandths) { return MulDiv(thousandths, 2540, 1000); }

// Goes through whole pixels and rounds twice, so the result lies on the screen's pixel grid. At 96
// dpi, 1000 (10 mm) becomes 38 pixels and then 396 thousandths, where a direct conversion would
// give 394.
LONG PageSetupFromMetric(LONG hundredthsMm, int dpi) {
  return MulDiv(MulDiv(hundredthsMm, dpi, 2540), 1000, dpi);
}

// Takes the document's page into a Qt page layout, lets the dialog change it and writes the result
// back. Lengths are thousandths of an inch in the document, and hundredths of a millimetre in
// between when the user works in metric units.
void CPWView::OnFilePageSetup() {
  CMainFrame* main = MainFrame();
  CPWApp* app = GetPWApp();
  // 1.
  RECT defaultPaper{}, defaultMargins{}, defaultMinimum{};
  // The three rectangles are not used further down; the call serves as the test that a default
  // printer can be asked for its page.
  if (!main || !app || !main->QueryDefaultPrinterPage(&defaultPaper, &defaultMargins, &defaultMinimum)) return;
  if (!main->MDIGetActive()) return;
  // 2.
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  Handle record = DocRecordOfView(this);
  if (!doc || !record) return;
  RECT paper{}, margins{};
  doc->GetPaperRect(paper);
  doc->GetMarginsRect(margins);
  // The margins rectangle ends its right and bottom one point inside the printable edges; the
  // dialog takes the four margins' widths (the rectangle as it stands would offer a right margin
  // of nearly the paper's width, and OK would store it).
  constexpr LONG kOnePoint = 1000 / 72;
  // kOnePoint is 13 by integer division. On paper 8500 wide, a rectangle ending at 7487 gives 8500
  // - 7487 - 13 = 1000, a one inch right margin. The lower limit of 0 covers a rectangle that
  // reaches past the printable edge.
  margins.right = std::max<LONG>(0, paper.right - margins.right - kOnePoint);
  margins.bottom = std::max<LONG>(0, paper.bottom - margins.bottom - kOnePoint);
  const int dpiX = GetScreenDpiX(), dpiY = GetScreenDpiY();
  // 3.
  const bool inches = GetCurrentUnits() == 0;
  if (!inches) {
    for (LONG* v : {&margins.left, &margins.top, &margins.right, &margins.bottom, &paper.right, &paper.bottom})
      *v = PageSetupToMetric(*v);
  }
  const QPageLayout::Unit unit = inches ? QPageLayout::Inch : QPageLayout::Millimeter;
  // Stored units per layout unit: 1000 thousandths to the inch, or 100 hundredths to the
  // millimetre. A metric width of 21590 thus becomes 215.9 mm.
  const double scale = inches ? 1000.0 : 100.0;
  // 4.-5. The application's printer takes the document's paper, orientation and margins.
  const PageSettings settings = DocRecordOf(record)->pageSettings;
  QPrinter printer;
  printer.setPageLayout(app->m_pageLayout);
  QPageSize size;
  // A code of 0 leaves the size invalid, and so does a code Qt does not know, since QPageSize::id
  // then answers Custom. Both cases fall through to the size built from the paper rectangle.
  if (settings.paperCode != 0) size = QPageSize(QPageSize::id(int(settings.paperCode)));
  LONG upright[2] = {paper.right - paper.left, paper.bottom - paper.top};
  // The rectangle is already turned for landscape, while QPageSize wants the upright sheet and
  // QPageLayout does the turning. Landscape Letter, 11000 by 8500, is therefore passed on as 8500
  // by 11000; without the swap it would be turned twice.
  if (settings.landscape) std::swap(upright[0], upright[1]);
  if (!size.isValid() && upright[0] > 0 && upright[1] > 0)
    size = QPageSize(QSizeF(upright[0] / scale, upright[1] / scale), inches ? QPageSize::Inch : QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
  const QPageLayout asked(size.isValid() ? size : printer.pageLayout().pageSize(),
                          settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                          QMarginsF(margins.left / scale, margins.top / scale, margins.right / scale,
                                    margins.bottom / scale),
                          unit);
  printer.setPageLayout(asked);
  QPageSetupDialog dialog(&printer, GetWidget());
  // 6.
  const std::optional<int> answer = pwui::AnswerModal({QStringLiteral("CPrintDialog"), 0, &dialog});
  // An answer supplied by AnswerModal takes the place of showing the dialog.
  const int result = answer ? *answer : (dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL);
  if (result != IDOK) return;
  // 7.
  const QPageLayout chosen = printer.pageLayout();
  int code = chosen.pageSize().windowsId();
  // Stored as 0, the value that makes the next page setup build the size from the rectangle
  // instead of looking up a code.
  if (code == kPaperUser || chosen.pageSize().id() == QPageSize::Custom) code = 0;
  const bool landscape = chosen.orientation() == QPageLayout::Landscape;
  // Kept only after OK; the next page setup starts its printer from this layout.
  app->m_pageLayout = chosen;
  // 8.
  const QMarginsF m = chosen.margins(unit);
  // The full rectangle follows the orientation, so a landscape page comes out wide, as the
  // document stores it. Letter is 612 points across: 612 * 1000 / 72 = 8500, or 612 * 2540 / 72 =
  // 21590 in metric.
  const QSizeF full = chosen.fullRectPoints().size() * (inches ? 1000.0 / 72.0 : 2540.0 / 72.0);
  margins = RECT{LONG(std::lround(m.left() * scale)), LONG(std::lround(m.top() * scale)),
                 LONG(std::lround(m.right() * scale)), LONG(std::lround(m.bottom() * scale))};
  paper = RECT{0, 0, LONG(std::lround(full.width())), LONG(std::lround(full.height()))};
  // 9. Back to thousandths of an inch through whole screen pixels.
  if (!inches) {
    // Horizontal lengths use the horizontal resolution and vertical ones the vertical, as the two
    // may differ.
    for (LONG* v : {&margins.left, &margins.right, &paper.right}) *v = PageSetupFromMetric(*v, dpiX);
    for (LONG* v : {&margins.top, &margins.bottom, &paper.bottom}) *v = PageSetupFromMetric(*v, dpiY);
  }
  // 10.
  record = DocRecordOfView(this);
  // The dialog ran its own event loop, so the handle fetched before it is not relied on.
  if (!record) return;
  // From here on margins holds four widths, not the inset rectangle that GetMarginsRect filled in.
  SetPageFromPageSetup(record, paper, margins);
  // Both copies of the settings get the same paper code and orientation, so they agree after a
  // page setup.
  for (PageSettings* s : {&DocRecordOf(record)->pageSettings, &DocRecordOf(record)->pageSettings2}) {
    s->paperCode = int16_t(code);
    s->landscape = landscape ? 1 : 0;
  }
  // 11.
  const int32_t width = paper.right - paper.left - margins.left - margins.right;
  // The area between the margins: a height of 11000 with margins of 1000 at top and bottom leaves
  // 9000. Canvas windows and background get the same size.
  const int32_t height = paper.bottom - paper.top - margins.top - margins.bottom;
  for (int i = 0; i < GetListLength(); ++i)
    if (CDrawingWnd* wnd = GetCanvasWndAt(i)) wnd->SetPageSize(width, height, TRUE);
  if (CBkDrawingWnd* background = GetBackgroundWnd()) background->SetPageSize(width, height, TRUE);
  // 12.
  RefreshLayoutViews(nullptr, 0);
  RefreshLayout(TRUE);
  Invalidate(true);
  doc->SetModifiedFlag(TRUE);
}

void CPWView::OnUpdateFilePageSetup(CCmdUI* cmdUI) {
  CMainFrame* main = MainFrame();
  cmdUI->Enable(!BackgroundCommandsLocked() && !(main && main->IsTextTargetDataWindow()));
}

// ---- the print job ----

void CPWView::OnUpdateFilePrintText(CCmdUI* cmdUI) {
  // printingDialog_ exists only while a job runs, so the command cannot start a second job inside
  // the first.
  cmdUI->Enable(!Byte0Locked() && !printingDialog_);
  if (cmdUI->m_pMenu) {
    CMainFrame* main = MainFrame();
    cmdUI->SetText(Text(main && main->IsTextTargetDataWindow() ? kStrPrintData : kStrPrintCanvas));
  }
}

// Runs a whole job and returns TRUE if no page failed. Until OnBeginPrinting has run, an early
// exit after the preparation only drops printStrategy_; after it, the exit must go through
// OnEndPrinting, and once the printing window is up through endJob.
BOOL CPWView::RunPrintJob(BOOL direct) {
  printStatus_ = 0;
  CPWApp* app = GetPWApp();
  // 1.
  CPrintInfo info;
  QString printToName;
  if (direct) {
    if (app && app->m_cmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo) {
      printToName = app->m_cmdInfo.m_strPrinterName;
      // Checked before any dialog or strategy is made, so this exit has nothing to release.
      if (!pwprint::PrinterExists(printToName)) {
        Say(m_hWnd, kStrFailedToStartPrint);
        return FALSE;
      }
    }
    info.m_bDirect = TRUE;
  }
  // 2.
  if (!OnPreparePrinting(&info) || !info.m_pPD || !info.m_pPD->GetPrinter()) {
    printStrategy_.reset();
    return FALSE;
  }
  QPrinter* printer = info.m_pPD->GetPrinter();
  // A direct job goes to the named printer, else to the default one; without one it cannot start.
  if (direct && !pwprint::SelectPrinter(printer, printToName)) {
    printStrategy_.reset();
    Say(m_hWnd, kStrFailedToStartPrint);
    return FALSE;
  }
  // 3.
  QString output;
  // The system's print dialog names the file of a file printer itself; asked only without one.
  if (info.m_pPD->PrintToFile() && printer->outputFileName().isEmpty()) {
    CFileDialog file(FALSE, Text(kStrPrintFileExt), Text(kStrPrintFileName), kPrintFileFlags,
                     ParseFilterString(Text(kStrPrintFileFilter)));
    file.m_title = Text(kStrPrintFileCaption);
    // Cancelling is the user's choice, so the job ends without a message.
    if (file.DoModal() != IDOK) {
      printStrategy_.reset();
      return FALSE;
    }
    output = file.GetPathName();
    printer->setOutputFileName(output);
  }
  // Raises a coarse PDF to 300 dpi and leaves a finer one alone. It comes before the device
  // context is made, from which the page's pixel size is read later.
  if (printer->outputFormat() == QPrinter::PdfFormat && printer->resolution() < 300) printer->setResolution(300);
  // 4.
  QString name = GetDocument() ? GetDocument()->GetTitle() : QString();
  if (name.isEmpty())
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
      if (QWidget* w = frame->GetSubWindow()) name = w->windowTitle();
  name = name.left(kDocNameChars);
  if (output.isEmpty()) output = printer->outputFileName();
  const QString destination = output.isEmpty()
                                  ? Text(kStrOnPort).arg(printer->printerName())
                                  : Text(kStrToFile).arg(QFileInfo(output).fileName());
  DOCINFOW doc;
  // Points into name's own buffer, as lpszOutput does into output. Both strings must stay alive
  // and unchanged until StartDoc has read them.
  doc.lpszDocName = reinterpret_cast<const WCHAR*>(name.utf16());
  doc.lpszOutput = output.isEmpty() ? nullptr : reinterpret_cast<const WCHAR*>(output.utf16());
  lastJobName_ = name;
  // 5.
  const HDC hdc = pwgdi::CreatePrinterDC(printer);
  if (!hdc) {
    printStrategy_.reset();
    return FALSE;
  }
  CDC dc;
  dc.Attach(hdc);
  // Detached first because a CDC deletes the context it still holds; otherwise hdc would be
  // deleted twice.
  const auto detach = [&] {
    dc.Detach();
    DeleteDC(hdc);
  };
  // A strategy that has already told the user why ends the job with the user exception.
  try {
    OnBeginPrinting(&dc, &info);
  } catch (const CUserException&) {
    // OnBeginPrinting sets the preferences bit before it calls the strategy, so the bit has to be
    // restored even though the strategy threw.
    OnEndPrinting(&dc, &info);
    detach();
    return FALSE;
  }
  // 6.
  if (!printStrategy_ || !printStrategy_->IsReadyToPrint()) {
    OnEndPrinting(&dc, &info);
    detach();
    Say(m_hWnd, kStrNothingToPrint);
    return FALSE;
  }
  // 7.
  SetUserAbort(FALSE);
  // Every exit below has to enable the main window again, which endJob does; the exits above never
  // disabled it.
  EnableMainWindow(false);
  CMainFrame* main = MainFrame();
  printingDialog_ = std::make_unique<CPWPrintingDialog>(main ? static_cast<CWnd*>(main) : static_cast<CWnd*>(this));
  printingDialog_->SetDlgItemText(kPrintingDocName, name);
  printingDialog_->SetDlgItemText(kPrintingPrinterName, printer->printerName());
  printingDialog_->SetDlgItemText(kPrintingPortName, destination);
  if (QDialog* w = printingDialog_->GetDialogWidget()) w->setWindowModality(Qt::ApplicationModal);
  printingDialog_->Show();
  // The main window was disabled just before and may be this dialog's parent, so the dialog is
  // enabled explicitly to take clicks.
  if (QDialog* w = printingDialog_->GetDialogWidget()) w->setEnabled(true);
  // Lets the window draw itself before the pages keep the event loop busy; user input stays
  // queued.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  const auto endJob = [&] {
    // Comes before the printing window is destroyed, so that the main window can take the
    // activation back. The context goes last, because OnEndPrinting still receives it.
    EnableMainWindow(true);
    OnEndPrinting(&dc, &info);
    printingDialog_.reset();
    detach();
  };
  // 8.
  if (StartDoc(hdc, &doc) <= 0) {
    // No document was opened, so there is nothing to abort or end.
    endJob();
    Say(m_hWnd, kStrFailedToStartPrint);
    return FALSE;
  }
  // 9.
  const UINT minPage = info.GetMinPage(), maxPage = info.GetMaxPage();
  // Both ends are held to the allowed pages; clamp requires that minPage is not above maxPage.
  const UINT from = std::clamp(info.GetFromPage(), minPage, maxPage);
  const UINT to = std::clamp(info.GetToPage(), minPage, maxPage);
  // A range given backwards prints backwards: from 5 to 2 gives step -1 and end 1, so pages 5, 4,
  // 3 and 2 are printed.
  const int step = to >= from ? 1 : -1;
  // The first page number not printed. A last page of 0xFFFF stands for an open end and is not
  // stepped past; such a job normally stops when OnPrepareDC clears m_bContinuePrinting.
  const UINT end = to == 0xFFFF ? 0xFFFF : UINT(int(to) + step);
  const QString pageFormat = Text(kStrPageText);
  // 10.
  bool error = false;
  printedPages_.clear();
  for (info.m_nCurPage = from; info.m_nCurPage != end; info.m_nCurPage = UINT(int(info.m_nCurPage) + step)) {
    // Called before StartPage so that the view can end the job without opening an empty page. That
    // exit is no error, and the document is closed normally.
    OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) break;
    if (printingDialog_) {
      QString text = pageFormat;
      text.replace(QStringLiteral("%u"), QString::number(info.m_nCurPage));
      printingDialog_->SetDlgItemText(kPrintingPageText, text);
    }
    info.m_rectDraw = RECT{0, 0, GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
    if (StartPage(hdc) <= 0) {
      error = true;
      break;
    }
    // Called a second time because StartPage may reset the context's attributes, such as its
    // mapping mode, that the first call set up.
    OnPrepareDC(&dc, &info);
    OnPrint(&dc, &info);
    // Noted before EndPage is tried, so a page that fails there is still in the list.
    printedPages_.push_back(int(info.m_nCurPage));
    // EndPage runs first in any case, so the page is closed before the abort flag and the status
    // from OnPrint are looked at. A cancel by the user counts as an error here: the job is aborted
    // and FALSE returned, with no message.
    if (EndPage(hdc) <= 0 || !PrintAbortProc(hdc, 0) || printStatus_ != 0) {
      error = true;
      break;
    }
  }
  // 11.
  if (error)
    AbortDoc(hdc);
  else
    EndDoc(hdc);
  // Follows EndDoc or AbortDoc because it deletes the context they need.
  endJob();
  // 12.
  if (printStatus_ == kStatusNoMemory) Say(m_hWnd, kStrCannotPrintAtResolution);
  return !error;
}

// ---- print preview ----

void CPWView::OnFilePrintPreview() {
  CMainFrame* main = MainFrame();
  // 1.
  RECT paper{}, margins{}, minimum{};
  // Only the answer matters: the rectangles are not read, and no default printer means no preview.
  const bool printer = main && main->QueryDefaultPrinterPage(&paper, &margins, &minimum);
  if (!printer) {
    // 3.
    Say(main ? main->m_hWnd : m_hWnd, kStrNoDefaultPrinter, MB_OK | MB_ICONWARNING);
    return;
  }
  // 2.
  if (!DoPrintPreview()) Say(m_hWnd, kStrCommandFailure);
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd())
    if (CPWCanvas* canvas = wnd->GetCanvas()) canvas->MakeCurrent(0);
}

// Opens the preview and returns at once with TRUE; the window then lives on its own until
// ClosePreview. A preview still open is closed first, as there is one preview_ and one
// previewPrinter_.
BOOL CPWView::DoPrintPreview() {
  ClosePreview();
  if (!GetDocument() || !DocRecordOfView(this)) return FALSE;
  previewPrinter_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
  // The preview's paper is the one a print would take.
  {
    CPrintInfo probe;
    probe.m_bPreview = TRUE;
    printStrategy_.reset();
    if (!OnPreparePrinting(&probe) || !probe.m_pPD || !probe.m_pPD->GetPrinter()) {
      printStrategy_.reset();
      previewPrinter_.reset();
      return FALSE;
    }
    // Copied while probe exists, since the printer belongs to its print dialog. The strategy made
    // along the way is dropped, because PaintPreview prepares its own each time.
    previewPrinter_->setPageLayout(probe.m_pPD->GetPrinter()->pageLayout());
    printStrategy_.reset();
  }
  CMainFrame* main = MainFrame();
  QWidget* parent = main ? static_cast<QWidget*>(main->Window()) : GetWidget();
  // The window holds a plain pointer to previewPrinter_ and callbacks that use this view, so both
  // must outlast it.
  preview_ = new CPWPreviewView(
      previewPrinter_.get(), [this](QPrinter* p) { PaintPreview(p); },
      [this](UINT id) {
        if (id == kPreviewClose) {
          ClosePreview();
        } else if (id == kPreviewPrint) {
          // The preview is gone before the job starts; OnFilePrint prepares its own dialog and
          // strategy. The settings command needs no such call, as OnHeaderFooter closes the
          // preview itself.
          ClosePreview();
          OnFilePrint();
        } else if (id == kPreviewSettings) {
          OnHeaderFooter();
        }
      },
      parent);
  preview_->setAttribute(Qt::WA_DeleteOnClose);
  // Each dimension is raised separately: a parent of 500 by 900 gives 640 by 900.
  if (parent) preview_->resize(parent->size().expandedTo(QSize(640, 480)));
  preview_->show();
  preview_->GetPreviewWidget()->updatePreview();
  return TRUE;
}

// In inches and with the orientation applied, so landscape Letter gives 11 by 8.5; an invalid size
// when no preview is open.
QSizeF CPWView::GetPreviewPageSize() const {
  if (!preview_ || !previewPrinter_) return QSizeF();
  return previewPrinter_->pageLayout().fullRect(QPageLayout::Inch).size();
}

// Draws all pages afresh whenever the preview asks for them, with the same view methods as a real
// job but no printing window and no error messages.
void CPWView::PaintPreview(QPrinter* printer) {
  if (!printer) return;
  CPrintInfo info;
  info.m_bPreview = TRUE;
  if (!OnPreparePrinting(&info)) return;
  const HDC hdc = pwgdi::CreatePrinterDC(printer);
  if (!hdc) {
    printStrategy_.reset();
    return;
  }
  CDC dc;
  dc.Attach(hdc);
  try {
    OnBeginPrinting(&dc, &info);
  } catch (const CUserException&) {
    OnEndPrinting(&dc, &info);
    dc.Detach();
    DeleteDC(hdc);
    return;
  }
  DOCINFOW doc;
  const QString name = GetDocument() ? GetDocument()->GetTitle().left(kDocNameChars) : QString();
  doc.lpszDocName = reinterpret_cast<const WCHAR*>(name.utf16());
  if (printStrategy_ && printStrategy_->IsReadyToPrint() && StartDoc(hdc, &doc) > 0) {
    const UINT last = std::min(info.GetMaxPage(), info.GetToPage());
    // Starts at page 1 at the earliest and only counts upwards, so a range whose end lies before
    // its start draws nothing.
    for (info.m_nCurPage = std::max(1u, info.GetFromPage()); info.m_nCurPage <= last; ++info.m_nCurPage) {
      if (StartPage(hdc) <= 0) break;
      info.m_rectDraw = RECT{0, 0, GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
      OnPrepareDC(&dc, &info);
      OnPrint(&dc, &info);
      if (EndPage(hdc) <= 0) break;
    }
    // Also reached after a page failed; the preview closes its document normally instead of
    // aborting it.
    EndDoc(hdc);
  }
  // Needed even when the strategy had nothing to print, because OnBeginPrinting has already set
  // the preferences bit.
  OnEndPrinting(&dc, &info);
  dc.Detach();
  DeleteDC(hdc);
}

void CPWView::ClosePreview() {
  if (preview_) {
    CPWPreviewView* view = preview_;
    // Cleared before close(), so that a ClosePreview called during the closing finds no window to
    // delete a second time.
    preview_ = nullptr;
    view->close();
    delete view;
  }
  // Released after the window, which draws through this printer.
  previewPrinter_.reset();
}

void CPWView::OnPreviewClose() { ClosePreview(); }

// ---- header and footer ----

void CPWView::OnHeaderFooter() {
  // 1.
  if (CMainFrame* main = MainFrame())
    pwmessages::SendMessage(main->m_hWnd, WM_COMMAND, WPARAM(kPreviewClose | (1u << 16)), 0);
  // Covers the case that there is no main frame, or that the command sent to it left the preview
  // open; with no preview it does no harm.
  ClosePreview();
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  Handle record = DocRecordOfView(this);
  if (!doc || !record) return;
  try {
    // 2.
    RECT paper{};
    doc->GetPaperRect(paper);
    const int width = HeaderFooterPageUnits(paper.right - paper.left);
    const int height = HeaderFooterPageUnits(paper.bottom - paper.top);
    // 3.
    Handle hf = pwbytes::FromSlot<char*>(DocRecordOf(record)->docInfo);
    // DoModal may run for long, so the record is looked up again after it, before the switch is
    // written.
    CHeaderFooterPropSheet sheet(hf, doc->GetTitle(), doc->GetPathName(), width, height,
                                 Text(kStrHeaderFooterCaption), GetWidget());
    sheet.RemoveApplyButton();
    sheet.SetView(this);
    sheet.SetPrintHeaderFooter((uint8_t((*record)[kDocHFSwitchByte]) & kDocHFSwitch) != 0);
    if (sheet.DoModal() != IDOK) return;
    // 4.
    record = DocRecordOfView(this);
    if (!record) return;
    uint8_t& sw = reinterpret_cast<uint8_t&>((*record)[kDocHFSwitchByte]);
    // Changes only the header and footer bit; the byte's other bits keep their values.
    sw = sheet.GetPrintHeaderFooter() ? (sw | kDocHFSwitch) : (sw & ~kDocHFSwitch);
    // The header height is computed with the new switch before the window is laid out again.
    if (PWDocumentBridge* bridge = BridgeOfView(this)) bridge->ComputeHeaderHeight();
    doc->SetModifiedFlag(TRUE);
    RECT client{};
    pwmessages::GetClientRect(m_hWnd, &client);
    // The window's size has not changed; passing the current one to OnSize makes the view lay
    // itself out for the new header height.
    OnSize(UINT(GetFrameSizeType()), client.right - client.left, client.bottom - client.top);
    RefreshLayoutViews(nullptr, 0);
  } catch (const CException& e) {
    // 5.
    pwui::MessageBox(m_hWnd, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONEXCLAMATION);
  } catch (...) {
    Say(m_hWnd, kStrSettingsDialogError);
    // An exception of an unexpected type is reported and then passed on, whereas a CException ends
    // here with its own text.
    throw;
  }
}

// Divides before multiplying, so only whole inches count: 8500 thousandths give 8 inches' worth of
// units.
int HeaderFooterPageUnits(LONG thousandths) { return int(thousandths / 1000) * kHeaderFooterUnitsPerInch; }

void CPWView::OnUpdateHeaderFooter(CCmdUI* cmdUI) { cmdUI->Enable(!Byte0Locked()); }

void CPWView::OnTogglePageBreaks() {
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  Handle record = DocRecordOfView(this);
  if (!doc || !record) return;
  if (PWDocumentBridge* bridge = BridgeOfView(this)) bridge->ComputeHeaderHeight();
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd())
    if (CPWCanvas* canvas = wnd->GetCanvas()) canvas->MakeCurrent(0);
  // Looked up again, as the bridge and the canvas have been called since the first check.
  record = DocRecordOfView(this);
  if (!record) return;
  // Flips the one bit and keeps the others: flags of 0x41 become 0x01, and 0x41 again the next
  // time. The flag is part of the document, hence the modified mark.
  SetDocFlags(record, GetDocFlags(record) ^ kShowPageBreaks);
  Invalidate(true);
  doc->SetModifiedFlag(TRUE);
}

void CPWView::OnUpdateTogglePageBreaks(CCmdUI* cmdUI) {
  Handle record = DocRecordOfView(this);
  cmdUI->Enable(!Byte0Locked() && record != nullptr);
  // Without a record the command is both disabled and unchecked.
  cmdUI->SetCheck(record && (GetDocFlags(record) & kShowPageBreaks) ? 1 : 0);
}
