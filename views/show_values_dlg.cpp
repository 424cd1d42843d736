/*
 * Edits how value labels are placed, worded and rotated, for a base chart and an optional overlay.
 * OnInitDialog turns each chart type into a list kind and a record id and loads both records from
 * the drawing window into base_ and overlay_. The list handlers change only the record being
 * edited and end in MarkEdited, which enables Apply. OnApply writes the records back to the chart,
 * and OK goes through it when edits are waiting. List entries and stored codes do not always
 * match, so SetControls and OnTextSelChange must stay exact inverses.
 */
#include "views/show_values_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cstring>
#include <initializer_list>

#include "core/user_guide.h"
#include "model/canvas.h"
#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "views/drawing_wnd.h"

IMPLEMENT_DYNAMIC(CShowValuesDlg, CCancelDialog)

namespace {

using D = CShowValuesDlg;

constexpr int kStringDegrees = 3935;
// An overlay type that, like 0, means that there is no overlay chart.
constexpr int32_t kNoOverlayType = 4;
constexpr int32_t kSpiderType = 41;

QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

bool In(int32_t type, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (t == type) return true;
  return false;
}

void RegisterTemplate() {
  // The constructor comes here each time, but only the first call registers the template.
  if (FindDialogTemplate(kShowValuesTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 253;
  t.cy = 146;
  t.caption = QStringLiteral("値の表示");
  t.items = {
      {C::Button, D::kIdGroup, QStringLiteral(" 基本グラフ "), 7, 7, 239, 84, BS_GROUPBOX},
      {C::ComboBox, D::kIdChart, QString(), 12, 5, 90, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Static, -1, QStringLiteral("位置(&L):"), 16, 24, 50, 8, SS_LEFT},
      {C::ComboBox, D::kIdPosition, QString(), 70, 22, 110, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Static, -1, QStringLiteral("テキスト(&T):"), 16, 42, 50, 8, SS_LEFT},
      {C::ComboBox, D::kIdText, QString(), 70, 40, 110, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Static, -1, QStringLiteral("回転(&R):"), 16, 60, 50, 8, SS_LEFT},
      {C::ComboBox, D::kIdRotation, QString(), 70, 58, 60, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Static, D::kIdOtherLabel, QStringLiteral("その他 :"), 140, 60, 30, 8, SS_LEFT},
      {C::Edit, D::kIdOtherEdit, QString(), 172, 58, 30, 12, WS_TABSTOP},
      {C::Button, D::kIdTotals, QStringLiteral("合計値の表示(&S)"), 16, 77, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Static, D::kIdTip,
       QStringLiteral("ヒント : テキストがグラフ内に入り切らない場合は、グラフの外側に表示されます。"
                      "テキストをグラフ内に収めるには、グラフのサイズを変更するか、テキストを回転してみてください。"),
       7, 93, 239, 30, SS_LEFT},
      {C::Button, IDOK, QStringLiteral("OK"), 7, 126, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 67, 126, 54, 14, WS_TABSTOP},
      {C::Button, D::kIdApply, QStringLiteral("適用(&A)"), 127, 126, 54, 14, WS_TABSTOP},
      {C::Button, D::kIdHelpButton, QStringLiteral("ヘルプ"), 187, 126, 54, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kShowValuesTemplate, std::move(t));
}

// The code goes into the list as item data and from there into the record, so a choice does not
// depend on its row.
struct Entry {
  const char16_t* text;
  int8_t code;
};
// A code has a meaning only together with its kind: 3 is 中 in this list, 下 in kPositions93 and 外側
// in kPositions94.
constexpr Entry kPositions92[] = {{u"なし", 1}, {u"始点", 2}, {u"中", 3}, {u"端", 4}, {u"外側", 5}, {u"カーソルの場所", 20}};
constexpr Entry kPositions93[] = {{u"なし", 1}, {u"上", 2},     {u"下", 3},           {u"左", 4},
                                  {u"右", 5},   {u"重ねる", 6}, {u"カーソルの場所", 20}};
constexpr Entry kPositions94[] = {{u"なし", 1}, {u"内側", 2}, {u"外側", 3}, {u"カーソルの場所", 20}};
constexpr Entry kPositions101[] = {{u"なし", 1}, {u"外側", 2}, {u"カーソルの場所", 20}};
// The first five texts appear in each kind's list; the sixth is left out for kind 101.
constexpr const char16_t* kTexts[] = {u"値",           u"パーセント",       u"カテゴリ",
                                      u"値(パーセント)", u"カテゴリ(パーセント)", u"カテゴリ(値)"};
constexpr const char16_t* kSeriesTexts[] = {u"シリーズ", u"シリーズ(パーセント)"};
constexpr const char16_t* kCumulativeTexts[] = {u"累計", u"累計(パーセント)", u"カテゴリ(累計)"};

template <size_t N>
void AddPositions(QComboBox* list, const Entry (&entries)[N]) {
  for (const Entry& e : entries) list->addItem(QString::fromUtf16(e.text), int(e.code));
}

// Null when the control is missing or is not a combo box, which the callers check.
QComboBox* ListOf(const CDialog* d, int id) { return qobject_cast<QComboBox*>(d->GetDlgItem(id)); }

int Selected(const CDialog* d, int id) {
  QComboBox* list = ListOf(d, id);
  return list ? list->currentIndex() : -1;
}

void Select(CDialog* d, int id, int index) {
  if (QComboBox* list = ListOf(d, id)) {
    // Signals are held back so that a selection made by the code is not taken for the user's edit,
    // which would enable Apply. An index of -1 clears the selection.
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
  }
}

int8_t Position(const uint8_t* record) { return int8_t(record[kValueLabelPositionAt]); }

// The rotation is stored twice, as a byte and as a 16-bit value. RotationOf reads one or the other
// depending on a flag, so both are written to keep them equal.
void PutRotation(uint8_t* record, int16_t code) {
  record[kValueLabelRotationAt] = uint8_t(int8_t(code));
  pwbytes::PutU16LE(record + kValueLabelWideRotationAt, uint16_t(code));
}

}  // namespace

// The kind chooses the lists and the record id chooses the settings to load. Type 17 gives kind 92
// either way, with record 75 as the base chart and 244 as the overlay. Types 49, 75 and 76 match
// only as the base chart.
ValueLabelKind ValueLabelKindOf(int32_t type, bool overlay) {
  if (In(type, {1, 2, 17, 18, 21, 63, 64, 65, 66, 68, 69, 70, 71, 72, 73}) || (type == 49 && !overlay))
    return {92, int16_t(overlay ? 244 : 75)};
  if (In(type, {3, 9, 14, 22, 24, 26, 27, 28, 30, 39, 42, 57, 58, 59, 60, 61, 62}) || (In(type, {75, 76}) && !overlay))
    return {93, int16_t(overlay ? 243 : 76)};
  // These types, and the one below, use the same record for base and overlay.
  if (In(type, {11, 19, 38})) return {94, 77};
  if (type == kSpiderType) return {101, 222};
  return {};
}

bool IsStackedBarType(int32_t type) { return In(type, {17, 18, 65, 66, 72, 73}); }

CShowValuesDlg::CShowValuesDlg(int32_t chartType, int32_t overlayType, CWnd* view, CDrawingWnd* window)
    : CCancelDialog(kShowValuesTemplate, view),
      window_(window),
      chartType_(chartType),
      overlayType_(overlayType),
      hasOverlay_(overlayType != 0 && overlayType != kNoOverlayType) {
  // The base class was given only the template's id, so the template must be registered before the
  // dialog is opened.
  RegisterTemplate();
}

int32_t CShowValuesDlg::RotationOf(const uint8_t* record) {
  // Labels at the cursor count as upright whatever rotation is stored. Otherwise the 16-bit value
  // is used when its flag marks it valid, and the byte when not.
  if (Position(record) == kValueLabelAtCursor) return 1;
  if (pwbytes::GetU32LE(record + kValueLabelFlagsAt) & kValueLabelWideRotationValid)
    return pwbytes::GetI16LE(record + kValueLabelWideRotationAt);
  return int8_t(record[kValueLabelRotationAt]);
}

void CShowValuesDlg::FillLists(int16_t kind) {
  QComboBox* positions = ListOf(this, kIdPosition);
  QComboBox* texts = ListOf(this, kIdText);
  if (!positions || !texts) return;
  const QSignalBlocker quietPositions(positions), quietTexts(texts);
  positions->clear();
  texts->clear();
  // An unknown kind leaves both lists empty, since they were cleared above.
  switch (kind) {
    case 92: AddPositions(positions, kPositions92); break;
    case 93: AddPositions(positions, kPositions93); break;
    case 94: AddPositions(positions, kPositions94); break;
    case 101: AddPositions(positions, kPositions101); break;
    default: return;
  }
  for (int i = 0; i < 5; ++i) texts->addItem(QString::fromUtf16(kTexts[i]));
  // Kind 101 puts its two series texts in rows 5 and 6. The other kinds have the sixth common text
  // in row 5 and, for stacked bars, the cumulative texts in rows 6 to 8. SetControls and
  // OnTextSelChange rely on these rows.
  if (kind == 101) {
    for (const char16_t* t : kSeriesTexts) texts->addItem(QString::fromUtf16(t));
    return;
  }
  texts->addItem(QString::fromUtf16(kTexts[5]));
  // The cumulative texts follow the base chart's type, whichever chart is edited.
  if (IsStackedBarType(chartType_))
    for (const char16_t* t : kCumulativeTexts) texts->addItem(QString::fromUtf16(t));
}

void CShowValuesDlg::SetControls(const uint8_t* record) {
  const int8_t position = Position(record);
  int positionIndex = -1;
  // Code 1 is the first row of every position list. Other codes are found by item data, as their
  // row varies: 20 is row 5 in kind 92 and row 6 in kind 93. A code not in the list shows no
  // selection.
  if (position == 1) {
    positionIndex = 0;
  } else if (QComboBox* positions = ListOf(this, kIdPosition)) {
    positionIndex = positions->findData(int(position));
  }
  Select(this, kIdPosition, positionIndex);

  const int8_t text = int8_t(record[kValueLabelTextAt]);
  // Text codes 1 to 6 are rows 0 to 5, codes 7 and 8 are rows 5 and 6, and codes 9 to 11 are rows
  // 6 to 8. Code 10, for example, selects row 7.
  int textIndex = -1;
  if (text >= 1 && text <= 6) textIndex = text - 1;
  else if (text == 7 || text == 8) textIndex = text - 2;
  else if (text >= 9 && text <= 11) textIndex = text - 3;
  Select(this, kIdText, textIndex);

  const int32_t rotation = RotationOf(record);
  // Codes 1 to 4 are the four listed angles. Above 100 the code is the angle in degrees plus 102,
  // so 147 puts 45 in the edit field and clears the list selection.
  if (rotation >= 1 && rotation <= 4) {
    Select(this, kIdRotation, rotation - 1);
  } else if (rotation > 100) {
    SetDlgItemText(kIdOtherEdit, QString::number(rotation - 102));
    Select(this, kIdRotation, -1);
  }
  CheckDlgButton(kIdTotals, (pwbytes::GetU32LE(record + kValueLabelFlagsAt) & kValueLabelTotals) ? TRUE : FALSE);
}

BOOL CShowValuesDlg::OnInitDialog() {
  CCancelDialog::OnInitDialog();
  if (QComboBox* charts = ListOf(this, kIdChart)) {
    const QSignalBlocker quiet(charts);
    charts->clear();
    if (hasOverlay_) {
      charts->addItem(QStringLiteral("基本グラフ"));
      charts->addItem(QStringLiteral("オーバーレイグラフ"));
      charts->setCurrentIndex(0);
      // The list lies over the top edge of the group box and has to be in front of it. Without an
      // overlay it is hidden, and the group box's own caption shows instead.
      charts->raise();
    } else {
      charts->hide();
    }
  }
  // A left static wraps its text, as the hint needs.
  if (auto* tip = qobject_cast<QLabel*>(GetDlgItem(kIdTip))) tip->setWordWrap(true);
  stacked_ = IsStackedBarType(chartType_);
  EnableDlgItem(kIdTotals, stacked_ ? TRUE : FALSE);
  editing_ = kEditingBase;

  const ValueLabelKind base = ValueLabelKindOf(chartType_, false);
  baseKind_ = base.kind;
  baseRecord_ = base.recordId;
  if (hasOverlay_) {
    const ValueLabelKind overlay = ValueLabelKindOf(overlayType_, true);
    overlayKind_ = overlay.kind;
    overlayRecord_ = overlay.recordId;
  }
  // A chart type without value labels has nothing to choose from, so its lists stay empty.
  if (baseRecord_ && baseKind_) FillLists(baseKind_);

  if (window_) {
    // Both records are loaded at the start, so the user can go back and forth between the charts
    // and keep the edits to each until Apply.
    if (baseRecord_) window_->GetChartSettingsRecord(baseRecord_, base_);
    if (hasOverlay_ && overlayRecord_) window_->GetChartSettingsRecord(overlayRecord_, overlay_);
  }

  if (QComboBox* rotations = ListOf(this, kIdRotation)) {
    const QSignalBlocker quiet(rotations);
    rotations->clear();
    // The order fixes the stored codes: 0, 90, 180 and 270 degrees become 1 to 4.
    for (int degrees : {0, 90, 180, 270}) rotations->addItem(QString::asprintf(" %d ", degrees) + Text(kStringDegrees));
  }
  // Comes after the lists are filled, because it selects among their rows.
  SetControls(base_);
  EnableDlgItem(kIdApply, FALSE);
  for (int id : {kIdOtherLabel, kIdOtherEdit})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  return TRUE;
}

// The enabled Apply button is also what OK looks at to decide whether there is anything to write.
void CShowValuesDlg::MarkEdited() {
  EnableDlgItem(kIdApply, TRUE);
  changed_ = true;
}

void CShowValuesDlg::OnChartSelChange() {
  const int selected = Selected(this, kIdChart);
  const bool overlay = selected == 1 && hasOverlay_;
  // Switched before the lists are refilled, and the lists before SetControls selects in them.
  // Choosing a chart also counts as an edit and enables Apply.
  editing_ = overlay ? kEditingOverlay : kEditingBase;
  FillLists(EditedKind());
  SetControls(Edited());
  MarkEdited();
}

void CShowValuesDlg::OnPositionSelChange() {
  uint8_t* record = Edited();
  // Stays 0 when the chart has no label kind or no position is selected.
  int8_t code = 0;
  if (EditedKind()) {
    QComboBox* positions = ListOf(this, kIdPosition);
    if (positions && positions->currentIndex() >= 0) code = int8_t(positions->currentData().toInt());
  }
  record[kValueLabelPositionAt] = uint8_t(code);
  // Moving the labels to the cursor also sets the rotation back to upright, in the list and in the
  // record.
  if (code == kValueLabelAtCursor) {
    Select(this, kIdRotation, 0);
    PutRotation(record, 1);
  }
  MarkEdited();
}

void CShowValuesDlg::OnRotationSelChange() {
  uint8_t* record = Edited();
  // Labels at the cursor location stay upright.
  if (Position(record) == kValueLabelAtCursor) Select(this, kIdRotation, 0);
  // Read after the line above may have forced row 0, so that the record gets code 1 and not the
  // angle just picked.
  const int entry = Selected(this, kIdRotation);
  if (entry >= 0) PutRotation(record, int16_t(entry + 1));
  MarkEdited();
}

void CShowValuesDlg::OnTextSelChange() {
  const int entry = Selected(this, kIdText);
  // Turns the row back into the text code. Row 5 depends on the kind: 7 for kind 101 and 6
  // otherwise. Row 7 gives 10.
  int8_t code = 0;
  if (entry >= 0 && entry <= 4) code = int8_t(entry + 1);
  else if (EditedKind() == 101 && (entry == 5 || entry == 6)) code = int8_t(entry + 2);
  else if (entry == 5) code = 6;
  else if (entry >= 6 && entry <= 8) code = int8_t(entry + 3);
  // 0 means that no row was matched, and the stored text is then kept.
  if (code) Edited()[kValueLabelTextAt] = uint8_t(code);
  MarkEdited();
}

void CShowValuesDlg::OnTotals() {
  uint8_t* record = Edited();
  uint32_t flags = pwbytes::GetU32LE(record + kValueLabelFlagsAt);
  // Only the totals bit changes; the same word also holds the flag that RotationOf reads.
  flags = IsDlgButtonChecked(kIdTotals) ? flags | kValueLabelTotals : flags & ~kValueLabelTotals;
  pwbytes::PutU32LE(record + kValueLabelFlagsAt, flags);
  MarkEdited();
}

void CShowValuesDlg::OnApply() {
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  // Without a canvas nothing is written, and Apply stays enabled.
  if (!canvas) return;
  // The undo step is recorded ahead of the writes below, while the chart still has its old labels.
  RecordAppliedStep(canvas, kUndoShowValues);
  canvas->SetDrawingTool(kShowValuesTool);
  const int16_t chartId = canvas->GetCurrentChartId();
  // The base record is written even if only the overlay was edited, and the overlay record is
  // written along with it when there is one.
  window_->SetChartLabelRecord(chartId, baseRecord_, base_);
  if (hasOverlay_ && overlayRecord_) window_->SetChartLabelRecord(chartId, overlayRecord_, overlay_);
  EnableDlgItem(kIdApply, FALSE);
  changed_ = false;
}

void CShowValuesDlg::OnShowValuesOK() {
  // With no edits waiting, OK closes the dialog without writing the records or adding an undo
  // step.
  if (QWidget* apply = GetDlgItem(kIdApply); apply && apply->isEnabled()) OnApply();
  EndDialog(IDOK);
}

BOOL CShowValuesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // The notification code is checked first and then the control, so other notifications from the
  // same controls go on to the base class.
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case kIdChart: OnChartSelChange(); return TRUE;
      case kIdPosition: OnPositionSelChange(); return TRUE;
      case kIdRotation: OnRotationSelChange(); return TRUE;
      case kIdText: OnTextSelChange(); return TRUE;
      default: break;
    }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdTotals: OnTotals(); return TRUE;
      case kIdApply: OnApply(); return TRUE;
      case kIdHelpButton: OpenUserGuide(int(kShowValuesTemplate)); return TRUE;
      case IDOK: OnShowValuesOK(); return TRUE;
      default: break;
    }
  }
  // Cancel: the base ends the dialog and undoes what Apply wrote.
  return CCancelDialog::OnCommand(wParam, lParam);
}
