/*
 * Edits the 16 colours of a colour set on private copies of the document's colour data, which OK
 * installs and which are dropped otherwise. EditorCanvas passes clicks, wheel turns, tips and
 * painting to the dialog. The current cell ties the parts together: SelectColor moves it, shows
 * its name and fills the channel fields, and a field or spin change goes through ApplyChannels
 * into the cell's record and display colour. The system colour dialog, the colour books and
 * palette files write to the same copies and end in SelectColor, so the controls follow.
 */
#include "ui/colour/color_edit_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "core/user_guide.h"
#include "document/pw_doc.h"
#include "draw/pen_colour.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "ui/colour/color_book_picker.h"
#include "ui/colour/color_mgr.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CColorEditDlg, CDialog)

namespace {

constexpr int kChannelFields[4] = {kEditChannel1, kEditChannel2, kEditChannel3, kEditChannel4};
constexpr int kChannelSpins[4] = {kEditSpin1, kEditSpin2, kEditSpin3, kEditSpin4};
constexpr int kChannelLabels[4] = {kEditChannelLabel1, kEditChannelLabel2, kEditChannelLabel3, kEditChannelLabel4};
constexpr int kSchemeLabelStrings[8] = {2303, 2299, 2295, 2291, 2287, 2283, 2279, 2267};  // cells 0 to 7
constexpr int kNoNameString = 2136;
constexpr int kMemoryErrorString = 3444;
constexpr int kLoadedFromString = 2087, kSavedToString = 2073;
constexpr int kPaletteFilterString = 2053, kSaveTitleString = 2059, kLoadTitleString = 2065;

// Set once an error has been reported, so that a repaint that fails again and again raises one
// box; OnInitDialog clears it for the next run of the dialog.
bool gColorErrorShown = false;
int gLastTipItem = -1;

QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// The high byte of a COLORREF is ignored here, so the 0x02000000 carried by the display colours
// doesn't matter: 0x020000FF gives pure red.
QColor ColorOf(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Returns a new block that the caller must dispose of, or null for a null or empty source as well
// as for a failed allocation; the caller compares with the source to tell these apart.
Handle CopyHandle(Handle from) {
  if (!from || !*from) return nullptr;
  const Size size = pwml_GetHandleSize(from);
  Handle to = pwml_NewHandle(size);
  if (!to) return nullptr;
  std::memcpy(*to, *from, size_t(size));
  return to;
}

// The editor's drawing surface: the whole client area under the controls; it paints the grid,
// the labels and the swatches, and takes the clicks, the wheel and the tips.
class EditorCanvas : public QWidget {
 public:
  EditorCanvas(CColorEditDlg* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground, false);
  }

 protected:
  void paintEvent(QPaintEvent*) override { owner_->Paint(this); }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) owner_->OnLButtonDown(event->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const int item = owner_->ItemFromPoint(event->position().toPoint());
    if (item != gLastTipItem) {
      gLastTipItem = item;
      if (QToolTip::isVisible()) QToolTip::hideText();
    }
  }
  void wheelEvent(QWheelEvent* event) override {
    owner_->OnMouseWheel(event->angleDelta().y());
    event->accept();
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      const int item = owner_->ItemFromPoint(help->pos());
      const QString text = item >= 0 ? owner_->GetToolTipText(item) : QString();
      if (text.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), text, this);
      return true;
    }
    return QWidget::event(event);
  }

 private:
  CColorEditDlg* owner_;
};

// Only digits and the point reach a channel field; Backspace and '-' are dropped as well.
class ChannelKeyFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    // The dialog's own keys are taken by the dialog before they become characters: Escape
    // cancels it, Enter ends it, Tab moves on.
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Escape:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
      case Qt::Key_Backtab: return false;
      default: break;
    }
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty()) return false;  // moves of the caret and the like are no characters
    for (QChar c : text)
      if (!QStringView(u"0123456789.").contains(c)) return true;
    return false;
  }
};

// Wheel turns over the controls end here as on the dialog's own window.
class WheelForwarder : public QObject {
 public:
  WheelForwarder(CColorEditDlg* owner, QObject* parent) : QObject(parent), owner_(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The canvas takes wheel turns in its own wheelEvent, so they pass through. For the other
    // widgets the event is consumed, which keeps the model list from changing its choice when the
    // wheel turns over it.
    if (event->type() != QEvent::Wheel || watched == owner_->Canvas()) return false;
    owner_->OnMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    return true;
  }

 private:
  CColorEditDlg* owner_;
};

const DialogTemplate& EditorTemplate() {
  static const DialogTemplate t = [] {
    using C = DialogItemClass;
    DialogTemplate d;
    d.cx = 398;
    d.cy = 196;
    d.caption = QStringLiteral("色の編集");
    d.items = {
        {C::Button, kEditSchemeRadio, QStringLiteral("基本色(&S)"), 12, 7, 70, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {C::Button, kEditCustomRadio, QStringLiteral("ユーザー指定の色(&C)"), 86, 7, 90, 10, BS_AUTORADIOBUTTON},
        {C::Button, kEditGridGroup, QStringLiteral("編集する色の選択"), 7, 20, 170, 148, BS_GROUPBOX},
        {C::Button, kEditLoad, QStringLiteral("読み込み(&L)..."), 7, 174, 80, 14, WS_TABSTOP},
        {C::Button, kEditSave, QStringLiteral("保存(&A)..."), 97, 174, 80, 14, WS_TABSTOP},
        {C::Button, kEditGroup, QStringLiteral("色の編集"), 184, 7, 150, 140, BS_GROUPBOX},
        {C::ComboBox, kEditModelList, QString(), 192, 20, 60, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
        {C::Static, kEditChannelLabel1, QStringLiteral("赤"), 192, 40, 42, 8, SS_RIGHT},
        {C::Edit, kEditChannel1, QString(), 238, 38, 44, 12, WS_TABSTOP},
        {C::UpDown, kEditSpin1, QString(), 282, 38, 10, 12, UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {C::Static, kEditChannelLabel2, QStringLiteral("緑"), 192, 56, 42, 8, SS_RIGHT},
        {C::Edit, kEditChannel2, QString(), 238, 54, 44, 12, WS_TABSTOP},
        {C::UpDown, kEditSpin2, QString(), 282, 54, 10, 12, UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {C::Static, kEditChannelLabel3, QStringLiteral("青"), 192, 72, 42, 8, SS_RIGHT},
        {C::Edit, kEditChannel3, QString(), 238, 70, 44, 12, WS_TABSTOP},
        {C::UpDown, kEditSpin3, QString(), 282, 70, 10, 12, UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {C::Static, kEditChannelLabel4, QStringLiteral("黒"), 192, 88, 42, 8, SS_RIGHT},
        {C::Edit, kEditChannel4, QString(), 238, 86, 44, 12, WS_TABSTOP},
        {C::UpDown, kEditSpin4, QString(), 282, 86, 10, 12, UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {C::Static, kEditPercent, QStringLiteral("%"), 296, 88, 10, 8, SS_LEFT},
        {C::Static, kEditMonitorCaption, QStringLiteral("モニタ(作業域)の表示色 "), 192, 104, 134, 8, SS_LEFT},
        {C::Button, kEditSystemColor, QStringLiteral("システムカラー(&Y)..."), 192, 128, 66, 14, WS_TABSTOP},
        {C::Button, kEditSwatchColor, QStringLiteral("スウォッチ...(&P)"), 262, 128, 64, 14, WS_TABSTOP},
        {C::Static, kEditColorName, QStringLiteral("(なし)"), 192, 152, 134, 8, SS_LEFT | SS_NOPREFIX},
        {C::Static, kEditRGBCaption, QStringLiteral("RGB"), 192, 164, 30, 8, SS_CENTER},
        {C::Static, kEditCMYKCaption, QStringLiteral("CMYK"), 262, 164, 30, 8, SS_CENTER},
        {C::Button, IDOK, QStringLiteral("OK"), 341, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 341, 24, 50, 14, WS_TABSTOP},
        {C::Button, kEditHelp, QStringLiteral("ヘルプ"), 341, 41, 50, 14, WS_TABSTOP},
    };
    return d;
  }();
  return t;
}

}  // namespace

void ResetColorErrorFlag() { gColorErrorShown = false; }

// Shows at most one box until ResetColorErrorFlag is called. The flag is set before the code is
// checked and before the box opens, so a code outside 0 to 6 uses up the turn as well, and errors
// raised while the box is up stay silent. Codes 0 to 5 have a string each; code 6 appends the
// three profile settings.
void ShowColorError(HWND owner, int code) {
  if (gColorErrorShown) return;
  gColorErrorShown = true;
  if (code < 0 || code > 6) return;
  static constexpr int kTexts[6] = {3471, 3472, 3474, 3475, 3476, 3477};
  QString text;
  if (code < 6) {
    text = Text(kTexts[code]);
  } else {
    // No message of its own heads the profile settings: the profile error's text does.
    const auto setting = [](const char* key) { return pwprofile::GetProfileString(kColorManagementSection, key); };
    QString format = Text(2200);
    const QString values[3] = {setting("Monitor Profile"), setting("RGB Profile"), setting("CMYK Profile")};
    for (const QString& v : values) {
      const int at = format.indexOf(QStringLiteral("%s"));
      if (at >= 0) format.replace(at, 2, v);
    }
    text = Text(3477) + format;
  }
  pwui::MessageBox(owner, text, QString(), MB_OK | MB_ICONINFORMATION);
}

// Without a parent or a CPWDoc the dialog gets no data: the copies stay null, GetRecord answers
// with zeroed records and GetDisplayColor with black. With them, the display colours, colour
// table, custom keys and names are copied, so that edits stay in the dialog until OK.
CColorEditDlg::CColorEditDlg(HWND parent, CDocument* doc, int set, int cell)
    : CDialog(kColorEditTemplate, nullptr) {
  if (parent) SetParentWidget(pwmessages::WindowWidget(parent));
  m_doc = dynamic_cast<CPWDoc*>(doc);
  if (parent && m_doc) {
    m_bridge = m_doc->GetDocBridge();
    int32_t count = 0;
    const uint32_t* values = nullptr;
    if (m_bridge) m_bridge->GetColorValues(&count, &values);
    m_colorCount = count;
    if (values) m_displayColors.assign(values, values + count);
    m_requestedSet = set;
    m_requestedCell = cell;
    Handle record = m_bridge ? m_bridge->GetDocRecord() : nullptr;
    if (record && *record) {
      const DocRecord* d = DocRecordOf(record);
      Handle table = pwbytes::FromSlot<char*>(d->colorTable);
      Handle keys = pwbytes::FromSlot<char*>(d->customColors);
      Handle infos = pwbytes::FromSlot<char*>(d->customNames);
      // Each copy may move the record: its slots were read first.
      m_records = CopyHandle(table);
      m_keys = CopyHandle(keys);
      m_infos = CopyHandle(infos);
      // A table the document doesn't have gives a null copy and is no error; a null copy of an
      // existing one is. The copies are freed by hand because the destructor doesn't run for an
      // object whose constructor throws. The same holds in the catch block below.
      if ((table && !m_records) || (keys && !m_keys) || (infos && !m_infos)) {
        FreeCopies();
        pwui::MessageBox(parent, Text(kMemoryErrorString), QString(), MB_OK | MB_ICONWARNING);
        AfxThrowMemoryException();
      }
    }
  }
  try {
    m_manager = std::make_unique<PWWinColorMgr>();
  } catch (const CUserException&) {
    FreeCopies();
    throw;
  }
}

CColorEditDlg::~CColorEditDlg() { FreeCopies(); }

// Clears the pointers too, so a second call finds nothing to dispose of.
void CColorEditDlg::FreeCopies() {
  for (Handle* h : {&m_records, &m_keys, &m_infos}) {
    if (*h) pwml_DisposeHandle(*h);
    *h = nullptr;
  }
}

const DialogTemplate* CColorEditDlg::GetTemplate() const { return &EditorTemplate(); }

// UpdateData runs this in both directions, so m_colorSet may come from the radio buttons or go to
// them. The check at the end turns a value with no matching button, such as -1, into set 0.
void CColorEditDlg::DoDataExchange(CDataExchange* dx) {
  for (int i = 0; i < 4; ++i) DDX_Control(dx, kChannelSpins[i], m_spins[i]);
  for (int i = 0; i < 4; ++i) DDX_Control(dx, kChannelFields[i], m_fields[i]);
  DDX_Control(dx, kEditModelList, m_modelList);
  DDX_Control(dx, kEditGridGroup, m_gridGroup);
  DDX_Control(dx, kEditColorName, m_colorName);
  for (int i = 0; i < 4; ++i) DDX_Control(dx, kChannelLabels[i], m_labels[i]);
  DDX_Radio(dx, kEditSchemeRadio, m_colorSet);
  if (m_colorSet < 0 || m_colorSet > 1) m_colorSet = 0;
}

bool CColorEditDlg::HasProfiles() const { return m_manager && m_manager->HasAllProfiles(); }

// The order matters: the geometry is read from controls already placed, the model list is filled
// before LoadSettings selects in it, and the set is pushed to the radio buttons before
// OnColorModelChange reads them back with UpdateData(TRUE).
BOOL CColorEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ResetColorErrorFlag();
  QWidget* root = GetSafeWidget();
  // Kind 5 and kind 6 of the user-interface fonts: the face at 10 pixels, the second written downwards.
  m_labelFont = QFont(QStringLiteral("ＭＳ Ｐゴシック"));
  m_labelFont.setPixelSize(10);
  m_verticalFont = m_labelFont;

  // The drawing surface lies under every control; the group boxes let its clicks through.
  auto* canvas = new EditorCanvas(this, root);
  canvas->setGeometry(root->rect());
  // A child created last lies on top of its siblings; lowering it puts the controls back in front,
  // where they can be seen and clicked.
  canvas->lower();
  canvas->show();
  m_canvas = canvas;
  for (int id : {kEditGridGroup, kEditGroup})
    if (QWidget* box = GetDlgItem(id)) box->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* keys = new ChannelKeyFilter(root);
  for (int id : kChannelFields)
    if (QWidget* field = GetDlgItem(id)) field->installEventFilter(keys);
  auto* wheel = new WheelForwarder(this, root);
  // Done after the canvas and the template's controls exist, since findChildren sees just the
  // widgets present at this moment; a control added later would need the filter too.
  for (QWidget* child : root->findChildren<QWidget*>()) child->installEventFilter(wheel);
  root->installEventFilter(wheel);

  const auto rectOf = [&](int id) { QWidget* w = GetDlgItem(id); return w ? w->geometry() : QRect(); };
  const QRect group = rectOf(kEditGridGroup);
  m_gridFrame = QRect(QPoint(group.left() + 16, group.top() + 26), QPoint(group.right() - 16, group.bottom() - 16));
  const QRect editGroup = rectOf(kEditGroup), monitorCaption = rectOf(kEditMonitorCaption),
              system = rectOf(kEditSystemColor);
  // QRect's bottom() is the last row inside the rectangle, so the 1 steps past it and the 2 is the
  // gap: a caption ending on row 100 puts the swatch's top on row 103.
  m_monitorSwatch = QRect(QPoint(editGroup.left(), monitorCaption.bottom() + 1 + 2),
                          QPoint(editGroup.right(), system.top() - 6 - 1));
  const int S = m_cellSize;
  // Neighbouring cells share a line one pixel wide, so n cells of size S take n * (S - 1) + 1
  // pixels: with S = 20 the two columns are 39 wide and the eight rows 153 high.
  const int gridWidth = 2 * S - 1, gridHeight = 8 * S - 7;
  const int frameWidth = m_gridFrame.width(), frameHeight = m_gridFrame.height();
  // The extra half grid width moves the grid right of centre to leave room for the labels: in a
  // frame 200 wide, a grid of 39 starts at 19 + 80 = 99 instead of 80.
  m_grid = QRect(m_gridFrame.left() + gridWidth / 2 + (frameWidth - gridWidth) / 2,
                 m_gridFrame.top() + (frameHeight - gridHeight) / 2, gridWidth, gridHeight);

  m_modelList.ResetContent();
  const int modelStrings[4] = {1793, 1797, 2001, 2005};
  // The model number travels as item data, which OnColorModelChange reads instead of the row.
  // LoadSettings selects by row, so the rows must stay in model order.
  for (int m = 0; m < 4; ++m) m_modelList.SetItemData(m_modelList.AddString(Text(modelStrings[m])), uintptr_t(m));
  m_modelList.SetCurSel(0);
  for (CSpinButtonCtrl& spin : m_spins) spin.SetRange32(-32767, 32767);
  LoadSettings();
  // A set asked for by the caller wins over the stored one. UpdateData(FALSE) must pass it to the
  // radio buttons, or the next UpdateData(TRUE) would read the old set back.
  if ((m_requestedSet == 0 || m_requestedSet == 1) && m_requestedSet != m_colorSet) {
    m_colorSet = m_requestedSet;
    UpdateData(FALSE);
  }
  if (m_requestedCell >= 0 && m_requestedCell <= 15) SelectColor(m_requestedCell);
  CreateDisplayPalette();
  OnColorModelChange();
  return TRUE;
}

// The -1 defaults stand for a missing setting; a value out of range is ignored in the same way and
// the member keeps what it had. The last cell replaces the requested one just when the caller
// passed -1.
void CColorEditDlg::LoadSettings() {
  const QString section = QString::fromLatin1(kColorEditorSection);
  const int set = pwprofile::GetProfileInt(section, QStringLiteral("Color Set"), -1);
  if (set == 0 || set == 1) m_colorSet = set;
  const int model = pwprofile::GetProfileInt(section, QStringLiteral("Color Model"), -1);
  if (model >= 0 && model <= 3) {
    m_colorModel = model;
    m_modelList.SetCurSel(model);
  }
  const int last = pwprofile::GetProfileInt(section, QStringLiteral("Last Index"), -1);
  if (last >= 0 && last <= 15) {
    m_currentCell = last;
    if (m_requestedCell == -1) m_requestedCell = last;
  }
  ShowRGBSwatch(pwprofile::GetProfileInt(QStringLiteral("Preferences"), QStringLiteral("Show RGB Swatch"), 0) != 0);
  UpdateData(FALSE);
}

void CColorEditDlg::SaveSettings() {
  const QString section = QString::fromLatin1(kColorEditorSection);
  pwprofile::WriteProfileInt(section, QStringLiteral("Color Set"), m_colorSet);
  pwprofile::WriteProfileInt(section, QStringLiteral("Color Model"), m_colorModel);
  pwprofile::WriteProfileInt(section, QStringLiteral("Last Index"), m_currentCell);
}

// Places the swatches in the row of the Save button, below the system colour and swatch buttons.
// With RGB shown, the two swatches have the widths of the buttons above them; otherwise the CMYK
// swatch spans both and m_rgbSwatch becomes empty, which DrawSwatches and ItemFromPoint take as
// absent. Without the colour profiles the captions are hidden and DrawSwatches stops after the
// monitor swatch.
void CColorEditDlg::ShowRGBSwatch(bool show) {
  const auto rectOf = [&](int id) { QWidget* w = GetDlgItem(id); return w ? w->geometry() : QRect(); };
  QWidget* rgbCaption = GetDlgItem(kEditRGBCaption);
  QWidget* cmykCaption = GetDlgItem(kEditCMYKCaption);
  if (!HasProfiles()) {
    if (rgbCaption) rgbCaption->hide();
    if (cmykCaption) cmykCaption->hide();
    return;
  }
  const QRect save = rectOf(kEditSave), system = rectOf(kEditSystemColor), swatch = rectOf(kEditSwatchColor);
  const auto over = [](QWidget* caption, const QRect& target) {
    if (!caption) return;
    QRect r = caption->geometry();
    r.moveLeft(target.left() + (target.width() - r.width()) / 2);
    r.moveBottom(target.top() - 2 - 1);
    caption->setGeometry(r);
    caption->show();
  };
  if (show) {
    m_rgbSwatch = QRect(QPoint(system.left(), save.top()), QPoint(system.right(), save.bottom()));
    m_cmykSwatch = QRect(QPoint(swatch.left(), save.top()), QPoint(swatch.right(), save.bottom()));
    over(rgbCaption, m_rgbSwatch);
  } else {
    m_cmykSwatch = QRect(QPoint(system.left(), save.top()), QPoint(swatch.right(), save.bottom()));
    m_rgbSwatch = QRect();
    if (rgbCaption) rgbCaption->hide();
  }
  over(cmykCaption, m_cmykSwatch);
}

// The table is a 2-byte prefix followed by the records. A cell outside 0 to 15, a missing table or
// one too short for the record gives a zeroed record; SetRecord drops the write in the same cases.
ColorRecord CColorEditDlg::GetRecord(int cell) const {
  ColorRecord r{};
  const int index = RecordIndex(cell);
  if (cell < 0 || cell > 15 || !m_records || !*m_records ||
      pwml_GetHandleSize(m_records) < 2 + (index + 1) * Size(sizeof r))
    return r;
  std::memcpy(&r, *m_records + 2 + index * sizeof r, sizeof r);
  return r;
}

void CColorEditDlg::SetRecord(int cell, const ColorRecord& r) {
  const int index = RecordIndex(cell);
  if (cell < 0 || cell > 15 || !m_records || !*m_records ||
      pwml_GetHandleSize(m_records) < 2 + (index + 1) * Size(sizeof r))
    return;
  std::memcpy(*m_records + 2 + index * sizeof r, &r, sizeof r);
}

COLORREF CColorEditDlg::GetDisplayColor(int cell) const {
  const int index = RecordIndex(cell);
  return index < int(m_displayColors.size()) ? m_displayColors[size_t(index)] : 0x02000000u;
}

// Keys and names are stored for the records from 90 on, so key 0 belongs to record 90 and record
// 93 has key 3. A false return leaves key untouched.
bool CColorEditDlg::KeyOfCell(int cell, NamedColorKey* key) const {
  const int index = RecordIndex(cell) - 90;
  if (!m_keys || !*m_keys || pwml_GetHandleSize(m_keys) < (index + 1) * Size(sizeof *key)) return false;
  std::memcpy(key, *m_keys + index * sizeof *key, sizeof *key);
  return true;
}

// The name comes from a different place for each kind: 0xF000 reads the names copy, 0xBEEF looks
// up the cell's key. Another kind, or a lookup that fails, shows the text for no name.
// RefreshSwatches and LoadChannels work on m_currentCell, so it must be set before them.
void CColorEditDlg::SelectColor(int cell) {
  if (cell < 0 || cell > 15) return;
  InvalidateCell(m_currentCell);
  m_currentCell = cell;
  const ColorRecord record = GetRecord(cell);
  const int index = RecordIndex(cell) - 90;
  QString name;
  char bytes[256] = {};
  if (record.kind == 0xF000) {
    if (GetNamedColorName(m_infos, index, bytes) == 1) name = ShownColorName(bytes, 255);
  } else if (record.kind == 0xBEEF) {
    NamedColorKey key{};
    if (KeyOfCell(cell, &key) && GetKeyedColorName(&key, bytes)) name = ShownColorName(bytes, 255);
  }
  if (name.isEmpty()) name = Text(kNoNameString);
  m_colorName.SetWindowText(name);
  RefreshSwatches();
  LoadChannels();
}

void CColorEditDlg::RefreshSwatches() {
  InvalidateCell(m_currentCell);
  if (m_canvas) m_canvas->update();
}

void CColorEditDlg::InvalidateCell(int cell) {
  if (m_canvas && cell >= 0 && cell <= 15) m_canvas->update(CellRect(cell));
}

// Reads the record, lets the shared conversion change it for the current model and writes it back.
// The display colour takes the same route, so the two stay in step. With clearName the shown name
// gives way to the no-name text.
void CColorEditDlg::ApplyChannels(int cell, bool clearName) {
  if (cell < 0 || cell > 15) return;
  ColorRecord record = GetRecord(cell);
  COLORREF display = GetDisplayColor(cell);
  ::ApplyChannels(&record, &display, m_colorModel, m_channels, m_manager.get());
  SetRecord(cell, record);
  const size_t index = size_t(RecordIndex(cell));
  if (index < m_displayColors.size()) m_displayColors[index] = display;
  if (clearName) m_colorName.SetWindowText(Text(kNoNameString));
  RefreshSwatches();
}

// Setting a field's text raises EN_CHANGE, and OnChannelChange could then convert the formatted
// text back into the record; m_updating holds that off, so loading a cell never edits it.
void CColorEditDlg::LoadChannels() {
  m_channels = ::LoadChannels(GetRecord(m_currentCell), m_colorModel);
  m_updating = 1;
  for (int i = 0; i < 4; ++i) m_fields[i].SetWindowText(FormatChannel(m_channels[size_t(i)]));
  m_updating = 0;
}

BOOL CColorEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(DWORD(wParam));
  const WORD code = HIWORD(DWORD(wParam));
  for (int i = 0; i < 4; ++i)
    if (id == kChannelFields[i]) {
      if (code == EN_CHANGE) OnChannelChange(i);
      if (code == EN_KILLFOCUS) OnChannelKillFocus(i);
      return TRUE;
    }
  if (code == BN_CLICKED) {
    switch (id) {
      case kEditSwatchColor: return OnSwatchColor(), TRUE;
      case kEditSchemeRadio: return OnSchemeColors(), TRUE;
      case kEditCustomRadio: return OnCustomColors(), TRUE;
      case kEditSystemColor: return OnSystemColor(), TRUE;
      case kEditLoad: return OnLoadPalette(), TRUE;
      case kEditSave: return OnSavePalette(), TRUE;
      case kEditHelp: return OnHelp(), TRUE;
      default: break;
    }
  }
  if (id == kEditModelList && code == CBN_SELCHANGE) return OnColorModelChange(), TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CColorEditDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->code == UDN_DELTAPOS)
    for (int i = 0; i < 4; ++i)
      if (int(wParam) == kChannelSpins[i]) {
        *result = OnChannelSpin(i, reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
        return TRUE;
      }
  return CDialog::OnNotify(wParam, lParam, result);
}

// Steps the stored value rather than the text in the field, and stores the result before the text
// changes. ApplyChannels is called here because OnChannelChange skips a value that is already
// stored.
LRESULT CColorEditDlg::OnChannelSpin(int channel, int delta) {
  const double value = SpinChannel(m_channels[size_t(channel)], delta);
  m_channels[size_t(channel)] = value;
  m_fields[channel].SetWindowText(FormatChannel(value));
  OnChannelChange(channel);  // the field's own change notice, which finds the value unchanged
  ApplyChannels(m_currentCell, true);
  return 0;
}

// Runs on each change of a field's text. The comparison with the stored value keeps a text that
// reads as the same number from converting the record again, which also leaves the colour's name
// in place.
void CColorEditDlg::OnChannelChange(int channel) {
  if (m_updating) return;
  const double value = ReadChannelText(m_fields[channel].GetWindowText());
  if (value != m_channels[size_t(channel)]) {
    m_channels[size_t(channel)] = value;
    ApplyChannels(m_currentCell, true);
  }
}

// While the user types, the field's text is left alone; tidying waits until the focus leaves. If
// the number typed isn't the one ReadChannelText accepted, the field is rewritten with the
// accepted one, which is stored first so that the resulting EN_CHANGE changes nothing. A text that
// is no number stays as it is.
void CColorEditDlg::OnChannelKillFocus(int channel) {
  const QString text = m_fields[channel].GetWindowText();
  const double value = ReadChannelText(text);
  m_channels[size_t(channel)] = value;
  bool isNumber = false;
  const double typed = text.trimmed().toDouble(&isNumber);
  if (isNumber && typed != value) {
    m_fields[channel].SetWindowText(FormatChannel(value));
    m_colorName.SetWindowText(Text(kNoNameString));
  }
}

// Switching the model rewrites no colour: the record stays and LoadChannels expresses it in the
// new model's channels. With no selection model 0 is used, which keeps kWords in range. The fourth
// field is enabled for CMYK alone.
void CColorEditDlg::OnColorModelChange() {
  UpdateData(TRUE);
  const int selection = m_modelList.GetCurSel();
  m_colorModel = selection >= 0 ? int(m_modelList.GetItemData(selection)) : 0;
  static constexpr int kWords[4][3] = {{1708, 1755, 1769}, {1289, 1293, 1297}, {1289, 1293, 1297}, {1781, 1785, 1789}};
  for (int i = 0; i < 3; ++i) m_labels[i].SetWindowText(Text(kWords[m_colorModel][i]));
  const BOOL black = m_colorModel == kModelCMYK;
  m_labels[3].EnableWindow(black);
  m_fields[3].EnableWindow(black);
  EnableDlgItem(kEditPercent, black);
  LoadChannels();
}

// m_colorSet must be read from the radio buttons first. The same cell number is then selected
// again to reload name and channels, and the whole frame is repainted because the labels round the
// grid appear for set 0 alone.
void CColorEditDlg::OnSchemeColors() {
  UpdateData(TRUE);
  SelectColor(m_currentCell);
  if (m_canvas) m_canvas->update(m_gridFrame);
}

void CColorEditDlg::OnCustomColors() { OnSchemeColors(); }

// Cells share their edge lines and the first hit wins, so a click on the line between cells 3 and
// 4 gives 3.
int CColorEditDlg::CellFromPoint(QPoint point) const {
  for (int cell = 0; cell < 16; ++cell)
    if (CellRect(cell).contains(point)) return cell;
  return -1;
}

// Cells 0 to 7 climb the left column from the bottom and 8 to 15 the right one: cell 0 is in row
// 7, cell 13 in row 2 of the second column. With S = 20, row 2 begins 38 pixels below the grid's
// top.
QRect CColorEditDlg::CellRect(int cell) const {
  const int S = m_cellSize;
  const int column = cell / 8, row = 7 - cell % 8;
  return QRect(m_grid.left() + (column == 0 ? 1 : S), m_grid.top() + row * (S - 1), S, S);
}

// Cell numbers and the swatch constants share one range of results, so the constants must lie
// above 15: GetToolTipText takes 0 to 15 as cells, and the canvas asks for no text below 0.
int CColorEditDlg::ItemFromPoint(QPoint point) const {
  if (m_grid.contains(point)) {
    const int cell = CellFromPoint(point);
    if (cell >= 0) return cell;
  }
  if (m_monitorSwatch.contains(point)) return kItemMonitorSwatch;
  if (!m_rgbSwatch.isEmpty() && m_rgbSwatch.contains(point)) return kItemRGBSwatch;
  if (!m_cmykSwatch.isEmpty() && m_cmykSwatch.contains(point)) return kItemCMYKSwatch;
  return -1;
}

void CColorEditDlg::OnLButtonDown(QPoint point) {
  if (!m_grid.contains(point)) return;
  const int cell = CellFromPoint(point);
  if (cell >= 0) SelectColor(cell);
}

// A wheel notch is 120 units and a part of one is dropped: 240 moves two cells, 100 none. The cell
// wraps at both ends; adding 15 modulo 16 is a step back, so 0 goes to 15. While a channel's spin
// control has the focus the turn is swallowed without a move.
bool CColorEditDlg::OnMouseWheel(int distance) {
  QWidget* focus = QApplication::focusWidget();
  for (int id : kChannelSpins)
    if (focus && focus == GetDlgItem(id)) return true;
  const int steps = std::abs(distance / 120);
  int cell = m_currentCell;
  for (int i = 0; i < steps; ++i) cell = distance > 0 ? (cell + 1) % 16 : (cell + 15) % 16;
  if (steps) SelectColor(cell);
  return true;
}

// The texts from the string table serve as printf formats, so their conversions must fit the
// arguments here: three ints for 2009, three doubles for 2032 and 2047, four doubles for 2041.
// Record components count to 10000, so 2500 becomes 0.25.
QString CColorEditDlg::GetToolTipText(int item) {
  const ColorRecord record = GetRecord(m_currentCell);
  const auto fraction = [](int v) { return v / 10000.0; };
  if (item >= 0 && item <= 15) {
    const ColorRecord r = GetRecord(item);
    const COLORREF c = GetDisplayColor(item);
    switch (m_colorModel) {
      case kModelRGB:
        return QString::asprintf(Text(2009).toUtf8().constData(), int(c & 0xFF), int((c >> 8) & 0xFF),
                                 int((c >> 16) & 0xFF));
      case kModelCMY: {
        // CMY has no black of its own, so black is added to each ink and the sum capped: cyan 3000
        // with black 2500 gives 0.55, 9000 with 2500 gives 1.
        const auto ink = [&](int v) { return fraction(std::min(v + r.black, 10000)); };
        return QString::asprintf(Text(2032).toUtf8().constData(), ink(r.cyan), ink(r.magenta), ink(r.yellow));
      }
      case kModelCMYK:
        if (r.black == 10000) return QString::asprintf(Text(2041).toUtf8().constData(), 0.0, 0.0, 0.0, 1.0);
        return QString::asprintf(Text(2041).toUtf8().constData(), fraction(r.cyan), fraction(r.magenta),
                                 fraction(r.yellow), fraction(r.black));
      default: {
        double h = 0, s = 0, l = 0;
        RGBToHSL(r.red / 10000.0, r.green / 10000.0, r.blue / 10000.0, &h, &s, &l);
        return QString::asprintf(Text(2047).toUtf8().constData(), h * 100, s * 100, l * 100);
      }
    }
  }
  if (item == kItemMonitorSwatch) {
    const COLORREF c = GetDisplayColor(m_currentCell);
    return QString::asprintf(Text(2009).toUtf8().constData(), int(c & 0xFF), int((c >> 8) & 0xFF),
                             int((c >> 16) & 0xFF));
  }
  if (item == kItemCMYKSwatch)
    return QString::asprintf(Text(2041).toUtf8().constData(), fraction(record.cyan), fraction(record.magenta),
                             fraction(record.yellow), fraction(record.black));
  if (item == kItemRGBSwatch) {
    RGBColor rgb{};
    NamedColorKey key{};
    // A colour of kind 0xF000 is reported with the RGB kept in its key; without a key it is
    // converted from the record like the others.
    if (record.kind == 0xF000 && KeyOfCell(m_currentCell, &key))
      rgb = key.rgb;
    else
      m_manager->ToRGBColor(&record, &rgb);
    return QString::asprintf(Text(2009).toUtf8().constData(), rgb.red >> 8, rgb.green >> 8, rgb.blue >> 8);
  }
  return QString();
}

void CColorEditDlg::Paint(QWidget* target) {
  QPainter painter(target);
  painter.fillRect(m_gridFrame, Qt::white);
  for (int cell = 0; cell < 16; ++cell) DrawCell(painter, cell);
  if (m_colorSet == 0) DrawSchemeLabels(painter);
  DrawSwatches(painter);
}

void CColorEditDlg::DrawCell(QPainter& painter, int cell) {
  const QRect r = CellRect(cell);
  painter.fillRect(r, ColorOf(GetDisplayColor(cell)));
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  // The current cell gets two white rings and a black one inside its edge: in a cell of 20 pixels
  // they run 1, 2 and 3 pixels in. They stay clear of the edge lines shared with the neighbours,
  // which may be drawn later and would otherwise cut into them.
  if (cell != m_currentCell) return;
  painter.drawRect(r.adjusted(3, 3, -4, -4));
  painter.setPen(Qt::white);
  painter.drawRect(r.adjusted(2, 2, -3, -3));
  painter.drawRect(r.adjusted(1, 1, -2, -2));
}

void CColorEditDlg::DrawSchemeLabels(QPainter& painter) {
  const int S = m_cellSize;
  painter.setFont(m_labelFont);
  painter.setPen(Qt::black);
  for (int k = 0; k < 8; ++k) {
    const int cell = 7 - k;
    const QRect r(QPoint(m_gridFrame.left(), m_grid.top() + 3 + k * (S - 1)),
                  QPoint(m_grid.left() - 8, m_grid.top() + 3 + S + k * (S - 1)));
    painter.drawText(r, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, Text(kSchemeLabelStrings[cell]));
  }
  const int strings[2] = {2307, 2311};  // cells 15 and 14
  for (int k = 0; k < 2; ++k) {
    const QRect r(QPoint(m_grid.right() + 1 + 8, m_grid.top() + 3 + k * (S - 1)),
                  QPoint(m_gridFrame.right(), m_grid.top() + 3 + S + k * (S - 1)));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text(strings[k]));
  }
  const int gridRight = m_grid.right() + 1, gridBottom = m_grid.bottom() + 1;
  const int left = gridRight + 3, right = gridRight + 12;
  // The bracket joins cells 13 to 8, from the middle of the third row to the middle of the last:
  // with S = 20 and the grid's top at 0, top is 47 and bottom is 153 - 9.5, cut to 143.
  const int top = int(m_grid.top() + 2.5 * (S - 1)), bottom = int(gridBottom - 0.5 * (S - 1));
  painter.drawLine(left, top, right, top);
  painter.drawLine(right, top, right, bottom);
  painter.drawLine(left, bottom, right, bottom);
  // Written downwards: each character upright under the one before, the long vowel mark turned.
  const QString series = Text(2315);
  painter.setFont(m_verticalFont);
  const QFontMetrics metrics(m_verticalFont);
  const int advance = metrics.height();
  const int x = right + 15;
  // Centres the column of characters on the bracket: with top 47, bottom 143 and four characters
  // of 12 pixels, y starts at 95 - 24 = 71.
  int y = (top + bottom) / 2 - advance * int(series.size()) / 2;
  for (QChar c : series) {
    const QRect box(x, y, metrics.height(), advance);
    if (c == u'ー') {
      painter.save();
      // With the origin moved to the box's centre the mark turns in place, so the text is drawn in
      // a box around 0, 0.
      painter.translate(box.center());
      painter.rotate(90);
      painter.drawText(QRect(-box.width() / 2, -box.height() / 2, box.width(), box.height()), Qt::AlignCenter, c);
      painter.restore();
    } else {
      painter.drawText(box, Qt::AlignCenter, c);
    }
    y += advance;
  }
}

// The monitor swatch comes first, as it needs no profiles. For the others, a colour of kind 0xF000
// with a key takes RGB from the key and CMYK from the names copy; the rest are converted from the
// record. An error ends the painting with those swatches left out.
void CColorEditDlg::DrawSwatches(QPainter& painter) {
  const auto swatch = [&](const QRect& r, COLORREF colour) {
    painter.fillRect(r.adjusted(1, 1, -1, -1), ColorOf(colour));
    painter.setPen(QColor(160, 160, 160));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(Qt::white);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  };
  swatch(m_monitorSwatch, GetDisplayColor(m_currentCell));
  if (!HasProfiles()) return;
  const ColorRecord record = GetRecord(m_currentCell);
  CMYKColor cmyk{};
  RGBColor rgb{};
  NamedColorKey key{};
  if (record.kind == 0xF000 && KeyOfCell(m_currentCell, &key)) {
    rgb = key.rgb;
    const int16_t status = m_manager->GetNamedColorCMYK(m_infos, RecordIndex(m_currentCell) - 90, &cmyk);
    if (status != 0) return ReportColorError(status);
  } else {
    m_manager->ToCMYKColor(&record, &cmyk);
    m_manager->ToRGBColor(&record, &rgb);
  }
  RGBColor printed{};
  if (!m_manager->CMYKToRGB(&cmyk, &printed)) return ReportColorError(5);
  swatch(m_cmykSwatch, DisplayColorOf(printed));
  if (!m_rgbSwatch.isEmpty()) swatch(m_rgbSwatch, DisplayColorOf(rgb));
}

void CColorEditDlg::ReportColorError(int code) {
  // Painting shows no modal box of its own: the box comes once the paint is over.
  const HWND window = m_hWnd;
  // The canvas is the timer's context object, so destroying it in the meantime cancels the call.
  // The handle and the code are copied because the lambda runs after this function has returned.
  QTimer::singleShot(0, m_canvas.data(), [window, code] { ShowColorError(window, code); });
}

void CColorEditDlg::OnSystemColor() {
  const COLORREF current = GetDisplayColor(m_currentCell);
  QColorDialog dialog(ColorOf(current), GetSafeWidget());
  // Qt's own dialog is asked for because the code below finds and renames its buttons and labels,
  // which a native dialog doesn't offer as child widgets.
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ColorOf(GetDisplayColor(i)));
  if (m_colorSet == 0) {
    // The dialog's custom boxes stand for the scheme colours here.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text().remove(u'&').startsWith(QLatin1String("Add to Custom Colors"), Qt::CaseInsensitive))
        button->setText(Text(2128));
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->text().compare(QLatin1String("&Custom colors:"), Qt::CaseInsensitive) == 0 ||
          label->text().compare(QLatin1String("&Custom colors"), Qt::CaseInsensitive) == 0) {
        label->setText(Text(2132));
        break;
      }
  }
  dialog.move(dialog.pos() + QPoint(0, 40));
  pwui::ModalRequest request{QStringLiteral("CColorDialog"), 0, &dialog};
  std::optional<int> answer = pwui::AnswerModal(request);
  const int result = answer ? *answer : (dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL);
  if (result == IDOK) {
    // Writes the display colour at once and returns the record for the caller to store.
    // Multiplying by 257 spreads 8 bits over 16, so 255 becomes 65535 and 128 becomes 0x8080. Kind
    // 0 makes it a plain colour, so a cell that held a named colour loses its name.
    const auto store = [&](int cell, const QColor& colour) {
      const size_t index = size_t(RecordIndex(cell));
      if (index < m_displayColors.size())
        m_displayColors[index] = 0x02000000u | (COLORREF(colour.blue()) << 16) | (COLORREF(colour.green()) << 8) |
                                 COLORREF(colour.red());
      const RGBColor rgb{uint16_t(colour.red() * 257), uint16_t(colour.green() * 257), uint16_t(colour.blue() * 257)};
      ColorRecord record{};
      m_manager->FromRGBColor(&rgb, &record);
      record.kind = 0;
      return std::pair{record, rgb};
    };
    for (int i = 0; i < 16; ++i) {
      const QColor box = QColorDialog::customColor(i);
      // Boxes the user left alone are skipped: writing them back would replace the cell's exact
      // record, and a named colour's kind, by one computed from 8-bit RGB.
      if (box.isValid() && ColorOf(GetDisplayColor(i)) != box) {
        SetRecord(i, store(i, box).first);
        InvalidateCell(i);
      }
    }
    // Comes after the boxes, so for the current cell the colour chosen in the dialog wins over its
    // box. selectedColor is valid when the dialog itself was accepted; otherwise the current
    // colour is taken.
    auto [record, rgb] = store(m_currentCell, dialog.selectedColor().isValid() ? dialog.selectedColor()
                                                                               : dialog.currentColor());
    CMYKColor cmyk{};
    m_manager->RGBToCMYK(&rgb, &cmyk);
    record.cyan = ComponentToHundredths(cmyk.cyan);
    record.magenta = ComponentToHundredths(cmyk.magenta);
    record.yellow = ComponentToHundredths(cmyk.yellow);
    record.black = ComponentToHundredths(cmyk.black);
    SetRecord(m_currentCell, record);
  }
  SelectColor(m_currentCell);
}

// A book colour is kept in four places: the record, the key, the names entry and the display
// colour. They must change together, since SelectColor, the tips and the swatches read different
// ones of them. A cancelled picker returns before the first write.
void CColorEditDlg::OnSwatchColor() {
  ColorBookInfo info{};
  const ColorRecord record = GetRecord(m_currentCell);
  const int index = RecordIndex(m_currentCell) - 90;
  if (record.kind == 0xF000)
    InfoFromNamedColor(&info, m_infos, index);
  else
    m_manager->ToRGBColor(&record, &info.rgb);
  const int16_t result = PickPantoneColor(&info);
  if (result > 0) return ShowColorError(m_hWnd, result);
  if (result != 0) return;
  SetRecord(m_currentCell, info.color);
  // The first 8 bytes of ColorBookInfo are copied as they lie, so its leading fields must keep the
  // layout that KeyOfCell reads as a NamedColorKey.
  if (m_keys && *m_keys && pwml_GetHandleSize(m_keys) >= (index + 1) * 8)
    std::memcpy(*m_keys + index * 8, &info, 8);
  if (m_infos && *m_infos && pwml_GetHandleSize(m_infos) >= (index + 1) * Size(sizeof(NamedColorInfo))) {
    NamedColorInfo named{};
    std::memcpy(named.entry.name, info.name, sizeof named.entry.name);
    named.entry.name[63] = 0;
    named.entry.red = info.rgb.red, named.entry.green = info.rgb.green, named.entry.blue = info.rgb.blue;
    named.entry.cyan = info.cmyk.cyan, named.entry.magenta = info.cmyk.magenta;
    named.entry.yellow = info.cmyk.yellow, named.entry.black = info.cmyk.black;
    named.bookNumber = info.book;
    named.colorNumber = info.number;
    std::memcpy(*m_infos + index * sizeof named, &named, sizeof named);
  }
  const size_t display = size_t(RecordIndex(m_currentCell));
  if (display < m_displayColors.size()) m_displayColors[display] = DisplayColorOf(info.rgb);
  SelectColor(m_currentCell);
}

void CColorEditDlg::OnLoadPalette() {
  CFileDialog dialog(TRUE, QStringLiteral("wpl"), QString(), 0xA80806, ParseFilterString(Text(kPaletteFilterString)));
  dialog.m_title = Text(kLoadTitleString);
  if (dialog.DoModal() != IDOK || !m_bridge) return;
  const QByteArray path = dialog.GetPathName().toUtf8();
  int16_t done = 0;
  {
    CWaitCursor wait;
    // The names are handed over as a bare pointer, so the copy must hold the full kCustomNamesSize
    // bytes, or else null is passed. The lock keeps the block in place during the load; an
    // unlocked block may move when memory is allocated, which would leave the pointer dangling.
    char* names = m_infos && *m_infos && pwml_GetHandleSize(m_infos) >= kCustomNamesSize ? *m_infos : nullptr;
    if (names) pwml_HLock(m_infos);
    done = m_bridge->LoadPaletteFile(path.constData(), int16_t(m_colorSet), m_records, m_keys, names);
    if (names) pwml_HUnlock(m_infos);
  }
  if (!done) return;
  // The display colours are rebuilt from the loaded records and keys before SelectColor repaints.
  // The handle that comes back isn't needed here and is disposed of.
  if (Handle table = m_bridge->BuildColorValues(m_records, m_keys, m_displayColors.data(), m_colorCount))
    pwml_DisposeHandle(table);
  SelectColor(m_currentCell);
  QString text = Text(kLoadedFromString);
  text.replace(QStringLiteral("%s"), dialog.GetPathName());
  pwui::MessageBox(m_hWnd, text, QString(), MB_OK | MB_ICONINFORMATION);
}

// Writes the edited copies, not the document's colours, so changes not yet confirmed with OK go
// into the file.
void CColorEditDlg::OnSavePalette() {
  CFileDialog dialog(FALSE, QStringLiteral("wpl"), QString(), 0xA80806, ParseFilterString(Text(kPaletteFilterString)));
  dialog.m_title = Text(kSaveTitleString);
  if (dialog.DoModal() != IDOK || !m_bridge) return;
  const QByteArray path = dialog.GetPathName().toUtf8();
  int16_t done = 0;
  {
    CWaitCursor wait;
    const char* names = m_infos && *m_infos && pwml_GetHandleSize(m_infos) >= kCustomNamesSize ? *m_infos : nullptr;
    done = m_bridge->SavePaletteFile(path.constData(), int16_t(m_colorSet), m_records, m_keys, names);
  }
  if (!done) return;
  QString text = Text(kSavedToString);
  text.replace(QStringLiteral("%s"), dialog.GetPathName());
  pwui::MessageBox(m_hWnd, text, QString(), MB_OK | MB_ICONINFORMATION);
}

void CColorEditDlg::OnHelp() { OpenUserGuide(kColorEditHelpTopic); }

BOOL CColorEditDlg::PreTranslateMessage(MSG* msg) {
  // F1 opens the guide unless a modifier is held (the default processing then runs).
  constexpr UINT kKeyDown = 0x0100;
  if (msg && msg->message == kKeyDown && msg->wParam == WPARAM(VK_F1) &&
      !(QApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    OnHelp();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

// The edits reach the document here. The port is found by walking from the document's view to the
// canvas and stays null if a link is missing. The settings are saved here too, so cancelling
// leaves the remembered set, model and cell as they were. A failed UpdateData keeps the dialog
// open.
void CColorEditDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  {
    CWaitCursor wait;
    GrafPtr port = nullptr;
    if (m_doc)
      if (auto* view = dynamic_cast<PWChartViewWindow*>(m_doc->GetDocView()))
        if (PWDrawingWindow* wnd = view->GetCurrentDrawingWindow())
          if (CPWCanvas* canvas = wnd->GetCanvas()) port = canvas->GetPort();
    if (m_bridge) {
      // A copy: the install resizes the document's handles, which may move the infos' block.
      std::vector<char> names;
      if (m_infos && *m_infos && pwml_GetHandleSize(m_infos) >= kCustomNamesSize)
        names.assign(*m_infos, *m_infos + kCustomNamesSize);
      m_bridge->InstallColors(port, m_records, m_keys, names.empty() ? nullptr : names.data(), 0);
    }
    SaveSettings();
    if (m_doc) m_doc->SetModifiedFlag(TRUE);
  }
  EndDialog(IDOK);
}

void CColorEditDlg::OnCancel() { CDialog::OnCancel(); }

void CColorEditDlg::CreateDisplayPalette() {
  // Logical palettes exist only on screens of 8 bits a pixel; the virtual screen has 32.
}
