/*
 * Edits the legends of a chart window on local copies of its legend style and overlay settings,
 * which Apply and OK write back. OnInitDialog reads the copies and derives from the chart type a
 * kind, which decides what the two control groups show and which list entry stands for which
 * legend. The check box and the list change the copies at once, a size field when it loses the
 * focus; the reversals wait in their members until OnLegendApply collects them with the spins.
 * Cancelling also undoes the steps applied while the dialog was open.
 */
#include "ui/dialogs/legend_dlg.h"

#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/user_guide.h"
#include "model/canvas.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/wtoi.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CLegendDlg, CCancelDialog)

namespace {

using L = CLegendDlg;

// Bits of baseFlags and overlayFlags. The first two are mirrored in fields of their own (see
// ShowBase and OnLegendApply); the third is only read, in ApplyEnableRule.
constexpr int32_t kHidden = 0x2000, kReversed = 0x400000, kScaleWidth = 0x1000;
constexpr int kLeastSize = 1, kMostSize = 127, kLeastSpacing = -40, kMostSpacing = 40;
// The Win32 codes EN_CHANGE and EN_KILLFOCUS, as they arrive in the high word of wParam.
constexpr WORD kEditChange = 0x0300, kEditKillFocus = 0x0200;

QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

bool In(int32_t type, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (t == type) return true;
  return false;
}

// Registers the dialog's layout once; later dialogs find it by its id and return at once.
void RegisterTemplate() {
  if (FindDialogTemplate(kLegendTemplate)) return;
  using C = DialogItemClass;
  // UDS_AUTOBUDDY pairs a spin with the control just before it, so each spin follows its edit in
  // the list below. UDS_SETBUDDYINT makes the spin write its position into that edit.
  const DWORD spin = UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  // ES_NUMBER keeps a minus sign from being typed, which suits sizes from 1 up. The spacing edits
  // go without this style because their range starts at -40.
  const DWORD edit = WS_TABSTOP | ES_NUMBER;
  DialogTemplate t;
  t.cx = 250;
  t.cy = 146;
  t.caption = QStringLiteral("凡例");
  t.items = {
      {C::Button, L::kIdShow, QStringLiteral("表示(&S):"), 7, 8, 50, 10, BS_AUTO3STATE | WS_TABSTOP},
      {C::ComboBox, L::kIdList, QString(), 60, 6, 183, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Button, L::kIdFirstGroup, QStringLiteral(" 基本グラフ "), 7, 24, 116, 96, BS_GROUPBOX},
      {C::Button, L::kIdFirstReverse, QStringLiteral("逆順(&R)"), 14, 36, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Static, L::kIdFirstSize, QStringLiteral("大きさ :"), 14, 52, 50, 8, SS_LEFT},
      {C::Static, L::kIdFirstWidthText, QStringLiteral("幅(&W):"), 20, 65, 36, 8, SS_LEFT},
      {C::Edit, L::kIdFirstWidth, QString(), 60, 63, 34, 12, edit},
      {C::UpDown, L::kIdFirstWidthSpin, QString(), 94, 63, 10, 12, spin},
      {C::Static, L::kIdFirstHeightText, QStringLiteral("高さ(&H):"), 20, 81, 36, 8, SS_LEFT},
      {C::Edit, L::kIdFirstHeight, QString(), 60, 79, 34, 12, edit},
      {C::UpDown, L::kIdFirstHeightSpin, QString(), 94, 79, 10, 12, spin},
      {C::Static, L::kIdFirstSpacingText, QStringLiteral("スペースを調整:"), 14, 101, 58, 8, SS_LEFT},
      {C::Edit, L::kIdFirstSpacing, QString(), 74, 99, 30, 12, WS_TABSTOP},
      {C::UpDown, L::kIdFirstSpacingSpin, QString(), 104, 99, 10, 12, spin},
      {C::Button, L::kIdSecondGroup, QStringLiteral(" オーバーレイグラフ "), 127, 24, 116, 96, BS_GROUPBOX},
      {C::Button, L::kIdSecondReverse, QStringLiteral("逆順(&V)"), 134, 36, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Static, L::kIdSecondSize, QStringLiteral("大きさ :"), 134, 52, 50, 8, SS_LEFT},
      {C::Static, L::kIdSecondWidthText, QStringLiteral("幅(&D):"), 140, 65, 36, 8, SS_LEFT},
      {C::Edit, L::kIdSecondWidth, QString(), 180, 63, 34, 12, edit},
      {C::UpDown, L::kIdSecondWidthSpin, QString(), 214, 63, 10, 12, spin},
      {C::Static, L::kIdSecondHeightText, QStringLiteral("高さ(&E):"), 140, 81, 36, 8, SS_LEFT},
      {C::Edit, L::kIdSecondHeight, QString(), 180, 79, 34, 12, edit},
      {C::UpDown, L::kIdSecondHeightSpin, QString(), 214, 79, 10, 12, spin},
      {C::Static, L::kIdSecondSpacingText, QStringLiteral("スペースを調整:"), 134, 101, 58, 8, SS_LEFT},
      {C::Edit, L::kIdSecondSpacing, QString(), 194, 99, 30, 12, WS_TABSTOP},
      {C::UpDown, L::kIdSecondSpacingSpin, QString(), 224, 99, 10, 12, spin},
      {C::Button, L::kIdOK, QStringLiteral("OK"), 7, 126, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, L::kIdCancel, QStringLiteral("キャンセル"), 67, 126, 54, 14, WS_TABSTOP},
      {C::Button, L::kIdApply, QStringLiteral("適用(&A)"), 127, 126, 54, 14, WS_TABSTOP},
      {C::Button, L::kIdHelpButton, QStringLiteral("ヘルプ"), 187, 126, 54, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kLegendTemplate, std::move(t));
}

// An edit, its spin and its range.
struct SizeEdit {
  // The control ids of the pair; OnSizeKillFocus picks the m_legend field by the spin's id.
  int edit, spin;
  bool second;  // of the second group
  // Both bounds are inclusive.
  int lower, upper;
};
// OnCommand, OnNotify and OnSizeKillFocus find their edits and spins here, so a new size field
// needs a row. The ranges have to agree with those OnInitDialog gives to SetSpin. OnSizeKillFocus
// treats a spin that is neither a width nor a height as a spacing.
constexpr SizeEdit kSizeEdits[] = {
    {L::kIdFirstWidth, L::kIdFirstWidthSpin, false, kLeastSize, kMostSize},
    {L::kIdFirstHeight, L::kIdFirstHeightSpin, false, kLeastSize, kMostSize},
    {L::kIdFirstSpacing, L::kIdFirstSpacingSpin, false, kLeastSpacing, kMostSpacing},
    {L::kIdSecondWidth, L::kIdSecondWidthSpin, true, kLeastSize, kMostSize},
    {L::kIdSecondHeight, L::kIdSecondHeightSpin, true, kLeastSize, kMostSize},
    {L::kIdSecondSpacing, L::kIdSecondSpacingSpin, true, kLeastSpacing, kMostSpacing},
};

const SizeEdit* SizeEditOf(int id) {
  for (const SizeEdit& e : kSizeEdits)
    if (e.edit == id) return &e;
  return nullptr;
}

}  // namespace

// The base is given just the template's id; the body registers the template itself, before the
// window is created from it.
CLegendDlg::CLegendDlg(CWnd* view, PWDrawingWindow* window) : CCancelDialog(kLegendTemplate, view), window_(window) {
  RegisterTemplate();
}

// Sorts chart types by how their list entries and groups map to the two legends. Type 44 is
// kScaleSecond only when two legends are possible and kPlain otherwise, so twoLegends_ has to be
// known before this is called.
CLegendDlg::Kind CLegendDlg::KindOf(int32_t type, bool twoLegendsPossible) {
  if (In(type, {8, 12, 29, 32, 35, 36})) return Kind::kScaleOnly;
  if (In(type, {75, 76})) return Kind::kScaleFirst;
  if (In(type, {39, 63, 64, 65, 66}) || (type == 44 && twoLegendsPossible)) return Kind::kScaleSecond;
  return Kind::kPlain;
}

void CLegendDlg::DoDataExchange(CDataExchange* dx) {
  CCancelDialog::DoDataExchange(dx);
  DDX_Check(dx, kIdFirstReverse, m_bFirstReverse);
  DDX_Check(dx, kIdSecondReverse, m_bSecondReverse);
  // Takes three values: 0 cleared, 1 set and 2 indeterminate, the last when only one of the two
  // named legends is shown.
  DDX_Check(dx, kIdShow, m_nShow);
}

// Ids without a control in the dialog are skipped.
void CLegendDlg::Show(std::initializer_list<int> ids, bool shown) {
  for (int id : ids)
    if (QWidget* w = GetDlgItem(id)) w->setVisible(shown);
}

void CLegendDlg::Enable(std::initializer_list<int> ids, bool enabled) {
  for (int id : ids) EnableDlgItem(id, enabled);
}

// Ties a spin to its edit and loads it. The range goes in before the position, because the
// clamping depends on it: a stored width of 200 shows as 127.
void CLegendDlg::SetSpin(int spinId, int editId, int lower, int upper, int32_t value) {
  CSpinButtonCtrl spin;
  spin.Attach(this, spinId);
  spin.SetBuddy(editId);
  spin.SetRange32(lower, upper);
  // A stored value outside the range shows clamped to it.
  spin.SetPos32(value);
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId))) edit->setAlignment(Qt::AlignRight);
}

int CLegendDlg::SpinPos(int spinId) const {
  CSpinButtonCtrl spin;
  spin.Attach(const_cast<CLegendDlg*>(this), spinId);
  // Keeps the low 16 bits as a signed number, so a spacing of -5 stays -5 even if it arrives as
  // 65531. Every range in use here fits in 16 bits.
  return int(int16_t(spin.GetPos32()));
}

// The hidden state is held twice, as a field and as bit 0x2000 of the flags; both change together
// so that they cannot disagree. ShowOverlay does the same for the other legend.
void CLegendDlg::ShowBase(bool shown) {
  m_legend.baseHidden = shown ? 0 : 1;
  m_legend.baseFlags = shown ? (m_legend.baseFlags & ~kHidden) : (m_legend.baseFlags | kHidden);
}

void CLegendDlg::ShowOverlay(bool shown) {
  m_legend.overlayHidden = shown ? 0 : 1;
  m_legend.overlayFlags = shown ? (m_legend.overlayFlags & ~kHidden) : (m_legend.overlayFlags | kHidden);
}

// Answers -1 when the chart has no second legend, when the control is not found or when nothing is
// chosen. Callers have to allow for it: NamedParts takes it as the base legend, ApplyEnableRule as
// a dialog with one group.
int CLegendDlg::Selection() const {
  if (!twoLegends_) return -1;
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdList));
  return list ? list->currentIndex() : -1;
}

// Turns a list position into the legends it stands for. Position 0 means the base on a plain chart
// but the overlay on a kScaleSecond one, and position 1 the reverse; 2 and 3 name both legends.
void CLegendDlg::NamedParts(int selection, bool* base, bool* overlay) const {
  // The scale is the overlay's legend but for scale-first charts.
  const bool scaleIsOverlay = kind_ == Kind::kScaleOnly || kind_ == Kind::kScaleSecond;
  switch (selection) {
    case 0: *base = !scaleIsOverlay, *overlay = scaleIsOverlay; break;
    case 1: *base = scaleIsOverlay, *overlay = !scaleIsOverlay; break;
    case 2: case 3: *base = *overlay = true; break;
    default: *base = true, *overlay = false; break;
  }
}

// The order of the entries matters, not their item data: Selection returns the position, and
// NamedParts, ComputeShowState and ApplyEnableRule give each position its meaning. A plain chart
// gets one entry or four, the scale kinds one or three.
void CLegendDlg::FillList() {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdList));
  if (!list) return;
  list->clear();
  if (kind_ != Kind::kPlain) {
    list->addItem(Text(3884), 0);
    if (kind_ != Kind::kScaleOnly) {
      list->addItem(Text(3885), 1);
      list->addItem(Text(3886), 2);
    }
  } else {
    list->addItem(Text(3878), 0);
    if (m_legend.secondLegendExists) {
      list->addItem(Text(3879), 1);
      list->addItem(Text(3880), 2);
      list->addItem(Text(3881), 3);
    }
  }
}

// Titles the first group and hides the fields the chart type has no use for. Called only when two
// legends are possible.
void CLegendDlg::LayOutFirstGroup() {
  const int32_t t = m_legend.chartType;
  if (kind_ != Kind::kPlain) {
    SetDlgItemText(kIdFirstGroup, Text(3884));
    Show({kIdFirstSize, kIdFirstWidthText, kIdFirstWidth, kIdFirstWidthSpin, kIdFirstHeightText, kIdFirstHeight,
          kIdFirstHeightSpin},
         false);
    // Replaces what GetChartStyle reported, since for these kinds the kind alone decides.
    // ComputeShowState and OnLegendApply read the field later, and written_ is copied after it, so
    // this change by itself does not count as an edit.
    m_legend.secondLegendExists = kind_ == Kind::kScaleOnly ? 0 : 1;
    if (kind_ == Kind::kScaleSecond) Show({kIdFirstGroup, kIdFirstReverse}, false);
    return;
  }
  // Width and height are decided apart: type 9 keeps its width and loses its height, type 42 loses
  // both.
  Show({kIdFirstWidthText, kIdFirstWidth, kIdFirstWidthSpin}, !In(t, {16, 30, 42, 61, 62}));
  Show({kIdFirstHeightText, kIdFirstHeight, kIdFirstHeightSpin},
       !In(t, {9, 10, 14, 16, 20, 21, 22, 23, 26, 27, 28, 30, 42, 44, 45, 46, 55, 59, 60, 61, 62}));
}

// Counterpart of LayOutFirstGroup for the second group. It hides the whole group for kScaleOnly
// and leaves just the title and the reverse box for kScaleFirst.
void CLegendDlg::LayOutSecondGroup() {
  const int32_t t = m_legend.chartType;
  const std::initializer_list<int> all = {kIdSecondGroup,      kIdSecondReverse,    kIdSecondSize,
                                          kIdSecondHeightText, kIdSecondWidthText,  kIdSecondWidth,
                                          kIdSecondWidthSpin,  kIdSecondHeight,     kIdSecondHeightSpin,
                                          kIdSecondSpacingText, kIdSecondSpacing,   kIdSecondSpacingSpin};
  if (kind_ != Kind::kPlain) {
    if (kind_ == Kind::kScaleOnly) {
      Show(all, false);
      return;
    }
    SetDlgItemText(kIdSecondGroup, Text(3885));
    Show({kIdSecondGroup, kIdSecondReverse}, true);
    const bool sizes = kind_ != Kind::kScaleFirst;
    Show({kIdSecondSize, kIdSecondWidthText, kIdSecondWidth, kIdSecondWidthSpin, kIdSecondSpacingText,
          kIdSecondSpacing, kIdSecondSpacingSpin},
         sizes);
    // Type 44 reaches this branch as kScaleSecond and keeps its width field without a height
    // field.
    Show({kIdSecondHeightText, kIdSecondHeight, kIdSecondHeightSpin}, sizes && t != 44);
    if (kind_ == Kind::kScaleSecond) {
      Show({kIdFirstSize, kIdFirstWidthText, kIdFirstWidth, kIdFirstWidthSpin, kIdFirstHeightText, kIdFirstHeight,
            kIdFirstHeightSpin},
           false);
      Show({kIdSecondSpacingText, kIdSecondSpacing, kIdSecondSpacingSpin}, false);
    }
    return;
  }
  Show({kIdSecondSize, kIdSecondWidthText, kIdSecondWidth, kIdSecondWidthSpin}, !In(t, {16, 30, 42, 61, 62}));
  // Here the spacing goes with the height, while the first group's spacing is left alone. Type 3
  // is only in this list, so it loses the height in the second group but not in the first.
  Show({kIdSecondHeightText, kIdSecondHeight, kIdSecondHeightSpin, kIdSecondSpacingText, kIdSecondSpacing,
        kIdSecondSpacingSpin},
       !In(t, {3, 9, 10, 14, 16, 20, 21, 22, 23, 26, 27, 28, 30, 42, 44, 45, 46, 55, 59, 60, 61, 62}));
}

// Loads the copies and sets up every control. The order matters: the style has to be read before
// the kind is derived, and the layout functions have to settle secondLegendExists before the list
// position and the show state are worked out from it.
BOOL CLegendDlg::OnInitDialog() {
  CCancelDialog::OnInitDialog();
  if (!window_) return FALSE;
  window_->GetChartStyle(&m_legend);
  if (CPWCanvas* canvas = window_->GetCanvas()) canvas->GetOverlaySettings(canvas->GetCurrentChartId(), &m_overlay);
  twoLegends_ = m_legend.twoLegendsPossible != 0;
  kind_ = KindOf(m_legend.chartType, twoLegends_);
  // When true the groups are crossed: the first loads and stores the overlay's values, the second
  // the base's. OnSizeKillFocus and OnLegendApply ask the same question, so loading and storing
  // agree.
  const bool overlayFirst = FirstEditsOverlay();
  SetSpin(kIdFirstWidthSpin, kIdFirstWidth, kLeastSize, kMostSize, overlayFirst ? m_legend.overlayWidth : m_legend.baseWidth);
  SetSpin(kIdFirstHeightSpin, kIdFirstHeight, kLeastSize, kMostSize,
          overlayFirst ? m_legend.overlayHeight : m_legend.baseHeight);
  SetSpin(kIdFirstSpacingSpin, kIdFirstSpacing, kLeastSpacing, kMostSpacing,
          overlayFirst ? m_legend.overlaySpacing : m_legend.baseSpacing);
  if (twoLegends_) {
    FillList();
    LayOutFirstGroup();
    LayOutSecondGroup();
    m_bSecondReverse = ((overlayFirst ? m_legend.baseFlags : m_legend.overlayFlags) & kReversed) ? 1 : 0;
    SetSpin(kIdSecondWidthSpin, kIdSecondWidth, kLeastSize, kMostSize,
            overlayFirst ? m_legend.baseWidth : m_legend.overlayWidth);
    SetSpin(kIdSecondHeightSpin, kIdSecondHeight, kLeastSize, kMostSize,
            overlayFirst ? m_legend.baseHeight : m_legend.overlayHeight);
    SetSpin(kIdSecondSpacingSpin, kIdSecondSpacing, kLeastSpacing, kMostSpacing,
            overlayFirst ? m_legend.baseSpacing : m_legend.overlaySpacing);
  } else {
    SetWindowText(Text(3882));
    SetDlgItemText(kIdShow, Text(3883));
    if (QWidget* box = GetDlgItem(kIdShow)) {
      // The box starts at 7 and is 50 units wide, so doubled it reaches 107, across the place of
      // the list at 60. The list is hidden just below.
      box->resize(box->width() * 2, box->height());
      box->show();
      box->update();
    }
    Show({kIdList, kIdSecondGroup, kIdSecondReverse, kIdSecondSize, kIdSecondHeightText, kIdSecondWidthText,
          kIdSecondWidth, kIdSecondWidthSpin, kIdSecondHeight, kIdSecondHeightSpin, kIdSecondSpacingText,
          kIdSecondSpacing, kIdSecondSpacingSpin},
         false);
  }
  m_bFirstReverse = ((overlayFirst ? m_legend.overlayFlags : m_legend.baseFlags) & kReversed) ? 1 : 0;
  int selection = -1;
  if (twoLegends_) {
    const bool base = BaseShown(), overlay = OverlayShown();
    if (kind_ == Kind::kScaleOnly) {
      selection = 0;
    } else if (kind_ == Kind::kScaleFirst || kind_ == Kind::kScaleSecond) {
      const bool scale = kind_ == Kind::kScaleFirst ? base : overlay;
      const bool series = kind_ == Kind::kScaleFirst ? overlay : base;
      // Scale alone gives 0, series alone 1. Both shown gives 2, and so does neither.
      selection = scale && !series ? 0 : series && !scale ? 1 : 2;
    } else if (m_legend.secondLegendExists) {
      // Position 3 comes first because legends that are not separate are named by it whatever is
      // shown. Otherwise the base alone gives 0, the overlay alone 1, and both or neither 2.
      selection = !m_overlay.separateLegends ? 3 : base && !overlay ? 0 : overlay && !base ? 1 : 2;
    } else {
      selection = 0;
    }
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdList))) list->setCurrentIndex(selection);
  }
  ComputeShowState();
  ApplyEnableRule();
  // The state OnLegendApply compares with to tell whether there is anything to write.
  written_ = m_legend;
  // Comes last because filling the edits may send change notices, and those enable Apply.
  EnableDlgItem(kIdApply, FALSE);
  return TRUE;
}

// Works out the check box from the hidden states of the legends the list names, then updates both
// the box and m_nShow, so that a later UpdateData reads the same value.
void CLegendDlg::ComputeShowState() {
  const bool base = BaseShown(), overlay = OverlayShown();
  // With a second legend, a shown overlay counts for the base as well. At position 2 of a plain
  // chart, a hidden base and a shown overlay therefore give 1, while a shown base and a hidden
  // overlay give 2.
  const bool basePlus = base || (m_legend.secondLegendExists && overlay);
  const int selection = Selection();
  // One part: its state; two: both, neither or mixed.
  auto one = [](bool shown) { return shown ? 1 : 0; };
  auto two = [](bool a, bool b) { return a && b ? 1 : (!a && !b ? 0 : 2); };
  int state = 0;
  switch (kind_) {
    case Kind::kPlain:
    case Kind::kScaleOnly:
      if (selection == 1) state = one(overlay);
      else if (selection == 2) state = two(basePlus, overlay);
      else state = one(basePlus);
      break;
    case Kind::kScaleFirst:
      state = selection == 0 ? one(base) : selection == 2 ? two(base, overlay) : one(overlay);
      break;
    case Kind::kScaleSecond:
      state = selection == 1 ? one(base) : selection == 2 ? two(base, overlay) : one(overlay);
      break;
  }
  m_nShow = state;
  CheckDlgButton(kIdShow, state);
  // With nothing shown there is nothing to choose between, so the list is closed until the box is
  // set again.
  EnableDlgItem(kIdList, state != 0);
}

// Opens only the fields of legends that are both named by the list and shown. It reads the hidden
// states, so it runs after ShowBase and ShowOverlay have changed them.
void CLegendDlg::ApplyEnableRule() {
  const int selection = Selection();
  const bool base = BaseShown(), overlay = OverlayShown();
  // What stands for a chart with one legend: the first group follows the base and the second stays
  // closed.
  bool first = base, second = false;
  if (twoLegends_ && selection >= 0) {
    switch (kind_) {
      case Kind::kPlain:
        // Position 3 opens the first group only, so legends that are not separate are edited
        // through one set of fields.
        first = (selection == 0 || selection == 2 || selection == 3) && base;
        second = (selection == 1 || selection == 2) && overlay;
        break;
      case Kind::kScaleFirst:
      case Kind::kScaleOnly:
        first = (selection == 0 || selection == 2) && base;
        second = (selection == 1 || selection == 2) && overlay;
        break;
      case Kind::kScaleSecond:
        // The conditions are crossed here, because position 0 of this kind names the overlay.
        first = (selection == 0 || selection == 2) && overlay;
        second = (selection == 1 || selection == 2) && base;
        break;
    }
  }
  const bool scale = kind_ != Kind::kPlain;
  const int32_t t = m_legend.chartType;
  Enable({kIdFirstGroup, kIdFirstReverse, kIdFirstSpacingText, kIdFirstSpacing, kIdFirstSpacingSpin}, first);
  bool firstWidth = first;
  // For these kinds the width is open only while the base's flags carry bit 0x1000.
  if (kind_ == Kind::kScaleFirst || kind_ == Kind::kScaleOnly) firstWidth = first && (m_legend.baseFlags & kScaleWidth);
  if (kind_ == Kind::kScaleSecond) firstWidth = false;
  Enable({kIdFirstSize, kIdFirstWidthText, kIdFirstWidth, kIdFirstWidthSpin}, firstWidth);
  Enable({kIdFirstHeightText, kIdFirstHeight, kIdFirstHeightSpin}, first && !scale && t != 23 && t != 44);
  Enable({kIdSecondGroup, kIdSecondSize, kIdSecondReverse, kIdSecondHeightText, kIdSecondHeight, kIdSecondHeightSpin,
          kIdSecondSpacingText, kIdSecondSpacing, kIdSecondSpacingSpin},
         second);
  Enable({kIdSecondWidthText, kIdSecondWidth, kIdSecondWidthSpin}, second && !In(t, {9, 22, 26}));
}

void CLegendDlg::EnableApply() { EnableDlgItem(kIdApply, TRUE); }

// Choosing an entry also sets what is visible: the legends it names are shown and the others
// hidden. Position 1 on a plain chart hides the base and shows the overlay.
void CLegendDlg::OnLegendSelChange() {
  UpdateData(TRUE);
  EnableApply();
  const int selection = Selection();
  bool base = false, overlay = false;
  NamedParts(selection, &base, &overlay);
  ShowBase(base);
  ShowOverlay(overlay);
  // Only position 3 clears the setting. The change sits in m_overlay and reaches the canvas
  // through OnLegendApply.
  if (kind_ == Kind::kPlain && selection >= 0) m_overlay.separateLegends = selection == 3 ? 0 : 1;
  ComputeShowState();
  ApplyEnableRule();
}

// Shows or hides the legends the list names and leaves any other as it was. The list keeps its
// position while disabled, so setting the box again brings back the same legends.
void CLegendDlg::OnShowLegend() {
  UpdateData(TRUE);
  EnableApply();
  // From indeterminate a click clears: the clicks alternate between set and cleared.
  if (m_nShow == 2) {
    // The box steps by itself from 0 to 1 to 2, so a click on a set box arrives as 2 and is turned
    // into 0 here, in the member and on the control.
    m_nShow = 0;
    CheckDlgButton(kIdShow, 0);
  }
  const int selection = Selection();
  bool base = false, overlay = false;
  NamedParts(selection, &base, &overlay);
  const bool shown = m_nShow == 1;
  if (base) ShowBase(shown);
  if (overlay) ShowOverlay(shown);
  if (kind_ == Kind::kPlain && selection >= 0) m_overlay.separateLegends = selection == 3 ? 0 : 1;
  EnableDlgItem(kIdList, shown);
  ApplyEnableRule();
}

// Checks a typed size when its field loses the focus and stores it in m_legend. A value out of
// range is reported and dropped; m_legend then stays unchanged.
void CLegendDlg::OnSizeKillFocus(int editId) {
  const SizeEdit* e = SizeEditOf(editId);
  if (!e) return;
  // An empty field read as 0 is refused for a width or height, whose least value is 1, but is a
  // valid spacing.
  const int value = Wtoi(GetDlgItemText(editId));
  if (value < e->lower || value > e->upper) {
    if (const auto format = pwresources::LoadStringResource(kMessageBadSize)) {
      QString text = *format;
      // The string may hold a line break as a backslash and an n, which become a real one here.
      text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
      // Each pass fills the first placeholder still left, so the order is typed value, least,
      // most: 200 typed as a width gives 200, 1 and 127.
      for (int n : {value, e->lower, e->upper}) text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::number(n));
      pwui::MessageBox(m_hWnd, text, QString(), MB_OK);
    } else {
      pwui::MessageBeep(MB_SIMPLEBEEP);
    }
    // The field shows again the size Apply takes.
    CSpinButtonCtrl spin;
    spin.Attach(this, e->spin);
    SetDlgItemInt(editId, spin.GetPos32());
    return;
  }
  // True for the first group when the groups are crossed and for the second when they are not; the
  // other two cases mean the base.
  const bool overlayPart = e->second != FirstEditsOverlay();
  int32_t* field = nullptr;
  if (e->spin == kIdFirstWidthSpin || e->spin == kIdSecondWidthSpin)
    field = overlayPart ? &m_legend.overlayWidth : &m_legend.baseWidth;
  else if (e->spin == kIdFirstHeightSpin || e->spin == kIdSecondHeightSpin)
    field = overlayPart ? &m_legend.overlayHeight : &m_legend.baseHeight;
  else
    field = overlayPart ? &m_legend.overlaySpacing : &m_legend.baseSpacing;
  // Letters or an exponent read as their leading digits: the field shows the size taken.
  if (GetDlgItemText(editId).trimmed() != QString::number(value)) SetDlgItemInt(editId, value);
  // The spin keeps the number typed, which Apply takes.
  CSpinButtonCtrl spin;
  spin.Attach(this, e->spin);
  if (spin.GetPos32() != value) spin.SetPos32(value);
  if (*field != value) {
    *field = value;
    EnableApply();
  }
}

// Collects the spins and the reverse boxes into m_legend and writes it to the chart if it differs
// from what was last written. Apply is disabled first and stays so when nothing differs.
void CLegendDlg::OnLegendApply() {
  EnableDlgItem(kIdApply, FALSE);
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  const bool overlayFirst = FirstEditsOverlay();
  auto setPart = [this](bool overlay, int width, int height, int spacing) {
    (overlay ? m_legend.overlayWidth : m_legend.baseWidth) = width;
    (overlay ? m_legend.overlayHeight : m_legend.baseHeight) = height;
    (overlay ? m_legend.overlaySpacing : m_legend.baseSpacing) = spacing;
  };
  // Like the hidden state, the reversal is held as a flag bit and as a field, and both have to be
  // set.
  auto setReversed = [this](bool overlay, bool reversed) {
    int32_t& flags = overlay ? m_legend.overlayFlags : m_legend.baseFlags;
    flags = reversed ? (flags | kReversed) : (flags & ~kReversed);
    (overlay ? m_legend.overlayReversed : m_legend.baseReversed) = reversed ? 1 : 0;
  };
  // The spins are read again because an arrow click moves a spin without storing anything in
  // m_legend; OnNotify just enables Apply for it.
  setPart(overlayFirst, SpinPos(kIdFirstWidthSpin), SpinPos(kIdFirstHeightSpin), SpinPos(kIdFirstSpacingSpin));
  // Without a second legend its values in m_legend stay as they were read, since the second group
  // is not in use.
  if (kind_ == Kind::kScaleSecond || m_legend.secondLegendExists) {
    setPart(!overlayFirst, SpinPos(kIdSecondWidthSpin), SpinPos(kIdSecondHeightSpin), SpinPos(kIdSecondSpacingSpin));
    setReversed(!overlayFirst, m_bSecondReverse != 0);
  }
  setReversed(overlayFirst, m_bFirstReverse != 0);
  // The comparison below covers m_legend alone and would miss a change to separateLegends. When
  // overlay settings are to be written it is therefore passed over, and each Apply records a step.
  const bool overlaySet = canvas && kind_ == Kind::kPlain && m_overlay.overlayType > 0;
  // The legend as the dialog opened on it or last wrote it is no change to undo.
  if (!overlaySet && std::memcmp(&written_, &m_legend, sizeof m_legend) == 0) return;
  written_ = m_legend;
  // Recorded ahead of both writes to the chart, so the step stands before the change it belongs
  // to.
  if (canvas) RecordAppliedStep(canvas, kUndoLegend);
  if (overlaySet)
    canvas->SetOverlaySettings(canvas->GetCurrentChartId(), &m_overlay, false);
  if (window_) window_->SetChartStyle(&m_legend);
}

void CLegendDlg::OnLegendOK() {
  // The state of the Apply button serves as the mark for pending changes: if it is disabled, OK
  // closes without writing.
  if (QWidget* apply = GetDlgItem(kIdApply); apply && apply->isEnabled()) OnLegendApply();
  if (window_) window_->EndLegendEdit(nullptr, TRUE);
  EndDialog(IDOK);
}

void CLegendDlg::OnLegendCancel() {
  if (window_) window_->EndLegendEdit(nullptr, FALSE);
  EndDialog(IDCANCEL);
}

// Sends each control's notice to its handler. The list is tested first because its code is not
// BN_CLICKED; ids the switch does not know go on to the tests below it.
BOOL CLegendDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kIdList && code == CBN_SELCHANGE) {
    OnLegendSelChange();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdShow: OnShowLegend(); return TRUE;
      case kIdOK: OnLegendOK(); return TRUE;
      case kIdCancel:
        OnLegendCancel();
        // The applied steps are undone only after OnLegendCancel has closed the edit, and only if
        // the dialog has really ended.
        if (ended_) UndoAppliedChanges(UINT(id), GetAppliedCount());
        return TRUE;
      case kIdApply: OnLegendApply(); return TRUE;
      case kIdHelpButton: OpenUserGuide(int(kLegendTemplate)); return TRUE;
      case kIdFirstReverse:
      case kIdSecondReverse:
        // Brings the box into its member, where OnLegendApply picks it up; m_legend does not
        // change yet.
        UpdateData(TRUE);
        EnableApply();
        return TRUE;
      default: break;
    }
  }
  if (SizeEditOf(id)) {
    if (code == kEditKillFocus) OnSizeKillFocus(id);
    else if (code == kEditChange) EnableApply();
    // The edits' other notices are swallowed too and do not reach the base class.
    return TRUE;
  }
  if (id == IDCANCEL) {
    // Escape: the same as the Cancel button.
    OnLegendCancel();
    if (ended_) UndoAppliedChanges(UINT(id), GetAppliedCount());
    return TRUE;
  }
  return CCancelDialog::OnCommand(wParam, lParam);
}

// Catches the arrow clicks of the six spins; other notices go to the base class.
BOOL CLegendDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  const int id = int(wParam);
  if (n && n->hdr.code == UDN_DELTAPOS) {
    for (const SizeEdit& e : kSizeEdits)
      if (e.spin == id) {
        // UDN_DELTAPOS is sent before the position changes, and a result of 0 lets the step go
        // ahead.
        EnableApply();
        *result = 0;
        return TRUE;
      }
  }
  return CCancelDialog::OnNotify(wParam, lParam, result);
}
