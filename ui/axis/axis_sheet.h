#pragma once
// The axis editing sheet as its pages see it: the four requests, the axis kind, the units, the
// shared primary/secondary selection and the dirty flags of each axis. The pages reach it
// through these accessors only; the sheet's pages and its writing back come with the sheet.
#include <cstdint>

#include "platform/mfc/object.h"
#include "ui/dialogs/cancel_dialog.h"
#include "ui/dialogs/chart_attr_request.h"

class CPWView;

class CAxisDialogPropSheet : public CCancelDialogPropSheet {
 public:
  DECLARE_DYNAMIC(CAxisDialogPropSheet)
  CAxisDialogPropSheet();
  ~CAxisDialogPropSheet() override;

  ChartAttrRequest* GetPrimaryRequest() { return &requests_[0]; }
  ChartAttrRequest* GetSecondaryRequest() { return &requests_[1]; }
  ChartAttrRequest* GetCrossingRequest() { return &requests_[2]; }
  ChartAttrRequest* GetCrossingSecondaryRequest() { return &requests_[3]; }
  int32_t GetAxisKind() const { return axisKind_; }
  int16_t* GetUnits() { return &units_; }
  CPWView* GetView() const { return view_; }
  bool IsPrimaryAxisSelected() const { return primarySelected_; }
  void SetPrimaryAxisSelected(bool primary) { primarySelected_ = primary; }
  BOOL IsTickSettingsOnly() const { return tickSettingsOnly_; }
  // Axes 1 to 100 have a word each; any other number gets a scratch word set to 0 first.
  void GetDirtyFlags(int16_t axis, int32_t** flags);
  // One word for axes 1 to 6; the zeroed scratch word for any other.
  void GetSharedDirtyFlags(int16_t axis, int32_t** flags);

  // What the sheet's construction fills; set by whoever builds it (and by tests).
  void SetAxisKind(int32_t kind) { axisKind_ = kind; }
  void SetView(CPWView* view) { view_ = view; }
  void SetTickSettingsOnly(BOOL only) { tickSettingsOnly_ = only; }

 private:
  ChartAttrRequest requests_[4];
  int32_t axisKind_ = 1;
  int16_t units_ = 0;
  CPWView* view_ = nullptr;
  bool primarySelected_ = true;
  BOOL tickSettingsOnly_ = FALSE;
  int32_t dirty_[100] = {};
  int32_t sharedDirty_ = 0;
  int32_t scratch_ = 0;
};
