#pragma once
// The colour editor until the colour subsystem's own dialog exists: it shows nothing and ends
// with Cancel, unless a test's modal hook answers for "CColorEditDlg".
#include "platform/win32/types.h"

class CDocument;

class CColorEditDlg {
 public:
  // kind 0, 1 or 2 picks the colour table; last is the colour index to start at (-1 none).
  CColorEditDlg(HWND parent, CDocument* doc, int kind, int last);
  // IDOK or IDCANCEL.
  int DoModal();
  int GetKind() const { return kind_; }

 private:
  HWND parent_;
  CDocument* doc_;
  int kind_;
  int last_;
};
