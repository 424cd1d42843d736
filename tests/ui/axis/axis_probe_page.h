/*
 * Edits on this page travel from a field through OnCommitEdit into the sheet's primary or
 * secondary request, and leave a bit in mainMask or twinMask. OnApply then adds those bits to the
 * dirt words of the two axes and clears the masks, so a second Apply flags only newer changes. The
 * constructor registers the dialog template before the base class is built with its number.
 * Committing needs the page to be in an axis sheet; without one OnCommitEdit returns FALSE and
 * OnApply flags nothing.
 */
#pragma once
// A small page of the axis sheet for tests: it follows the pages' conventions with a real value
// (the main axis's minimum), a length of the twin axis, a count checked within 1 to 100 and a
// count with a 32-bit up-down, and flags in OnApply only what its fields changed.
#include <cstring>

#include "platform/mfc/dialog_template.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_page.h"
#include "ui/axis/axis_sheet.h"

namespace pwaxistest {

class ProbePage : public CAxisPage {
 public:
  static constexpr UINT kTemplate = 64901;
  enum : int { kIdMinimum = 1001, kIdTwinLength = 1002, kIdCount = 1003, kIdWide = 1004, kIdWideSpin = 1005 };

  ProbePage() : CAxisPage(Registered()) {}

  BOOL OnInitDialog() override {
    CAxisPage::OnInitDialog();
    FillAxisSelector(false);
    CSpinButtonCtrl spin;
    spin.Attach(this, kIdWideSpin);
    spin.SetBuddy(kIdWide);
    SetSpinRange32(kIdWideSpin, 0, 100000);
    // 40000 does not fit a signed 16-bit position, so the buddy's text, set next, is the number a
    // step has to start from.
    SetSpinPos16(kIdWideSpin, 40000);
    SetDlgItemText(kIdWide, QStringLiteral("40000"));
    SetDlgItemText(kIdCount, QStringLiteral("50"));
    return TRUE;
  }
  BOOL OnApply() override {
    // The bits are added with OR, so flags already in the sheet's words are kept.
    if (CAxisDialogPropSheet* sheet = AxisSheet()) {
      *sheet->GetDirtFlags(sheet->GetPrimaryRequest()->axis) |= mainMask;
      *sheet->GetDirtFlags(sheet->GetSecondaryRequest()->axis) |= twinMask;
    }
    mainMask = twinMask = 0;
    return CAxisPage::OnApply();
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
    if (n && n->hdr.code == UDN_DELTAPOS && int(wParam) == kIdWideSpin) {
      // An up-down step is the user's change but not a typed edit, so it is reported here. A
      // result of 0 lets the step go ahead.
      SetModified(TRUE);
      *result = 0;
      return TRUE;
    }
    return CAxisPage::OnNotify(wParam, lParam, result);
  }

  uint32_t mainMask = 0, twinMask = 0;
  int commits = 0;

 protected:
  // The test is a range, so the ids of number edits must stay consecutive; kIdWideSpin, 1005, lies
  // just outside it.
  bool IsNumberEdit(int id) const override { return id >= kIdMinimum && id <= kIdWide; }
  BOOL OnCommitEdit(int id, const QString& text) override {
    ++commits;
    CAxisDialogPropSheet* sheet = AxisSheet();
    if (!sheet) return FALSE;
    switch (id) {
      case kIdMinimum: {
        // A typed minimum is no longer automatic.
        uint8_t* axis = sheet->GetPrimaryRequest()->axisRec;
        double v = text.toDouble(), was = 0;
        uint32_t flags = 0;
        std::memcpy(&was, axis + 56, 8);
        std::memcpy(&flags, axis + 32, 4);
        // Retyping the same number still counts while 0x400 is set, because the flag has to be
        // cleared. Typing 12 over a fixed 12 changes nothing.
        if (text.isEmpty() || (v == was && !(flags & 0x400))) return TRUE;
        flags &= ~0x400u;
        std::memcpy(axis + 32, &flags, 4);
        std::memcpy(axis + 56, &v, 8);
        mainMask |= 0x1;
        return TRUE;
      }
      case kIdTwinLength: {
        int32_t v = text.toInt(), was = 0;
        std::memcpy(&was, sheet->GetSecondaryRequest()->recM62, 4);
        if (text.isEmpty() || v == was) return TRUE;
        std::memcpy(sheet->GetSecondaryRequest()->recM62, &v, 4);
        twinMask |= 0x200;
        return TRUE;
      }
      case kIdCount: {
        const int v = text.toInt();
        // Text that is no number converts to 0, so it is refused as well and replaced by 1.
        if (v < 1 || v > 100) {
          RefuseValue(id, QString::number(v < 1 ? 1 : 100));
          return FALSE;
        }
        return TRUE;
      }
      default: return TRUE;
    }
  }

 private:
  static UINT Registered() {
    // Every test builds a new page in the same process, so the template is registered only the
    // first time.
    if (!FindDialogTemplate(kTemplate)) {
      DialogTemplate t;
      t.cx = 200;
      t.cy = 100;
      t.caption = QStringLiteral("Probe");
      auto edit = [](int id, int y) { return DialogItem{DialogItemClass::Edit, id, QString(), 10, y, 60, 12, WS_TABSTOP}; };
      t.items = {
          {DialogItemClass::ComboBox, kIdAxisSelector, QString(), 6, 4, 90, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
          {DialogItemClass::Button, kIdShowSecondary, QStringLiteral("2次軸の表示(&S)"), 104, 5, 90, 10,
           BS_AUTOCHECKBOX | WS_TABSTOP},
          edit(kIdMinimum, 20),
          edit(kIdTwinLength, 36),
          edit(kIdCount, 52),
          edit(kIdWide, 68),
          {DialogItemClass::UpDown, kIdWideSpin, QString(), 70, 68, 10, 12,
           UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT},
      };
      RegisterDialogTemplate(kTemplate, std::move(t));
    }
    return kTemplate;
  }
};

}  // namespace pwaxistest
