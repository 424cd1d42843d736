#include "ui/axis/axis_sheet.h"

IMPLEMENT_DYNAMIC(CAxisDialogPropSheet, CCancelDialogPropSheet)

CAxisDialogPropSheet::CAxisDialogPropSheet() = default;
CAxisDialogPropSheet::~CAxisDialogPropSheet() = default;

void CAxisDialogPropSheet::GetDirtyFlags(int16_t axis, int32_t** flags) {
  if (!flags) return;
  if (axis >= 1 && axis <= 100) {
    *flags = &dirty_[axis - 1];
    return;
  }
  scratch_ = 0;
  *flags = &scratch_;
}

void CAxisDialogPropSheet::GetSharedDirtyFlags(int16_t axis, int32_t** flags) {
  if (!flags) return;
  if (axis >= 1 && axis <= 6) {
    *flags = &sharedDirty_;
    return;
  }
  scratch_ = 0;
  *flags = &scratch_;
}
