#pragma once
// The class library's print information of one job and its process-wide user-abort flag. The job
// itself (prepare, StartDoc, per page OnPrepareDC, StartPage, OnPrint, EndPage, the abort check,
// EndDoc or AbortDoc, end) is CView::OnFilePrint.
#include <QString>

#include "platform/win32/types.h"

class CPrintDialog;

class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();  // deletes the dialog
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT page);
  void SetMaxPage(UINT page);
  UINT GetMinPage() const;
  UINT GetMaxPage() const;
  UINT GetFromPage() const;
  UINT GetToPage() const;

  CPrintDialog* m_pPD = nullptr;  // owned
  BOOL m_bDirect = FALSE;         // no dialog is shown
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  RECT m_rectDraw{};
  QString m_strPageDesc;
};

// Set by the printing window's Cancel, read by the abort check between pages.
void SetUserAbort(BOOL abort);
BOOL GetUserAbort();
