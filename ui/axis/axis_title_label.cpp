/*
 * Fills the axis title and label controls from the attribute requests the property sheet owns, and
 * writes changes back into the same blocks as the user works. Two forms share the controls: a
 * two-axis form, where a selector picks the primary or secondary request, and a ternary form with
 * three axes; OnInitDialog settles which one before anything is loaded. Handlers reach the current
 * record through Shown or TernaryRequest, so a change of selection redirects later edits. Group
 * bits gathered along the way are handed to the sheet's dirt flags in OnApply. While controls are
 * filled, m_loading keeps change notifications from counting as edits, and m_refusing keeps a
 * refusal from starting another.
 */
#include "ui/axis/axis_title_label.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "grid/grid_ctl.h"
#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_sheet.h"
#include "ui/controls/mbcs_edit.h"

IMPLEMENT_DYNAMIC(CAxisTitleLabelPage, CAxisPage)

namespace {

using P = CAxisTitleLabelPage;

// An id without a string gives an empty text, so callers need no check of their own.
QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

constexpr int kStrBadAngle = 3506;
constexpr int kStrBadInterval = 3507;
constexpr int kStrLeft = 3929, kStrRight = 3930, kStrTop = 3931, kStrBottom = 3932, kStrAuto = 3933;
constexpr int kStrOther = 3934, kStrDegrees = 3935;
constexpr int kStrPrimary = 3887, kStrSecondary = 3888;
constexpr int kStrNounOne = 28728, kStrNounMany = 28729;
constexpr int kStrSideLeft = 4310, kStrSideRight = 4311, kStrSideBottom = 4312;
constexpr int kStrOnThePoint = 4313, kStrLevel = 4314;

// Places in the request's blocks.
constexpr int kAxisFlags = 32, kAxisMaximum = 40, kAxisMinimum = 56, kAxisInterval = 146;
// With 64 UTF-16 units of room the text takes bytes 40 to 167 of its block.
constexpr int kTitleTextAt = 40;      // record -42
// The kind is read as 16 bits, row and column as 32 bits each; the text is a second copy of the
// title, bytes 28 to 155 of the link block.
constexpr int kLinkKind = 8, kLinkRow = 12, kLinkColumn = 16, kLinkText = 28;
constexpr int kTextChars = 64;        // the terminator included
constexpr int kTernaryFlags = 4;      // record 132
constexpr uint32_t kTernaryLabelsFollow = 0x2, kTernaryTitlesFollow = 0x4, kTernaryOnThePoint = 0x8;

// Request groups.
constexpr uint32_t kGroupAxis = 0x1, kGroupOverlay = 0x4, kGroupTitle = 0x400, kGroupLink = 0x800;
constexpr uint32_t kGroupPlaces = 0x1000;
// 0x1C00 is title, link and places together (0x400 + 0x800 + 0x1000); the main value adds 0x20000,
// which goes to the primary request's axis alone.
constexpr uint32_t kTernaryMainGroups = 0x21C00, kTernaryOtherGroups = 0x1C00;

constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP;
// UDS_AUTOBUDDY takes the control before the spin as its partner, so in the template each spin has
// to follow its own edit. UDS_SETBUDDYINT makes a new position appear as text in that edit.
constexpr DWORD kBuddyIntSpin = UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT;

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Group(int id, const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
DialogItem Spin(int id, int x, int y) { return {DialogItemClass::UpDown, id, T("Spin1"), x, y, 10, 12, kBuddyIntSpin}; }
DialogItem List(int id, int x, int y, int cx) { return {DialogItemClass::ComboBox, id, QString(), x, y, cx, 12, kList}; }

// Start state for both forms. The interval row comes back in interval mode, the secondary box
// through ReloadShown, and the two follow boxes through ShowTernaryControls.
const int kTemplateHidden[] = {P::kIdShowSecondary, P::kIdTitleFollows, P::kIdLabelsFollow, P::kIdIntervalLabel,
                               P::kIdInterval,      P::kIdIntervalSpin, P::kIdIntervalNoun};
const int kTemplateDisabled[] = {P::kIdTitleAngleLabel, P::kIdTitleAngle, P::kIdTitleAngleSpin, P::kIdLabelAngleLabel,
                                 P::kIdLabelAngle,      P::kIdLabelAngleSpin, P::kIdCell};

// A UTF-16 text of the blocks, read up to its terminator or its room.
QString TextAt(const uint8_t* place, int chars) {
  // The count bounds the read, so a block filled to its last unit without a terminator is not read
  // past its end.
  QString text;
  for (int i = 0; i < chars; ++i) {
    const char16_t c = char16_t(pwbytes::GetU16LE(place + 2 * i));
    if (!c) break;
    text.append(QChar(c));
  }
  return text;
}
// At most chars - 1 characters, terminated, the rest of the room cleared.
void PutText(uint8_t* place, int chars, const QString& text) {
  // Clearing the whole room first both terminates the text and removes the tail of a longer
  // earlier one. With 64 units of room, a text of 70 keeps its first 63.
  std::memset(place, 0, size_t(chars) * 2);
  const int n = std::min<int>(int(text.size()), chars - 1);
  for (int i = 0; i < n; ++i) pwbytes::PutU16LE(place + 2 * i, text.at(i).unicode());
}

uint32_t M98Flags(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->recM98); }
void SetM98Flags(ChartAttrRequest* r, uint32_t flags) { pwbytes::PutU32LE(r->recM98, flags); }
// The flags fill the first four bytes of recM98; the turn codes follow as 16-bit values, the
// title's at byte 4 and the labels' at byte 6.
int TurnCode(const ChartAttrRequest* r, bool title) { return pwbytes::GetI16LE(r->recM98 + (title ? 4 : 6)); }
void SetTurnCode(ChartAttrRequest* r, bool title, int code) {
  pwbytes::PutU16LE(r->recM98 + (title ? 4 : 6), uint16_t(code));
}
// An angle of the "その他" field as its code: the right angles have codes of their own.
int CodeOfAngle(int angle) {
  // A typed 90 thus becomes code 2, the same as picking 90 in the list, while 45 becomes
  // kTurnDegrees + 45. Code 1 means 0 degrees, not 1.
  switch (angle) {
    case 0: return 1;
    case 90: return 2;
    case 180: return 3;
    case 270: return 4;
    default: return P::kTurnDegrees + angle;
  }
}
// The leading whole number of a field, as the C library reads it.
int ReadWhole(const QString& text) {
  // Reading stops at the first character that is no digit: " 12abc" gives 12, "-5" gives -5, and
  // an empty or wordy field gives 0.
  const QString t = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  long long v = 0;
  // The cap at 2^40 keeps v * 10 within 64 bits however many digits follow, yet stays above
  // INT32_MAX, so an overlong number still ends as INT32_MAX after the clamp below.
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) v = std::min<long long>(v * 10 + (t[i].unicode() - u'0'), 1LL << 40);
  v = negative ? -v : v;
  return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}
// The string resource itself is the printf format, so its text may hold no more than two places,
// both for int.
QString Formatted(int id, int a, int b) { return QString::asprintf(S(id).toUtf8().constData(), a, b); }

}  // namespace

void CAxisTitleLabelPage::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 303;
  t.cy = 170;
  t.caption = T("表題とラベル");
  // The labels' follow box and the interval row lie on the same spot near y = 96. That works
  // because the ternary form shows only the box and the two-axis form only the row; never show
  // both at once.
  t.items = {
      List(kIdSelector, 6, 4, 90),
      Check(kIdShowSecondary, "2次軸の表示(&S)", 104, 5, 90),
      Group(kIdFrame, "", 2, 18, 299, 150),
      Group(-1, "", 8, 26, 141, 90),
      Check(kIdShowTitle, " 表題の表示(&W) ", 14, 22, 80),
      Label(kIdTitlePlaceLabel, "位置(&L):", 14, 40, 40),
      List(kIdTitlePlace, 58, 38, 84),
      Label(kIdTitleTurnLabel, "回転(&R):", 14, 58, 40),
      List(kIdTitleTurn, 58, 56, 84),
      Label(kIdTitleAngleLabel, "その他(&O):", 14, 76, 42),
      Edit(kIdTitleAngle, 58, 74, 30),
      Spin(kIdTitleAngleSpin, 88, 74),
      Check(kIdTitleFollows, "軸の角度に合わせる(&P)", 14, 96, 120),
      Group(-1, "", 154, 26, 141, 90),
      Check(kIdShowLabels, " ラベルの表示(&B) ", 160, 22, 80),
      Label(kIdLabelPlaceLabel, "位置(&N):", 160, 40, 40),
      List(kIdLabelPlace, 204, 38, 84),
      Label(kIdLabelTurnLabel, "回転(&T):", 160, 58, 40),
      List(kIdLabelTurn, 204, 56, 84),
      Label(kIdLabelAngleLabel, "その他(&H):", 160, 76, 42),
      Edit(kIdLabelAngle, 204, 74, 30),
      Spin(kIdLabelAngleSpin, 234, 74),
      Check(kIdLabelsFollow, "軸の角度に合わせる(&C)", 160, 96, 120),
      Label(kIdIntervalLabel, "表示間隔(&V)", 160, 96, 42),
      Edit(kIdInterval, 204, 94, 30),
      Spin(kIdIntervalSpin, 234, 94),
      Label(kIdIntervalNoun, "ラベルごと", 248, 96, 44),
      Label(kIdExtraLabel, "追加する文字 :", 160, 118, 50),
      Edit(kIdExtra, 212, 116, 40),
      Label(kIdTitleTextLabel, "軸の表題(&X):", 8, 124, 48),
      Edit(kIdTitleText, 58, 122, 124),
      Label(kIdCellLabel, "セル(&E):", 188, 124, 28),
      Edit(kIdCell, 218, 122, 77),
      Label(kIdHint, "ヒント : 軸の表題を編集すると、データセルとのリンクが解除されます。", 8, 146, 287),
  };
  RegisterDialogTemplate(kTemplateId, std::move(t));
}

CAxisTitleLabelPage::CAxisTitleLabelPage() : CAxisPage(kTemplateId) {
  // The template is registered by the first page made; later ones find it by its id.
  if (!FindDialogTemplate(kTemplateId)) RegisterTemplate();
  m_angleMin = 0;
  // Both limits are inclusive. They serve the spin ranges as well as the checks in CommitAngle and
  // OnKillActive, so the arrows cannot reach a value that the checks refuse.
  m_angleMax = 359;
  // The title field's filter goes on when the page is made, not at its first focus.
  m_attachEarly = true;
}

CAxisTitleLabelPage::~CAxisTitleLabelPage() = default;

void CAxisTitleLabelPage::DoDataExchange(CDataExchange* dx) {
  CAxisPage::DoDataExchange(dx);
  DDX_Text(dx, kIdExtra, m_extra);
  // The seven-character limit is applied only on the way from the field into m_extra; the field
  // keeps what was typed until the next load.
  if (dx->m_bSaveAndValidate) m_extra = m_extra.left(7);
}

void CAxisTitleLabelPage::Show(std::initializer_list<int> ids, bool show) {
  for (int id : ids)
    if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

void CAxisTitleLabelPage::Enable(std::initializer_list<int> ids, bool enable) {
  for (int id : ids) EnableDlgItem(id, enable);
}

// Finds an entry by its data, not its position. Without a match the selection stays as it was and
// the result is false; an entry added without data compares as 0.
bool CAxisTitleLabelPage::SelectByData(int listId, int data) {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(listId));
  if (!list) return false;
  for (int i = 0; i < list->count(); ++i)
    if (list->itemData(i).toInt() == data) {
      list->setCurrentIndex(i);
      return true;
    }
  return false;
}

bool CAxisTitleLabelPage::IndexOneSelected() const {
  auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
  // isHidden reports an explicit hide, not a page lying behind another tab, so the test also holds
  // while the page is inactive. For kinds 31 and 32 the selector is hidden and index 0 applies.
  return selector && !selector->isHidden() && selector->currentIndex() == 1;
}

int CAxisTitleLabelPage::ShownIndex() const { return IndexOneSelected() ? 1 : 0; }

// The twin of the two-axis form has no title link of its own; each of the three ternary axes has.
bool CAxisTitleLabelPage::LinkSkipped() const { return !m_ternary && IndexOneSelected(); }

// The ternary axes are numbered 5, 1 and 3, in the order of the selector's entries. Any other
// number, such as 0 for no axis chosen yet, gives null, which callers have to test.
ChartAttrRequest* CAxisTitleLabelPage::TernaryRequest(int32_t axis) const {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return nullptr;
  switch (axis) {
    case 5: return sheet->GetCrossingRequest();
    case 1: return sheet->GetPrimaryRequest();
    case 3: return sheet->GetSecondaryRequest();
    default: return nullptr;
  }
}

// The result belongs to the sheet and is looked up anew on each call, so don't keep it across a
// change of selection. It is null without a sheet or without a chosen ternary axis.
ChartAttrRequest* CAxisTitleLabelPage::Shown() const {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return nullptr;
  if (m_ternary) return TernaryRequest(sheet->GetTernaryAxis());
  return ShownIndex() == 1 ? sheet->GetSecondaryRequest() : sheet->GetPrimaryRequest();
}

BOOL CAxisTitleLabelPage::OnInitDialog() {
  CAxisPage::OnInitDialog();
  for (int id : kTemplateHidden)
    if (QWidget* w = GetDlgItem(id)) w->hide();
  for (int id : kTemplateDisabled) EnableDlgItem(id, FALSE);
  for (auto [spin, edit] : {std::pair{kIdTitleAngleSpin, kIdTitleAngle}, std::pair{kIdLabelAngleSpin, kIdLabelAngle},
                            std::pair{kIdIntervalSpin, kIdInterval}}) {
    CSpinButtonCtrl s;
    s.Attach(this, spin);
    if (s.IsAttached()) s.SetBuddy(edit);
  }
  // The title field becomes the edit that carries the input filter, in the template's place and
  // tab order.
  if (QWidget* made = GetDlgItem(kIdTitleText)) {
    // The neighbour in the focus chain, the geometry and the font must all be taken from the
    // template's edit before it is deleted.
    QWidget* before = made->previousInFocusChain();
    auto* edit = new CMBCSEdit(made->parentWidget());
    edit->setGeometry(made->geometry());
    edit->setFont(made->font());
    edit->SetDeferred(m_attachEarly ? TRUE : FALSE);
    const RECT r{made->x(), made->y(), made->x() + made->width(), made->y() + made->height()};
    // The old edit goes before the new one takes over kIdTitleText, so that the id stands for one
    // control when AddDlgItem enters it.
    delete made;
    edit->Create(r, kIdTitleText);
    AddDlgItem(kIdTitleText, edit);
    if (before && before != edit) QWidget::setTabOrder(before, edit);
    edit->show();
    if (auto* caption = qobject_cast<QLabel*>(GetDlgItem(kIdTitleTextLabel))) caption->setBuddy(edit);
    m_titleEdit = edit;
    if (m_attachEarly) edit->HookNow();
  }
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return TRUE;
  // The kind decides the page's form: 20 is ternary, 2 and 3 add the label interval, and 31 and 32
  // lose the selector, the secondary box and the frame.
  const int32_t kind = sheet->GetAxisKind();
  ChartAttrRequest* main = sheet->GetPrimaryRequest();
  // 1.
  m_ternary = kind == 20;
  auto* titlePlace = qobject_cast<QComboBox*>(GetDlgItem(kIdTitlePlace));
  auto* labelPlace = qobject_cast<QComboBox*>(GetDlgItem(kIdLabelPlace));
  if (m_ternary) {
    // 2.
    m_intervalMode = false;
    FillTernarySelector();
    if (titlePlace) {
      // These entries carry no data: OnTernaryPlace and LoadTernaryAxis go by position, 0 or 1, so
      // their order matters. The labels' place list stays empty, since ShowTernaryControls hides
      // it.
      titlePlace->addItem(S(kStrLevel));
      titlePlace->addItem(S(kStrOnThePoint));
    }
  } else {
    // 3.
    m_intervalMode = kind == 2 || kind == 3;
    if (m_intervalMode) {
      Show({kIdIntervalLabel, kIdInterval, kIdIntervalSpin, kIdIntervalNoun}, true);
      m_nouns[0] = S(kStrNounOne);
      m_nouns[1] = S(kStrNounMany);
    }
    if (auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector))) {
      selector->clear();
      selector->addItem(S(kStrPrimary));
      selector->addItem(S(kStrSecondary));
      selector->setCurrentIndex(0);
    }
    // Axis 1 gets left and right, the others bottom and top. The same flag bits serve both pairs.
    const bool side = main->axis == 1;
    const int nearText = side ? kStrLeft : kStrBottom, farText = side ? kStrRight : kStrTop;
    if (titlePlace) {
      // The data of each entry is the flag bit it stands for, with 0 for the near side. OnPlace
      // can put it into the record unchanged, and LoadAxis finds the entry by it.
      titlePlace->addItem(S(nearText), 0);
      titlePlace->addItem(S(farText), int(kTitleFar));
      titlePlace->addItem(S(kStrAuto), int(kTitleAuto));
    }
    if (labelPlace) {
      labelPlace->addItem(S(nearText), 0);
      labelPlace->addItem(S(farText), int(kLabelsFar));
      labelPlace->addItem(S(kStrAuto), int(kLabelsAuto));
    }
  }
  // 4.
  for (int id : {kIdTitleTurn, kIdLabelTurn})
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(id))) {
      // The codes count up with the entries, so 0, 90, 180 and 270 get 1 to 4, matching
      // CodeOfAngle. A new angle in this list would shift the codes after it.
      int code = 1;
      for (int degrees : {0, 90, 180, 270}) list->addItem(QString::number(degrees) + S(kStrDegrees), code++);
      list->addItem(S(kStrAuto), kTurnAuto);
    }
  // 5. A shown title without a text is hidden; the chart hears of it only with another change.
  if (!(M98Flags(main) & kTitleHidden) && TextAt(main->recM42 + kTitleTextAt, kTextChars).isEmpty())
    SetM98Flags(main, M98Flags(main) | kTitleHidden);
  // 6.
  if (m_ternary) {
    LoadTernaryAxis(sheet->GetTernaryAxis());
  } else {
    // The entry for a free angle is added only here because the ternary form hides the angle
    // fields it needs.
    for (int id : {kIdTitleTurn, kIdLabelTurn})
      if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(id))) list->addItem(S(kStrOther), kTurnOther);
    SetSpinRange32(kIdTitleAngleSpin, m_angleMin, m_angleMax);
    SetSpinRange32(kIdLabelAngleSpin, m_angleMin, m_angleMax);
    // The bound can be zero or negative, for instance on an axis from -10 to -2; raising it to 1
    // keeps the spin's range from turning round.
    SetSpinRange32(kIdIntervalSpin, 1, std::max(1, int(IntervalBound(main))));
  }
  // 7.
  if (kind == 31 || kind == 32) Show({kIdSelector, kIdShowSecondary, kIdFrame}, false);
  // 8.
  Show({kIdExtra, kIdExtraLabel}, false);
  return TRUE;
}

// The larger of the two stored ends, cut to a whole number: ends of 3 and 12.7 give 12, in either
// order. A result that is not finite gives 1, and the clamp keeps the callers' casts to int
// defined.
double CAxisTitleLabelPage::IntervalBound(const ChartAttrRequest* r) const {
  if (!r) return 1;
  double maximum = 0, minimum = 0;
  // The ends lie as doubles in a byte block; copying them out avoids reading a double through a
  // byte pointer.
  std::memcpy(&maximum, r->axisRec + kAxisMaximum, 8);
  std::memcpy(&minimum, r->axisRec + kAxisMinimum, 8);
  const double bound = std::trunc(std::max(maximum, minimum));
  return std::isfinite(bound) ? std::clamp(bound, double(INT32_MIN), double(INT32_MAX)) : 1;
}

BOOL CAxisTitleLabelPage::OnSetActive() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  // The selection lives in the sheet while the page is inactive, so it is fetched again here.
  // Setting the index does not replace the load: ReloadShown has to follow to fill the fields.
  if (sheet && !m_ternary) {
    if (auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector)))
      selector->setCurrentIndex(sheet->IsPrimaryAxisSelected() ? 0 : 1);
    ReloadShown();
  } else if (sheet) {
    // The selector is rebuilt each time because its names depend on the orientation in the primary
    // request. Axis 0 means none is chosen yet, and the fields then stay as they are.
    FillTernarySelector();
    ShowTernaryControls();
    if (sheet->GetTernaryAxis() != 0) LoadTernaryAxis(sheet->GetTernaryAxis());
  }
  return CAxisPage::OnSetActive();
}

BOOL CAxisTitleLabelPage::OnKillActive() {
  // A field typed into and left with the keyboard's OK, or an angle stepped with its arrows, has
  // not lost its focus yet.
  CommitTitleText();
  if (!m_ternary)
    for (bool title : {true, false}) {
      const int editId = title ? kIdTitleAngle : kIdLabelAngle;
      QWidget* edit = GetDlgItem(editId);
      // A disabled field belongs to a turn picked from the list. An empty one has to be skipped as
      // well, since it would read as 0 and overwrite the turn with code 1.
      if (!edit || !edit->isEnabled() || GetDlgItemText(editId).isEmpty()) continue;
      const int angle = ReadWhole(GetDlgItemText(editId));
      if (angle < m_angleMin || angle > m_angleMax) {
        Refuse(editId, Formatted(kStrBadAngle, m_angleMin, m_angleMax));
        // Returning FALSE keeps the page active with the bad angle selected for correction. The
        // title text has already been stored by then.
        return FALSE;
      }
      const ChartAttrRequest* r = Shown();
      // Only a real difference is committed, so leaving the page with an untouched angle marks
      // nothing.
      if (r && TurnCode(r, title) != CodeOfAngle(angle)) CommitAngle(title);
    }
  if (CAxisDialogPropSheet* sheet = AxisSheet()) {
    auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
    sheet->SetPrimaryAxisSelected(!selector || selector->currentIndex() != 1);
  }
  return CAxisPage::OnKillActive();
}

BOOL CAxisTitleLabelPage::OnApply() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  // The ternary form reports fixed groups for its three axes and takes no account of the masks;
  // the two-axis form reports only what was gathered, index 0 for the primary and 1 for the
  // secondary. The bits are ORed in, so flags already set in the sheet stay.
  if (sheet) {
    ChartAttrRequest* main = sheet->GetPrimaryRequest();
    ChartAttrRequest* twin = sheet->GetSecondaryRequest();
    if (m_ternary) {
      *sheet->GetDirtFlags(main->axis) |= kTernaryMainGroups;
      *sheet->GetDirtFlags(twin->axis) |= kTernaryOtherGroups;
      *sheet->GetDirtFlags(sheet->GetCrossingRequest()->axis) |= kTernaryOtherGroups;
    } else {
      *sheet->GetDirtFlags(main->axis) |= m_masks[0];
      *sheet->GetDirtFlags(twin->axis) |= m_masks[1];
    }
  }
  // Cleared in either form, so that a second Apply without new edits adds nothing.
  m_masks[0] = m_masks[1] = 0;
  return CAxisPage::OnApply();
}

// ---- The two-axis form ----

void CAxisTitleLabelPage::ReloadShown() {
  // The order counts: the selector decides which record Shown returns, LoadAxis sets the check
  // boxes from it, and EnableGroups then reads those boxes.
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return;
  // 1.
  const bool indexOne = IndexOneSelected();
  CheckDlgButton(kIdShowSecondary, IsSecondaryShown() ? TRUE : FALSE);
  Show({kIdShowSecondary}, indexOne);
  // 2.
  if (m_intervalMode) UpdateIntervalNoun();
  // 3.
  LoadAxis(Shown());
  // 4.
  EnableGroups();
}

void CAxisTitleLabelPage::UpdateIntervalNoun() {
  const ChartAttrRequest* r = Shown();
  if (!r) return;
  // An interval of 1 or less takes the first noun, 2 and more the second.
  SetDlgItemText(kIdIntervalNoun, m_nouns[pwbytes::GetI16LE(r->axisRec + kAxisInterval) <= 1 ? 0 : 1]);
}

// Fills what both forms share. Callers set m_loading around it, because setting the title and
// angle texts would otherwise count as typing and mark the axis as changed.
void CAxisTitleLabelPage::LoadCommon(ChartAttrRequest* r) {
  const uint32_t flags = M98Flags(r);
  CheckDlgButton(kIdShowTitle, (flags & kTitleHidden) ? FALSE : TRUE);
  CheckDlgButton(kIdShowLabels, (flags & kLabelsHidden) ? FALSE : TRUE);
  for (bool title : {true, false}) {
    const int code = TurnCode(r, title);
    // Codes from kTurnDegrees up hold a free angle: kTurnDegrees + 45 selects the entry for other
    // angles and puts 45 into the angle field through its spin. Lower codes are entries of their
    // own and leave that field empty.
    SelectByData(title ? kIdTitleTurn : kIdLabelTurn, code >= kTurnDegrees ? kTurnOther : code);
    if (!m_ternary) {
      if (code >= kTurnDegrees) SetSpinPos16(title ? kIdTitleAngleSpin : kIdLabelAngleSpin, code - kTurnDegrees);
      else SetDlgItemText(title ? kIdTitleAngle : kIdLabelAngle, QString());
    }
  }
  if (m_titleEdit) m_titleEdit->setText(TextAt(r->recM42 + kTitleTextAt, kTextChars));
  // A title of its own text (kind 5 and up) names no cell.
  const int16_t link = pwbytes::GetI16LE(r->axisDocBlock + kLinkKind);
  // Only kinds 1 to 4 name a cell. Kind 0, stored for an empty title, leaves the field blank just
  // as the kinds from 5 up do.
  if (link > 0 && link < 5) {
    char16_t reference[kTextChars] = {};
    PWGridCtl::FormatCellReference(int(pwbytes::GetI32LE(r->axisDocBlock + kLinkColumn)),
                                   pwbytes::GetI32LE(r->axisDocBlock + kLinkRow), reference, kTextChars);
    SetDlgItemText(kIdCell, QString::fromUtf16(reference).left(kTextChars - 1));
  } else {
    SetDlgItemText(kIdCell, QString());
  }
}

void CAxisTitleLabelPage::LoadAxis(ChartAttrRequest* r) {
  if (!r) return;
  m_loading = true;
  LoadCommon(r);
  const uint32_t flags = M98Flags(r);
  // The automatic bit wins when the far bit is set as well; with neither, the near side is shown.
  SelectByData(kIdTitlePlace, (flags & kTitleAuto) ? int(kTitleAuto) : (flags & kTitleFar) ? int(kTitleFar) : 0);
  SelectByData(kIdLabelPlace, (flags & kLabelsAuto) ? int(kLabelsAuto) : (flags & kLabelsFar) ? int(kLabelsFar) : 0);
  if (m_intervalMode) SetSpinPos16(kIdIntervalSpin, pwbytes::GetI16LE(r->axisRec + kAxisInterval));
  // This writes m_extra into its field and so raises a change notification; it has to run before
  // m_loading is dropped.
  UpdateData(FALSE);
  m_loading = false;
}

void CAxisTitleLabelPage::EnableGroups() {
  const bool indexOne = IndexOneSelected();
  // With the secondary axis selected but its box off, both groups and their show boxes are
  // disabled, whatever the record says.
  const bool secondaryOff = indexOne && !IsDlgButtonChecked(kIdShowSecondary);
  const ChartAttrRequest* r = Shown();
  const bool titleOn = IsDlgButtonChecked(kIdShowTitle) && !secondaryOff;
  Enable({kIdTitleTurnLabel, kIdTitlePlaceLabel, kIdHint, kIdTitleTextLabel, kIdTitleText, kIdTitlePlace,
          kIdTitleTurn},
         titleOn);
  EnableDlgItem(kIdShowTitle, !secondaryOff);
  Show({kIdCellLabel, kIdCell, kIdHint}, !indexOne);
  // The angle fields follow the stored code, not the list, so they open only for codes from
  // kTurnDegrees up. Without a record they stay closed.
  Enable({kIdTitleAngleLabel, kIdTitleAngle, kIdTitleAngleSpin}, titleOn && r && TurnCode(r, true) >= kTurnDegrees);
  const bool labelsOn = IsDlgButtonChecked(kIdShowLabels) && !secondaryOff;
  Enable({kIdLabelTurnLabel, kIdLabelPlaceLabel, kIdLabelPlace, kIdLabelTurn}, labelsOn);
  EnableDlgItem(kIdShowLabels, !secondaryOff);
  Enable({kIdLabelAngleLabel, kIdLabelAngle, kIdLabelAngleSpin}, labelsOn && r && TurnCode(r, false) >= kTurnDegrees);
  if (m_intervalMode) Enable({kIdInterval, kIdIntervalLabel, kIdIntervalSpin, kIdIntervalNoun}, labelsOn);
}

// The show box of the title (title) or of the labels.
void CAxisTitleLabelPage::OnShowPart(bool title) {
  SetModified(TRUE);
  if (m_ternary) return OnTernaryShow(title);
  ChartAttrRequest* r = Shown();
  if (!r) return;
  const uint32_t flags = M98Flags(r);
  const uint32_t hidden = title ? kTitleHidden : kLabelsHidden;
  // The bit says hidden while the box says shown, so a checked box clears it. The record has to
  // change before EnableGroups refreshes the controls.
  SetM98Flags(r, IsDlgButtonChecked(title ? kIdShowTitle : kIdShowLabels) ? flags & ~hidden : flags | hidden);
  EnableGroups();
  Mark(kGroupPlaces);
}

void CAxisTitleLabelPage::OnTitleTextChanged() {
  if (m_loading || !m_titleEdit) return;
  SetModified(TRUE);
  // Typing breaks the link at once, though the text itself is stored only by CommitTitleText. The
  // emptied cell field is what tells that method later that the title no longer follows a cell.
  // Further keystrokes find it empty and mark the title alone.
  if (!LinkSkipped() && !GetDlgItemText(kIdCell).isEmpty()) {
    SetDlgItemText(kIdCell, QString());
    Mark(kGroupTitle | kGroupLink);
  } else {
    Mark(kGroupTitle);
  }
}

void CAxisTitleLabelPage::CommitTitleText() {
  ChartAttrRequest* r = Shown();
  if (!r || !m_titleEdit || m_loading) return;
  const QString text = m_titleEdit->text();
  // An unchanged text stops here, so merely passing through the field marks nothing and leaves the
  // link as it is.
  if (text == TextAt(r->recM42 + kTitleTextAt, kTextChars)) return;
  // 1.
  SetModified(TRUE);
  // 2. A typed title leaves its cell: the link keeps the text and no longer the cell.
  const bool indexOne = LinkSkipped();
  int16_t kind = 0;
  if (!text.isEmpty()) {
    // Axes 1 and 2 give kind 3, axes 3 and 4 kind 2, higher ones kind 4. Without a cell 4 is
    // added: a title typed on axis 1 gets 7, which LoadCommon shows without a cell reference. An
    // empty title keeps kind 0.
    kind = r->axis <= 2 ? 3 : r->axis <= 4 ? 2 : 4;
    if (indexOne || GetDlgItemText(kIdCell).isEmpty()) kind = int16_t(kind + 4);
  }
  // 3.
  PutText(r->recM42 + kTitleTextAt, kTextChars, text);
  uint32_t bits = kGroupTitle;
  // 4.
  if (!indexOne) {
    // The link block holds its own copy of the title, so both copies are written together. The
    // secondary axis of the two-axis form skips this step.
    pwbytes::PutU16LE(r->axisDocBlock + kLinkKind, uint16_t(kind));
    PutText(r->axisDocBlock + kLinkText, kTextChars, text);
    bits |= kGroupLink;
  }
  // 5.
  Mark(bits);
}

void CAxisTitleLabelPage::OnPlace(bool title) {
  SetModified(TRUE);
  if (m_ternary && title) return OnTernaryPlace();
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(title ? kIdTitlePlace : kIdLabelPlace));
  ChartAttrRequest* r = Shown();
  if (list && r && list->currentIndex() >= 0) {
    // Both place bits are cleared before the chosen one is set. Otherwise going from automatic to
    // far would leave both on, and the near side, whose data is 0, could not be chosen at all.
    const uint32_t bits = title ? kTitleFar | kTitleAuto : kLabelsFar | kLabelsAuto;
    SetM98Flags(r, (M98Flags(r) & ~bits) | uint32_t(list->currentData().toInt()));
  }
  Mark(kGroupPlaces);
}

void CAxisTitleLabelPage::OnTurn(bool title) {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(title ? kIdTitleTurn : kIdLabelTurn));
  ChartAttrRequest* r = Shown();
  if (!list || !r || list->currentIndex() < 0) return;
  const int d = list->currentData().toInt();
  SetModified(TRUE);
  const int angleId = title ? kIdTitleAngle : kIdLabelAngle;
  // 1.
  int angle = 0;
  if (d == kTurnOther) {
    const int code = TurnCode(r, title);
    // Changing to a free angle starts from the right angle in force: code 2 gives 2 * 90 - 90 =
    // 90. Any other code starts at 0. The angle is stored as kTurnDegrees + 90 at first, which
    // keeps the field open; CommitAngle turns it into code 2 if it is left unchanged.
    angle = code >= 1 && code <= 4 ? code * 90 - 90 : 0;
    m_loading = true;
    SetDlgItemText(angleId, QString::asprintf("%d", angle));
    m_loading = false;
  } else {
    SetDlgItemText(angleId, QString());
  }
  // 2.
  SetTurnCode(r, title, d <= kTurnAuto ? d : kTurnDegrees + angle);
  // 3.
  if (d == kTurnAuto) {
    // Automatic turning also clears eight bytes of recM98, from byte 8 for the title and from byte
    // 16 for the labels.
    const int at = title ? 8 : 16;
    pwbytes::PutU32LE(r->recM98 + at, 0);
    pwbytes::PutU32LE(r->recM98 + at + 4, 0);
  }
  // 4.
  if (!m_ternary)
    Enable(title ? std::initializer_list<int>{kIdTitleAngleLabel, kIdTitleAngle, kIdTitleAngleSpin}
                 : std::initializer_list<int>{kIdLabelAngleLabel, kIdLabelAngle, kIdLabelAngleSpin},
           d == kTurnOther);
  Mark(kGroupPlaces);
}

void CAxisTitleLabelPage::Refuse(int editId, const QString& message) {
  // The message box takes the focus from the field, which can send EN_KILLFOCUS and lead back into
  // the commit. The flag makes CommitAngle return at once, so the message does not repeat.
  m_refusing = true;
  pwui::MessageBox(m_hWnd, message, QString(), MB_OK);
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId))) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  }
  m_refusing = false;
}

void CAxisTitleLabelPage::CommitAngle(bool title) {
  const int editId = title ? kIdTitleAngle : kIdLabelAngle;
  ChartAttrRequest* r = Shown();
  if (!r || m_refusing) return;
  // An empty field reads as 0 here and so becomes code 1.
  const int angle = ReadWhole(GetDlgItemText(editId));
  if (angle < m_angleMin || angle > m_angleMax) {
    Refuse(editId, Formatted(kStrBadAngle, m_angleMin, m_angleMax));
    return;
  }
  const int code = CodeOfAngle(angle);
  SetTurnCode(r, title, code);
  SelectByData(title ? kIdTitleTurn : kIdLabelTurn, code >= kTurnDegrees ? kTurnOther : code);
  // A right angle has an entry of its own in the list, so typing 90 moves the list to it and
  // closes the angle fields. With 45 the list stays on the entry for other angles and the fields
  // remain open.
  if (code < kTurnDegrees)
    Enable(title ? std::initializer_list<int>{kIdTitleAngleLabel, kIdTitleAngle, kIdTitleAngleSpin}
                 : std::initializer_list<int>{kIdLabelAngleLabel, kIdLabelAngle, kIdLabelAngleSpin},
           false);
  Mark(kGroupPlaces);
}

void CAxisTitleLabelPage::CommitInterval() {
  ChartAttrRequest* r = Shown();
  if (!r || m_refusing || !m_intervalMode) return;
  const int value = ReadWhole(GetDlgItemText(kIdInterval));
  const int bound = int(IntervalBound(r));
  // Accepted values run from 1 to the bound. The message names both the value as read and the
  // bound, and the spin then goes back to 1 while the record keeps its old interval.
  if (value <= 0 || value > bound) {
    m_refusing = true;
    pwui::MessageBox(m_hWnd, Formatted(kStrBadInterval, value, bound), QString(), MB_OK);
    SetSpinPos16(kIdIntervalSpin, 1);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdInterval))) {
      edit->setFocus(Qt::OtherFocusReason);
      edit->selectAll();
    }
    m_refusing = false;
    return;
  }
  // Only the leading whole number of the text is taken ("1e308" gives 1): the field shows that.
  if (GetDlgItemText(kIdInterval).trimmed() != QString::number(value))
    SetDlgItemText(kIdInterval, QString::number(value));
  // Compared with the record before anything is marked, so a field left as it was, or already
  // stored by the arrows, causes no change.
  if (value == pwbytes::GetI16LE(r->axisRec + kAxisInterval)) return;
  SetModified(TRUE);
  pwbytes::PutU16LE(r->axisRec + kAxisInterval, uint16_t(value));
  SetSpinPos16(kIdIntervalSpin, value);
  Mark(kGroupAxis);
  UpdateIntervalNoun();
}

void CAxisTitleLabelPage::OnIntervalSpin(const NMUPDOWN& n) {
  ChartAttrRequest* r = Shown();
  if (!r) return;
  const int bound = std::max(1, int(IntervalBound(r)));
  // UDN_DELTAPOS comes before the spin moves, so the new value has to be worked out here. At 1
  // with a step of -1 the sum is 0, and the clamp holds it at 1.
  const int value = std::clamp(n.iPos + n.iDelta, 1, bound);
  SetModified(TRUE);
  // Unlike an angle, a stepped interval goes straight into the record; CommitInterval then finds
  // it equal when the field loses the focus.
  pwbytes::PutU16LE(r->axisRec + kAxisInterval, uint16_t(value));
  Mark(kGroupAxis);
  UpdateIntervalNoun();
}

void CAxisTitleLabelPage::OnSecondaryAxis() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return;
  SetModified(TRUE);
  // The box is visible only while the secondary axis is selected, so the title box read below
  // stands for that axis too.
  const bool on = IsDlgButtonChecked(kIdShowSecondary);
  ChartAttrRequest* main = sheet->GetPrimaryRequest();
  ChartAttrRequest* twin = sheet->GetSecondaryRequest();
  // 1. and 2.
  SetSecondaryShown(on);
  m_masks[0] |= kGroupOverlay;
  // 3.
  if (on && IsDlgButtonChecked(kIdShowTitle)) {
    // An axis switched on with its title box checked has to lose the hidden bit, or the title
    // would stay away although the box shows it as on.
    SetM98Flags(twin, M98Flags(twin) & ~kTitleHidden);
    m_masks[1] |= kGroupPlaces;
  }
  // 4.
  m_masks[1] |= kGroupAxis;
  // 5.
  if (on) {
    // One of two flag bits is carried over from the primary axis, 0x10000 before 0x1. With neither
    // set, the secondary axis keeps its flags; nothing is cleared there.
    const uint32_t mainFlags = pwbytes::GetU32LE(main->axisRec + kAxisFlags);
    const uint32_t twinFlags = pwbytes::GetU32LE(twin->axisRec + kAxisFlags);
    if (mainFlags & 0x10000) pwbytes::PutU32LE(twin->axisRec + kAxisFlags, twinFlags | 0x10000);
    else if (mainFlags & 0x1) pwbytes::PutU32LE(twin->axisRec + kAxisFlags, twinFlags | 0x1);
  }
  // 6.
  EnableGroups();
}

// ---- The ternary form ----

void CAxisTitleLabelPage::FillTernarySelector() {
  auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!selector || !sheet) return;
  selector->clear();
  // The sides of axes 5, 1 and 3 by the orientation.
  static const int kSides[6][3] = {
      {kStrSideLeft, kStrSideRight, kStrSideBottom},  {kStrSideBottom, kStrSideLeft, kStrSideRight},
      {kStrSideRight, kStrSideBottom, kStrSideLeft},  {kStrSideBottom, kStrSideRight, kStrSideLeft},
      {kStrSideRight, kStrSideLeft, kStrSideBottom},  {kStrSideLeft, kStrSideBottom, kStrSideRight},
  };
  // An orientation outside 1 to 6 has no row in the table and leaves the selector empty, which is
  // why LoadTernaryAxis checks for three entries before selecting one.
  const int orientation = pwbytes::GetI16LE(sheet->GetPrimaryRequest()->rec132);
  if (orientation < 1 || orientation > 6) return;
  // The rows start at orientation 1: orientation 2 reads the second row and names axis 5 bottom,
  // axis 1 left and axis 3 right.
  for (int i = 0; i < 3; ++i) selector->addItem(S(kSides[orientation - 1][i]));
  const int32_t axis = sheet->GetTernaryAxis();
  selector->setCurrentIndex(axis == 5 ? 0 : axis == 1 ? 1 : axis == 3 ? 2 : -1);
}

void CAxisTitleLabelPage::ShowTernaryControls() {
  // The free angle fields go because the turn lists of this form have no entry for other angles.
  Show({kIdTitleAngleLabel, kIdTitleAngle, kIdTitleAngleSpin, kIdLabelAngleLabel, kIdLabelAngle, kIdLabelAngleSpin,
        kIdLabelPlace, kIdLabelPlaceLabel, kIdIntervalLabel, kIdInterval, kIdIntervalSpin, kIdIntervalNoun, kIdExtra,
        kIdExtraLabel},
       false);
  Show({kIdTitleFollows, kIdLabelsFollow}, true);
}

void CAxisTitleLabelPage::LoadTernaryAxis(int32_t axis) {
  CAxisDialogPropSheet* sheet = AxisSheet();
  ChartAttrRequest* r = TernaryRequest(axis);
  if (!sheet || !r) return;
  // Loading an axis also makes it the sheet's current one. Shown goes by that number, so edits
  // made after this reach the record loaded here.
  sheet->SetTernaryAxis(axis);
  m_loading = true;
  // The place of the titles and the two follow settings sit in the primary request and hold for
  // all three axes; hidden bits, turns and the title text come from the axis's own record.
  const uint32_t flags = pwbytes::GetU32LE(sheet->GetPrimaryRequest()->rec132 + kTernaryFlags);
  if (auto* place = qobject_cast<QComboBox*>(GetDlgItem(kIdTitlePlace)))
    place->setCurrentIndex((flags & kTernaryOnThePoint) ? 1 : 0);
  CheckDlgButton(kIdTitleFollows, (flags & kTernaryTitlesFollow) ? TRUE : FALSE);
  CheckDlgButton(kIdLabelsFollow, (flags & kTernaryLabelsFollow) ? TRUE : FALSE);
  LoadCommon(r);
  if (auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector)))
    if (selector->count() == 3) selector->setCurrentIndex(axis == 5 ? 0 : axis == 1 ? 1 : 2);
  UpdateData(FALSE);
  m_loading = false;
  // Both calls read the follow boxes set above, so they have to come after the loading.
  EnableTernaryGroup(true, IsDlgButtonChecked(kIdShowTitle));
  EnableTernaryGroup(false, IsDlgButtonChecked(kIdShowLabels));
}

void CAxisTitleLabelPage::EnableTernaryGroup(bool title, bool state) {
  // Following the axis fixes the turn, so the turn list is open only while the part is shown and
  // the box is off. The follow box itself depends on the part alone.
  const bool aligned = IsDlgButtonChecked(title ? kIdTitleFollows : kIdLabelsFollow);
  if (title) {
    Enable({kIdTitleTurnLabel, kIdTitleTurn}, state && !aligned);
    Enable({kIdTitlePlaceLabel, kIdTitlePlace, kIdTitleFollows}, state);
  } else {
    Enable({kIdLabelTurnLabel, kIdLabelTurn}, state && !aligned);
    EnableDlgItem(kIdLabelsFollow, state);
  }
}

void CAxisTitleLabelPage::OnTernaryShow(bool title) {
  CAxisDialogPropSheet* sheet = AxisSheet();
  ChartAttrRequest* r = sheet ? TernaryRequest(sheet->GetTernaryAxis()) : nullptr;
  const bool state = IsDlgButtonChecked(title ? kIdShowTitle : kIdShowLabels);
  // No group is marked in this form: OnApply reports the same fixed groups whatever was changed.
  if (r) {
    const uint32_t bit = title ? kTitleHidden : kLabelsHidden;
    SetM98Flags(r, state ? M98Flags(r) & ~bit : M98Flags(r) | bit);
  }
  if (title)
    Enable({kIdTitleTurnLabel, kIdTitlePlaceLabel, kIdHint, kIdTitleTextLabel, kIdTitleText, kIdTitlePlace,
            kIdTitleTurn, kIdCellLabel, kIdCell},
           state);
  else
    Enable({kIdLabelTurnLabel, kIdLabelPlaceLabel, kIdLabelPlace, kIdLabelTurn}, state);
  // Has to come last. The lists above enable the turn controls along with the rest, and this
  // closes them again when the part follows its axis.
  EnableTernaryGroup(title, state);
}

void CAxisTitleLabelPage::OnTernaryPlace() {
  CAxisDialogPropSheet* sheet = AxisSheet();
  auto* place = qobject_cast<QComboBox*>(GetDlgItem(kIdTitlePlace));
  if (!sheet || !place) return;
  uint8_t* rec = sheet->GetPrimaryRequest()->rec132 + kTernaryFlags;
  // Only the one bit is changed, since the same word holds the follow settings.
  const uint32_t flags = pwbytes::GetU32LE(rec);
  pwbytes::PutU32LE(rec, place->currentIndex() == 1 ? flags | kTernaryOnThePoint : flags & ~kTernaryOnThePoint);
}

void CAxisTitleLabelPage::OnTernaryFollows(bool title) {
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return;
  const bool on = IsDlgButtonChecked(title ? kIdTitleFollows : kIdLabelsFollow);
  uint8_t* rec = sheet->GetPrimaryRequest()->rec132 + kTernaryFlags;
  const uint32_t bit = title ? kTernaryTitlesFollow : kTernaryLabelsFollow;
  const uint32_t flags = pwbytes::GetU32LE(rec);
  pwbytes::PutU32LE(rec, on ? flags | bit : flags & ~bit);
  if (title) Enable({kIdTitleTurnLabel, kIdTitleTurn}, !on);
  else Enable({kIdLabelTurnLabel, kIdLabelTurn}, !on);
  SetModified(TRUE);
}

// ---- Messages ----

BOOL CAxisTitleLabelPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (code) {
    case BN_CLICKED:
      switch (id) {
        case kIdShowTitle: OnShowPart(true); return TRUE;
        case kIdShowLabels: OnShowPart(false); return TRUE;
        case kIdShowSecondary: OnSecondaryAxis(); return TRUE;
        case kIdTitleFollows:
        case kIdLabelsFollow:
          if (m_ternary) OnTernaryFollows(id == kIdTitleFollows);
          return TRUE;
        default: break;
      }
      break;
    case CBN_SELCHANGE:
      switch (id) {
        case kIdSelector:
          if (m_ternary) {
            auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
            const int index = selector ? selector->currentIndex() : -1;
            // The positions map to axes 5, 1 and 3, the order used in FillTernarySelector; a
            // change there has to be made here too.
            if (index >= 0 && index < 3) LoadTernaryAxis(index == 0 ? 5 : index == 1 ? 1 : 3);
          } else {
            ReloadShown();
          }
          return TRUE;
        case kIdTitlePlace: OnPlace(true); return TRUE;
        case kIdLabelPlace: OnPlace(false); return TRUE;
        case kIdTitleTurn: OnTurn(true); return TRUE;
        case kIdLabelTurn: OnTurn(false); return TRUE;
        default: break;
      }
      break;
    case EN_SETFOCUS:
      // The title's input filter is put on in OnInitDialog, so gaining the focus leaves nothing to
      // do.
      if (id == kIdTitleText) return TRUE;
      break;
    case EN_CHANGE:
      switch (id) {
        case kIdTitleText: OnTitleTextChanged(); return TRUE;
        case kIdTitleAngle:
        case kIdLabelAngle:
        case kIdExtra:
          // Typing only marks the change. The angle is read and checked when its field loses the
          // focus, so half-typed numbers are not refused.
          if (!m_loading) {
            SetModified(TRUE);
            Mark(kGroupPlaces);
          }
          return TRUE;
        default: break;
      }
      break;
    case EN_KILLFOCUS:
      switch (id) {
        case kIdTitleText: CommitTitleText(); return TRUE;
        case kIdTitleAngle: CommitAngle(true); return TRUE;
        case kIdLabelAngle: CommitAngle(false); return TRUE;
        case kIdInterval: CommitInterval(); return TRUE;
        case kIdExtra:
          // Brings the field into m_extra through DoDataExchange, which cuts it to seven
          // characters.
          UpdateData(TRUE);
          Mark(kGroupPlaces);
          return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  return CAxisPage::OnCommand(wParam, lParam);
}

BOOL CAxisTitleLabelPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  // Other notifications arrive here with other structures behind lParam, so nothing past the
  // common header may be read until the code is known.
  if (!n || n->hdr.code != UDN_DELTAPOS) return CAxisPage::OnNotify(wParam, lParam, result);
  // A result of 0 lets the spin carry out its step; any other value would hold it back.
  switch (int(wParam)) {
    case kIdTitleAngleSpin:
    case kIdLabelAngleSpin:
      // The angle itself is taken when its field loses the focus.
      SetModified(TRUE);
      Mark(kGroupPlaces);
      *result = 0;
      return TRUE;
    case kIdIntervalSpin:
      if (m_intervalMode) OnIntervalSpin(*n);
      *result = 0;
      return TRUE;
    default: return CAxisPage::OnNotify(wParam, lParam, result);
  }
}
