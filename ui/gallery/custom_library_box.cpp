/*
 * Wraps the check combo box in free functions, so callers manage with the forward-declared class;
 * the pointer conversions sit here because they need its full definition.
 */
#include "ui/gallery/custom_library_box.h"

#include "ui/controls/check_combo.h"

namespace pwgallery {

CCheckCombo* MakeCustomLibraryBox(QWidget* parent, const QRect& at, UINT id) {
  auto* box = new CCheckCombo(parent);
  // A RECT's right edge is one past the last pixel, while QRect::right() is left + width - 1: left
  // 10 and width 100 must give 110, not 109.
  box->Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
              RECT{at.left(), at.top(), at.left() + at.width(), at.top() + at.height()}, parent, id);
  return box;
}

// Null when the widget is of another kind.
CCheckCombo* CustomLibraryBoxOf(QWidget* widget) { return dynamic_cast<CCheckCombo*>(widget); }
QWidget* BoxWidget(CCheckCombo* box) { return box; }
QComboBox* BoxCombo(CCheckCombo* box) { return box; }
bool IsEntryChecked(const CCheckCombo* box, int entry) { return box && box->GetCheck(entry) != 0; }
void ToggleEntryCheck(CCheckCombo* box, int entry) {
  if (box) box->ToggleCheck(entry);
}
void SetClosedText(CCheckCombo* box, const QString& text) {
  if (box) box->SetEditText(text);
}
void SetToggleOwner(CCheckCombo* box, HWND owner) {
  if (box) box->SetOwnerWindow(owner);
}
UINT ToggleMessage() { return PWM_CHECKCOMBOTOGGLED; }

}  // namespace pwgallery
