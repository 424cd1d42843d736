/*
 * Edits the chart defaults of the preferences record through member copies. OnInitDialog unpacks
 * the flag word, text style, tick block and symbol table into members, clicks and the three
 * sub-dialogs change those members and mark the page modified, and OnApply packs them back. No
 * method here writes the record before OnApply. OnApply in turn relies on OnInitDialog having run,
 * since otherwise it would store the members' zero defaults.
 */
#include "app/slide_prefs_page.h"

#include <cstring>

#include "core/core_vars.h"
#include "model/canvas.h"
#include "core/document_bridge.h"
#include "platform/mfc/dialog_template.h"
#include "platform/win32/dialogs.h"
#include "toolbox/memory.h"
#include "ui/format/obj_edit_sheet.h"

IMPLEMENT_DYNAMIC(CSlidePrefsPage, CPropertyPage)

namespace {

constexpr int kFrameId = -1;
constexpr UINT kStrObjectFormat = 943;
constexpr UINT kStrTickSettings = 4433;
// The kind of axis whose appearance page edits the tick defaults.
constexpr int32_t kTickSheetKind = 1;

QString T(const char* text) { return QString::fromUtf8(text); }

// A template already registered under this number is left as it is, so building the page again
// costs one look-up.
void RegisterTemplate() {
  if (FindDialogTemplate(kSlidePrefsTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 252;
  t.cy = 180;
  t.caption = T("グラフ");
  // The three radio buttons must stay adjacent and in this order, because DDX_Radio numbers them
  // 0, 1, 2 from the one with WS_GROUP. The WS_GROUP on the text button ends their group.
  t.items = {
      {C::Button, kFrameId, T(" 新規グラフ(&A) "), 7, 4, 238, 96, BS_GROUPBOX},
      {C::Static, kFrameId, T("シリーズの識別方法 :"), 14, 17, 100, 9, SS_LEFT},
      {C::Button, kSlideColourOnly, T("色のみ(&C)"), 20, 30, 100, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {C::Button, kSlidePatternsOnly, T("パターンのみ(&P)"), 20, 43, 100, 10, BS_AUTORADIOBUTTON},
      {C::Button, kSlideColourAndPattern, T("色とパターン(&O)"), 20, 56, 100, 10, BS_AUTORADIOBUTTON},
      {C::Button, kSlideText, T("テキスト(&T)..."), 160, 28, 76, 14, WS_GROUP | WS_TABSTOP},
      {C::Button, kSlideTicks, T("目盛(&K)..."), 160, 46, 76, 14, WS_TABSTOP},
      {C::Button, kSlideSymbols, T("記号(&B)..."), 160, 64, 76, 14, WS_TABSTOP},
      {C::Button, kSlideAutoUpdate, T("グラフの自動更新(&U)"), 7, 108, 238, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, kSlideAutoSubscript, T("添字の自動サイズ調整(&R)"), 7, 122, 238, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, kSlideLabels3D, T("立体グラフに合わせてラベルを配置(&3)"), 7, 136, 238, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
  };
  RegisterDialogTemplate(kSlidePrefsTemplate, std::move(t));
}

// The record's tick block, or null when the record is too short to hold it.
bool TickBlockFits(Handle prefs) {
  // Both the handle and the pointer behind it are tested before the size is asked for. The record
  // must reach at least 464 + kTickDefaultsSize bytes.
  return prefs && *prefs && size_t(pwml_GetHandleSize(prefs)) >= kPrefsTickBlockAt + kTickDefaultsSize;
}

}  // namespace

CSlidePrefsPage::CSlidePrefsPage() : CPropertyPage(kSlidePrefsTemplate) { RegisterTemplate(); }

// Runs in both directions: UpdateData(FALSE) shows the members, UpdateData(TRUE) reads the
// controls. The text style, ticks and symbols have no control here and travel through their
// dialogs instead.
void CSlidePrefsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, kSlideAutoUpdate, m_autoUpdate);
  DDX_Radio(dx, kSlideColourOnly, m_identification);
  DDX_Check(dx, kSlideLabels3D, m_labels3D);
  DDX_Check(dx, kSlideAutoSubscript, m_autoSubscript);
}

BOOL CSlidePrefsPage::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  uint32_t flags = 0, optionA = 0, optionB = 0;
  GetPrefsFlags(&flags, &optionA, &optionB);
  // 2.
  m_autoUpdate = (flags & kPrefsAutoUpdate) ? 1 : 0;
  // This flag and the subscript flag are stored inverted: a set bit means the box is unchecked. A
  // record with flags 0 therefore shows both boxes checked.
  m_labels3D = (flags & kPrefsLabelsIgnore3D) ? 0 : 1;
  // Colour is tested first, so it wins if both bits are set, and neither bit means colour and
  // pattern. For example 0x1000 gives 0, 0x40 gives 1 and 0 gives 2.
  m_identification = (flags & kPrefsColourOnly) ? 0 : (flags & kPrefsPatternsOnly) ? 1 : 2;
  m_autoSubscript = (flags & kPrefsFixedSubscript) ? 0 : 1;
  // 3.
  GetDefaultTextStylePrefs(&m_textStyle);
  // With a record too short for the block, m_ticks keeps its zeros.
  if (Handle prefs = GetPrefsHandle(); TickBlockFits(prefs))
    std::memcpy(m_ticks, *prefs + kPrefsTickBlockAt, kTickDefaultsSize);
  LoadDefaultSymbolTable(&m_symbols);
  // 4.
  UpdateData(FALSE);
  // The symbols button is usable only while there is a current canvas.
  if (!GetCurrentCanvas()) EnableDlgItem(kSlideSymbols, FALSE);
  return TRUE;
}

void CSlidePrefsPage::OnText() {
  // The sheet is given a blank attribute block. Only the text style is read back from it, and only
  // after OK.
  ObjectAttributes attributes{};
  CObjEditSheet sheet(&attributes, &m_textStyle, kStrObjectFormat, this, 0, 1);
  if (sheet.DoModal() != IDOK) return;
  m_textStyle = *sheet.GetTextStyle();
  SetModified(TRUE);
}

void CSlidePrefsPage::OnTicks() {
  // The sheet works on its own copy and writes it back only on OK.
  CAxisDialogPropSheet sheet(kTickSheetKind, kStrTickSettings, this, m_ticks);
  if (sheet.DoModal() != IDOK) return;
  SetModified(TRUE);
}

void CSlidePrefsPage::OnSymbols() {
  CSymbolDlg dialog(this, &m_symbols);
  // Every result but IDCANCEL counts as a change here, whereas the two sheets above ask for IDOK.
  if (dialog.DoModal() != IDCANCEL) SetModified(TRUE);
}

BOOL CSlidePrefsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kSlideText: OnText(); return TRUE;
      case kSlideTicks: OnTicks(); return TRUE;
      case kSlideSymbols: OnSymbols(); return TRUE;
      case kSlideAutoUpdate:
      case kSlideAutoSubscript:
      case kSlideLabels3D:
      case kSlideColourOnly:
      case kSlidePatternsOnly:
      case kSlideColourAndPattern:
        // Reading the controls at once keeps the members, and so GetIdentification, in step with
        // what is shown.
        UpdateData(TRUE);
        SetModified(TRUE);
        return TRUE;
      default: break;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CSlidePrefsPage::OnApply() {
  // 1.
  UpdateData(TRUE);
  uint32_t flags = 0, optionA = 0, optionB = 0;
  // The flag word is read afresh so that bits this page does not own survive. The two options are
  // fetched only to be handed back unchanged.
  GetPrefsFlags(&flags, &optionA, &optionB);
  // 2.
  flags = m_autoUpdate ? flags | kPrefsAutoUpdate : flags & ~kPrefsAutoUpdate;
  flags = m_labels3D ? flags & ~kPrefsLabelsIgnore3D : flags | kPrefsLabelsIgnore3D;
  // Both bits are cleared first so that at most one is set afterwards. Going from patterns to
  // colour, 0x20040 becomes 0x20000 and then 0x21000.
  flags &= ~(kPrefsPatternsOnly | kPrefsColourOnly);
  if (m_identification == 0) flags |= kPrefsColourOnly;
  else if (m_identification == 1) flags |= kPrefsPatternsOnly;
  flags = m_autoSubscript ? flags & ~kPrefsFixedSubscript : flags | kPrefsFixedSubscript;
  SetPrefsFlags(flags, optionA, optionB);
  // 3.
  SetDefaultTextStylePrefs(&m_textStyle);
  // The handle is fetched and measured again, as the record may differ from the one OnInitDialog
  // saw. If the block does not fit, the copy is skipped and nothing past the record's end is
  // written.
  if (Handle prefs = GetPrefsHandle(); TickBlockFits(prefs)) {
    pwml_HLock(prefs);
    std::memcpy(*prefs + kPrefsTickBlockAt, m_ticks, kTickDefaultsSize);
    pwml_HUnlock(prefs);
  }
  StoreDefaultSymbolTable(m_symbols);
  // 4.
  return CPropertyPage::OnApply();
}
