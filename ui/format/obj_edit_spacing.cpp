/*
 * Implements the spacing page of the format sheet, where line spacing is one of three presets or a
 * custom number and paragraph spacing is a number. OnInitDialog measures the height of a line in
 * the sheet's text style, builds the presets from it and picks the one that matches the present
 * spacing. The combo box, edits and arrows then change the members or controls and mark the page
 * modified. OnApply sends the values through the sheet to the canvas only if something was marked.
 * Values are whole numbers here and multiples of 256 outside.
 */
#include <cstdio>
#include <cstring>

#include <QWidget>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "text/fonts/font_manager.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"

IMPLEMENT_DYNAMIC(CObjEditSpacing, CPropertyPage)

namespace {

using P = CObjEditSpacing;

// Both edits and both spin ranges use these limits, so the arrows cannot reach a number that
// validation would refuse.
constexpr int kLeast = 0, kMost = 255;
constexpr int kBulletRecordSize = 392;
constexpr uint16_t kHasBullets = 0x4000;
constexpr UINT kOneLine = 915, kOneAndHalf = 917, kTwoLines = 919, kCustomString = 921;
constexpr UINT kOneSize = 911, kSizeRange = 913, kHintString = 923;

QString T(const char* text) { return QString::fromUtf8(text); }

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, SS_LEFT};
}

// The fallback is used when the string table has no such entry, so the combo box always gets a
// text for its items.
QString Loaded(UINT id, const char* fallback) {
  return pwresources::LoadStringResource(int32_t(id)).value_or(T(fallback));
}

}  // namespace

// UDS_SETBUDDYINT makes the arrows write their position into the edit's text, which is where
// DoDataExchange reads the number from.
void RegisterSpacingTemplate() {
  DialogTemplate t;
  t.cx = 356;
  t.cy = 130;
  t.caption = T("間隔");
  t.items = {
      Label(P::kIdSizeText, "テキストボックス内のテキストは、12ポイントです。", 8, 8, 340, 10),
      {DialogItemClass::Button, 0, T(" 行間 "), 8, 24, 340, 64, BS_GROUPBOX},
      Label(0, "行送り(&N):", 16, 42, 50),
      {DialogItemClass::ComboBox, P::kIdSpacing, QString(), 70, 40, 70, 60, CBS_DROPDOWNLIST | WS_TABSTOP},
      Label(P::kIdLineLabel, "間隔(&L):", 156, 42, 36),
      {DialogItemClass::Edit, P::kIdLine, QString(), 194, 40, 30, 12, WS_TABSTOP},
      {DialogItemClass::UpDown, P::kIdLineSpin, QString(), 224, 40, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Label(P::kIdLineUnit, "ポイント  ", 238, 42, 40),
      Label(0, "段落間隔(&P):  ", 16, 66, 52),
      {DialogItemClass::Edit, P::kIdPara, QString(), 70, 64, 30, 12, WS_TABSTOP},
      {DialogItemClass::UpDown, P::kIdParaSpin, QString(), 100, 64, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Label(626, "ポイント  ", 114, 66, 40),
      Label(P::kIdHint, "ヒント : ここでの設定は、テキストボックス内のすべてのテキストに適用されます。", 8, 100, 340, 20),
  };
  RegisterDialogTemplate(kSpacingPageId, std::move(t));
}

CObjEditSpacing::CObjEditSpacing() : CObjEditPage(kSpacingPageId) {}

void CObjEditSpacing::SetModified(BOOL changed) {
  CPropertyPage::SetModified(changed);
  m_modified = changed;
}

// Each range check directly follows the transfer of its own edit, because MFC validation reports
// on the control exchanged last. The two label texts go through here as well, so a save reads them
// back from the window.
void CObjEditSpacing::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdParaSpin, m_paraSpin);
  DDX_Control(dx, kIdLineSpin, m_lineSpin);
  DDX_Control(dx, kIdSpacing, m_spacingCombo);
  DDX_Text(dx, kIdLine, m_lineSpacing);
  DDV_MinMaxInt(dx, m_lineSpacing, kLeast, kMost);
  DDX_Text(dx, kIdPara, m_paraSpacing);
  DDV_MinMaxInt(dx, m_paraSpacing, kLeast, kMost);
  DDX_Text(dx, kIdHint, m_hint);
  DDX_Text(dx, kIdSizeText, m_sizeText);
}

// Needs the sheet and its style, both set by OnInitDialog, and returns quietly before that. Equal
// ends use the one-size string with one number; a range such as 10 to 14 uses the other string
// with both, smallest first.
void CObjEditSpacing::UpdateSizeText() {
  if (!m_sheet || !m_textStyle) return;
  int smallest = 0, largest = 0;
  // Without an answer the sheet's style keeps its size.
  if (m_sheet->GetTextSizeRange(&smallest, &largest)) m_textStyle->size = int8_t(largest);
  else smallest = largest = m_textStyle->size;
  const std::optional<QString> format = pwresources::LoadStringResource(int32_t(smallest == largest ? kOneSize : kSizeRange));
  if (!format) return;
  const QByteArray f = format->toUtf8();
  char buffer[256];
  if (smallest == largest)
    std::snprintf(buffer, sizeof buffer, f.constData(), largest);
  else
    std::snprintf(buffer, sizeof buffer, f.constData(), smallest, largest);
  m_sizeText = QString::fromUtf8(buffer);
}

// The result is the font's height plus its external leading, or the default when there is no
// style, device context or font. A font of height 16 with no leading gives 16, and 19 when the
// selection has bullets.
int CObjEditSpacing::ComputeLineHeight() {
  int height = kDefaultLineHeight;
  if (m_textStyle) {
    if (HDC dc = pwmessages::GetDC(m_hWnd)) {
      LOGFONTW lf{};
      if (GetLogFontForText(dc, m_textStyle, &lf)) {
        if (HFONT font = pwfonts::CreateFontIndirectW(&lf)) {
          const HGDIOBJ old = SelectObject(dc, font);
          TEXTMETRICW tm{};
          if (GetTextMetricsW(dc, &tm)) height = tm.tmHeight + tm.tmExternalLeading;
          // A font must not be deleted while it is selected, so the old one goes back first.
          SelectObject(dc, old);
          DeleteObject(font);
        }
      }
      pwmessages::ReleaseDC(m_hWnd, dc);
    }
  }
  if (m_sheet) {
    uint8_t bullets[kBulletRecordSize] = {};
    if (m_sheet->GetBulletInfo(bullets)) {
      uint16_t flags = 0;
      // The flags are 16 bits at byte 2 of the record; copying them out avoids reading a byte
      // buffer through a wider pointer.
      std::memcpy(&flags, bullets + 2, sizeof flags);
      if (flags & kHasBullets) height += 3;
    }
  }
  return height;
}

BOOL CObjEditSpacing::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  ShapeTemplateControls();
  m_sheet = dynamic_cast<CObjEditSheet*>(GetSheet());
  if (!m_sheet) return FALSE;
  m_textStyle = m_sheet->GetTextStyle();
  UpdateSizeText();
  // Must come before the combo box is filled, since the presets and the choice among them are
  // computed from this height.
  m_lineHeight = ComputeLineHeight();
  m_hint = Loaded(kHintString, "");
  // 2.
  int line = 0, paragraph = 0;
  if (m_sheet->GetTextSpacing(&line, &paragraph)) {
    // The canvas keeps spacing in 256ths: 3072 >> 8 shows as 12, and a fraction is dropped, so
    // 3200 shows as 12 too.
    m_lineSpacing = line >> 8;
    m_paraSpacing = paragraph >> 8;
  }
  // 3.
  const int half = int(m_lineHeight * 1.5);
  // Filled only when empty, so that a second initialisation adds no duplicates.
  if (m_spacingCombo.GetCount() == 0) {
    const struct {
      UINT string;
      const char* text;
      int data;
    } items[] = {{kOneLine, "1行", m_lineHeight},
                 {kOneAndHalf, "1.5行", half},
                 {kTwoLines, "2行", m_lineHeight * 2},
                 {kCustomString, "指定", kCustom}};
    for (const auto& item : items) {
      const int at = m_spacingCombo.AddString(Loaded(item.string, item.text));
      m_spacingCombo.SetItemData(at, uintptr_t(item.data));
    }
  }
  // The order must match the items above, as the result is used as a combo index. With a line
  // height of 15 the presets are 15, 22 (22.5 cut down) and 30; a spacing of 20 selects the custom
  // item.
  const int selected = m_lineSpacing == m_lineHeight ? 0
                       : m_lineSpacing == half       ? 1
                       : m_lineSpacing == m_lineHeight * 2 ? 2
                                                           : 3;
  m_spacingCombo.SetCurSel(selected);
  // 4.
  m_lineSpin.SetRange32(kLeast, kMost);
  m_lineSpin.SetBuddy(kIdLine);
  m_lineSpin.SetPos32(m_lineSpacing);
  m_paraSpin.SetRange32(kLeast, kMost);
  m_paraSpin.SetBuddy(kIdPara);
  m_paraSpin.SetPos32(m_paraSpacing);
  UpdateData(FALSE);
  EnableCustomSpacing(int(m_spacingCombo.GetItemData(selected)));
  // Last, so that filling the controls does not leave the page marked as changed.
  SetModified(FALSE);
  return TRUE;
}

// For a preset, the data is the spacing itself: it goes to the member, the edit and the arrows
// while the controls are disabled. Choosing custom keeps the number already shown as the starting
// point.
void CObjEditSpacing::EnableCustomSpacing(int data) {
  const BOOL custom = data == kCustom;
  for (int id : {kIdLineLabel, kIdLine, kIdLineSpin, kIdLineUnit}) EnableDlgItem(id, custom);
  if (custom) return;
  m_lineSpacing = data;
  UpdateData(FALSE);
  m_lineSpin.SetPos32(data);
}

void CObjEditSpacing::OnSpacingSelChange() {
  const int selection = m_spacingCombo.GetCurSel();
  if (selection < 0) return;
  const int data = int(m_spacingCombo.GetItemData(selection));
  // Going to custom changes no number yet, so it does not mark the page; a later edit or arrow
  // press does.
  if (data != kCustom && data != m_lineSpacing) SetModified(TRUE);
  EnableCustomSpacing(data);
}

void CObjEditSpacing::OnEditKillFocus(bool line) {
  // Taken before UpdateData, which overwrites the member with the edit's text.
  const int old = line ? m_lineSpacing : m_paraSpacing;
  if (!UpdateData(TRUE)) return;
  const int now = line ? m_lineSpacing : m_paraSpacing;
  if (now == old) return;
  SetModified(TRUE);
  (line ? m_lineSpin : m_paraSpin).SetPos32(now);
}

BOOL CObjEditSpacing::OnSetActive() {
  UpdateSizeText();
  // The label must follow the member, or the next save would read the old text back into it.
  if (IsWindowMade()) SetDlgItemText(kIdSizeText, m_sizeText);
  return CPropertyPage::OnSetActive();
}

BOOL CObjEditSpacing::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (m_sheet) {
    if (id == kIdSpacing && code == CBN_SELCHANGE) {
      OnSpacingSelChange();
      return TRUE;
    }
    if ((id == kIdLine || id == kIdPara) && code == EN_KILLFOCUS) {
      OnEditKillFocus(id == kIdLine);
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CObjEditSpacing::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  // The header is common to notifications, so its code can be tested before the rest is taken for
  // an up-down record. A zero result lets the arrow move; the new number is read from the edit in
  // OnApply.
  if ((int(wParam) == kIdLineSpin || int(wParam) == kIdParaSpin) && n && n->hdr.code == UDN_DELTAPOS && m_sheet) {
    SetModified(TRUE);
    *result = 0;
    return TRUE;
  }
  return CPropertyPage::OnNotify(wParam, lParam, result);
}

BOOL CObjEditSpacing::OnApply() {
  // Only a change made here is written: the boxes keep their own spacings otherwise.
  if (m_modified && m_sheet && UpdateData(TRUE) && !m_sheet->IsNoUndo()) {
    ObjEditCanvasCalls* canvas = m_sheet->GetCanvas();
    if (!canvas) return FALSE;
    // The members go back to 256ths, so 12 is sent as 3072. The open text editor is told only when
    // the canvas reports success.
    if (m_sheet->SetTextSpacing(m_lineSpacing * 256, m_paraSpacing * 256)) canvas->SyncInPlaceEditor(14);
    m_modified = 0;
  }
  return CPropertyPage::OnApply();
}
