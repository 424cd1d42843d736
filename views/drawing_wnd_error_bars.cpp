// The drawing window's road to the error bar dialog: its chart menu command and a double click
// on a series's error bar.
#include "document/pw_doc.h"
#include "ui/dialogs/error_bars_dlg.h"
#include "views/drawing_wnd.h"

int CDrawingWnd::RunErrorBarsDialog(int16_t chartId, int16_t series) {
  if (!canvas_ || chartId <= 0) return IDCANCEL;
  CDlgErrorBars dialog(document_ ? document_->GetDataBridge() : nullptr, chartId, series, this);
  return int(dialog.DoModal());
}
