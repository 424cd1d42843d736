#pragma once
// The canvas size dialog until its own lands: it answers through the modal hook, else Cancel,
// and changes nothing itself.
#include "platform/mfc/dialog.h"

inline constexpr UINT kCanvasMultiplesTemplate = 366;

class CPWView;

class CCanvasMultiples : public CDialog {
 public:
  DECLARE_DYNAMIC(CCanvasMultiples)
  explicit CCanvasMultiples(CPWView* view);
  intptr_t DoModal() override;
  CPWView* GetView() const { return view_; }

 private:
  CPWView* view_;
};
