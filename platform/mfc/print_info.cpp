/*
 * Holds the settings of one print job and runs the job from preparation to the end of the
 * document. CPrintInfo keeps its page limits in the record of the print dialog it owns, so the
 * dialog and the job read the same numbers. OnFilePrint takes the printer from that dialog, draws
 * the pages through the view's virtual methods and checks the user-abort flag after each finished
 * page.
 */
#include "platform/mfc/print_info.h"

#include "platform/mfc/print_dialog.h"
#include "platform/win32/dialogs.h"

namespace {
BOOL gUserAbort = FALSE;
}  // namespace

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION, nullptr)) {
  SetMinPage(1);
  // 0xFFFF is the largest page number the record's 16-bit fields hold, and stands for an open end
  // until a view sets its real last page.
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

void CPrintInfo::SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = WORD(page); }
void CPrintInfo::SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = WORD(page); }
UINT CPrintInfo::GetMinPage() const { return m_pPD->m_pd.nMinPage; }
UINT CPrintInfo::GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
UINT CPrintInfo::GetFromPage() const { return m_pPD->m_pd.nFromPage; }
UINT CPrintInfo::GetToPage() const { return m_pPD->m_pd.nToPage; }

void SetUserAbort(BOOL abort) { gUserAbort = abort; }
BOOL GetUserAbort() { return gUserAbort; }

// ---- the job ----

#include <QCoreApplication>
#include <QPrinter>

#include "platform/gdi/gdi.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/document.h"

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  if (!info || !info->m_pPD) return FALSE;
  // Without a dialog the record and the printer keep the settings they already have.
  if (info->m_bDirect || info->m_bPreview) return TRUE;
  return info->m_pPD->DoModal() == IDOK;
}

namespace {

// Between pages the user's Cancel is heard, then read.
bool ContinueAfterAbortCheck() {
  // A click on Cancel waits in the event queue while a page is drawn; without this call the flag
  // would not change during the job.
  QCoreApplication::processEvents();
  return !GetUserAbort();
}

}  // namespace

BOOL CView::OnFilePrint(BOOL direct) {
  CPrintInfo info;
  // Set before OnPreparePrinting, because DoPreparePrinting reads it to decide whether to show the
  // dialog.
  info.m_bDirect = direct;
  if (!OnPreparePrinting(&info)) return FALSE;
  QPrinter* printer = info.m_pPD ? info.m_pPD->GetPrinter() : nullptr;
  // A file has no resolution of its own: its pages are drawn at least fine enough to print.
  if (printer && printer->outputFormat() == QPrinter::PdfFormat && printer->resolution() < 300)
    printer->setResolution(300);
  const HDC hdc = pwgdi::CreatePrinterDC(printer);
  if (!hdc) return FALSE;
  CDC dc;
  dc.Attach(hdc);
  OnBeginPrinting(&dc, &info);
  if (!IsJobReady(&dc, &info)) {
    // OnEndPrinting pairs with OnBeginPrinting even when no document was started.
    OnEndPrinting(&dc, &info);
    dc.Detach();
    DeleteDC(hdc);
    return FALSE;
  }

  const QString title = GetDocument() ? GetDocument()->GetTitle() : QString();
  DOCINFOW doc;
  // The pointer leads into title, which must therefore outlive the StartDoc call.
  doc.lpszDocName = reinterpret_cast<const WCHAR*>(title.utf16());
  bool failed = StartDoc(hdc, &doc) <= 0;
  bool aborted = false;
  if (!failed) {
    OnPrintingStarted(&dc, &info);
    UINT from = info.GetFromPage(), to = info.GetToPage();
    // The asked range is cut to the allowed one: 1 to 65535 with limits 1 and 12 prints 1 to 12.
    // If nothing is left, the loop does not run and the document ends without a page.
    from = std::max(from, info.GetMinPage());
    to = std::min(to, info.GetMaxPage());
    for (info.m_nCurPage = from; info.m_nCurPage <= to && info.m_bContinuePrinting; ++info.m_nCurPage) {
      OnPrepareDC(&dc, &info);
      // OnPrepareDC may end a job of unknown length here, before the page is started; the pages
      // already printed are kept and EndDoc follows.
      if (!info.m_bContinuePrinting) break;
      OnPrintingPage(&dc, &info);
      if (StartPage(hdc) <= 0) {
        failed = true;
        break;
      }
      info.m_rectDraw = RECT{0, 0, GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
      OnPrint(&dc, &info);
      if (EndPage(hdc) <= 0 || !IsPageDone(&info)) {
        failed = true;
        break;
      }
      if (!ContinueAfterAbortCheck()) {
        aborted = true;
        break;
      }
    }
    if (failed || aborted)
      AbortDoc(hdc);
    else
      EndDoc(hdc);
    OnPrintingEnded(&dc, &info);
  }
  OnEndPrinting(&dc, &info);
  // The CDC lets go of the handle before it is deleted.
  dc.Detach();
  DeleteDC(hdc);
  return !failed && !aborted;
}
