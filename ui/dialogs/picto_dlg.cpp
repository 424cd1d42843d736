/*
 * Edits the pictograph bytes of an attribute record that the caller lends through a PictoRequest.
 * OnInitDialog decodes the bytes and flags into two lists and four boxes, and most controls write
 * their change straight back into the record, so that the repainted sample shows it. OnApplyNow
 * rebuilds the bytes from the controls and passes them to the canvas, and the request's flags tell
 * the caller whether the target now has a pictograph. Painting goes from an event filter through
 * PaintImage to OnPaint, which draws the frames and the sample. The port made at the start borrows
 * the canvas's window record and must let it go in OnDestroy.
 */
#include "ui/dialogs/picto_dlg.h"

#include <cstring>

#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "core/user_guide.h"
#include "core/port_links.h"
#include "model/canvas.h"
#include "model/canvas_gworld.h"
#include "objects/canvas_win.h"
#include "objects/kinds/pictograph_sample.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "toolbox/memory.h"
#include "toolbox/ports.h"

IMPLEMENT_DYNAMIC(CPictoDialog, CDialog)

namespace {

// Set beside the code in the arrangement byte: code 51 is stored as 0x80 | 51 = 0xB3. A byte of 0
// means no pictograph.
constexpr uint8_t kArrangementFlag = 0x80;
// The low four bits of the anchor byte hold the position, 0 to 8. The fit and no-overlap bits
// share that byte.
constexpr uint8_t kAnchorBits = 0x0F;
constexpr uint8_t kRemovedFlagBit = 0x20;
constexpr uint16_t kPlotSymbolKind = 31;
constexpr uint8_t kPlotSymbolArrangement = 51;

struct Choice {
  int stringId;
  uint8_t code;
};
// FillArrangementList chooses by position in this array, so reordering or inserting entries
// changes which ones are offered.
constexpr Choice kArrangements[] = {{2574, 50}, {2575, 51}, {2576, 52}, {2577, 53},
                                    {2578, 54}, {2579, 55}, {2580, 56}};
// The anchor texts are nine consecutive strings, 2565 to 2573, and the offset from the first is
// the code stored in the record.
constexpr int kFirstAnchorString = 2565;
constexpr int kAnchorCount = 9;

void RegisterTemplate() {
  if (FindDialogTemplate(kPictoTemplate)) return;
  using C = DialogItemClass;
  constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  constexpr DWORD list = CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL;
  DialogTemplate t;
  t.cx = 236;
  t.cy = 148;
  t.caption = QStringLiteral("絵柄");
  t.items = {
      {C::Button, kPictoOptionsGroup, QStringLiteral(" 絵柄のオプション "), 7, 7, 140, 108, BS_GROUPBOX},
      {C::Static, -1, QStringLiteral("種類(&T):"), 14, 22, 44, 9, SS_LEFT},
      {C::ComboBox, kPictoArrangement, QString(), 60, 20, 80, 12, list},
      {C::Static, -1, QStringLiteral("開始位置(&N):"), 14, 40, 44, 9, SS_LEFT},
      {C::ComboBox, kPictoAnchor, QString(), 60, 38, 80, 12, list},
      {C::Button, kPictoFitFrame, QStringLiteral("プロットの枠に合わせる(&M)"), 14, 58, 128, 10, check},
      {C::Button, kPictoNoOverlap, QStringLiteral("端を重ねない(&O)"), 14, 74, 128, 10, check},
      {C::Button, kPictoHideLineFill, QStringLiteral("適用先の線と塗りを表示しない(&H)"), 14, 90, 128, 10, check},
      {C::Button, kPictoSampleGroup, QStringLiteral(" サンプル "), 153, 7, 76, 88, BS_GROUPBOX},
      {C::Button, kPictoRemove, QStringLiteral("絵柄の削除(&R)"), 153, 102, 76, 10, check},
      {C::Button, IDOK, QStringLiteral("OK"), 7, 126, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 65, 126, 52, 14, WS_TABSTOP},
      {C::Button, kPictoApply, QStringLiteral("適用(&A)"), 123, 126, 52, 14, WS_TABSTOP},
      {C::Button, kPictoHelp, QStringLiteral("ヘルプ"), 181, 126, 48, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kPictoTemplate, std::move(t));
}

// The dialog's paint: the frames and the sample over the background Qt has drawn.
class PictoPaintFilter : public QObject {
 public:
  PictoPaintFilter(CPictoDialog* dialog, QObject* parent) : QObject(parent), dialog_(dialog) {}
  // Returning true for a paint event keeps the widget's own paint handler from running after it.
  // Other events pass through untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QImage image = dialog_->PaintImage();
    QPainter painter(widget);
    painter.drawImage(0, 0, image);
    return true;
  }

 private:
  CPictoDialog* dialog_;
};

// The rectangle is in the dialog's coordinates, with right and bottom just past the edge: a
// control at x = 10 that is 76 wide ends at 86. A missing control gives an empty rectangle.
RECT ClientRectOf(QWidget* control, QWidget* dialog) {
  if (!control || !dialog) return RECT{};
  const QPoint at = control->mapTo(dialog, QPoint(0, 0));
  return RECT{at.x(), at.y(), at.x() + control->width(), at.y() + control->height()};
}

bool PartialScalingOffered(Handle target) {
  // The two bytes read at offset 18 end at 20, hence the least size. An empty handle, or one whose
  // block is gone, offers nothing.
  if (!target || !*target || pwml_GetHandleSize(target) < 20) return false;
  int16_t value = 0;
  // Copied byte by byte because the field may not be aligned for a direct read.
  std::memcpy(&value, *target + 18, 2);
  return value == 2 || value == 3;
}

}  // namespace

// Fills a request that borrows the record and the flags; both must outlive the dialog. A chart
// reference of 0 means that the target is no chart element, so a chart element whose chart id is 0
// gets 1 instead.
PictoRequest PictoRequestFromCDRS(const CDRS& r, int16_t* flags) {
  PictoRequest p;
  p.canvas = r.canvas;
  p.target = r.objectList;
  p.mode = r.firstValue;
  p.chartRef = r.firstValue != 0 ? (r.chartId ? r.chartId : int16_t(1)) : int16_t(0);
  p.targetIndex = r.objectIndex;
  // Only a chart element has a plot frame to keep fitting to.
  p.keepFit = r.firstValue;
  p.canFitFrame = r.firstValue != 0 ? 1 : 0;
  p.record = static_cast<uint8_t*>(r.firstPointer);
  p.flags = flags;
  // The flags are overwritten, not merged: the bit for an existing pictograph follows from the
  // arrangement byte, and the others start clear.
  if (flags && p.record) *flags = p.record[kPictoArrangementByte] ? kPictoTargetHasPictograph : 0;
  return p;
}

// For an object of kind 31 this writes arrangement 51 over whatever the record held and adds the
// hide flag to those already set. For another kind, or without an object, it changes nothing.
bool TestPictoTarget(GrafPtr port, int16_t index, uint8_t* record, int16_t* flags) {
  const ObjectRecord* r = port ? ObjectRecordAt(GetPortObjectList(port), index) : nullptr;
  if (!r || r->kind != kPlotSymbolKind) return false;
  if (record) record[kPictoArrangementByte] = uint8_t(kArrangementFlag | kPlotSymbolArrangement);
  if (flags) *flags = int16_t(*flags | kPictoTargetHidesLineFill);
  return true;
}

CPictoDialog::CPictoDialog(CWnd* parent, PictoRequest* request)
    : CDialog(kPictoTemplate, parent), m_request(request) {
  // The template must be registered before the dialog's window is built from the number given to
  // the base class.
  RegisterTemplate();
}

// Covers a dialog that goes away without OnDestroy having run; a second call finds no port and
// returns.
CPictoDialog::~CPictoDialog() { OnDestroy(); }

void CPictoDialog::BuildWindow() {
  CDialog::BuildWindow();
  if (QWidget* widget = GetSafeWidget()) {
    // The widget is the filter's parent, so Qt deletes the filter along with it.
    m_painter = new PictoPaintFilter(this, widget);
    widget->installEventFilter(m_painter);
  }
}

void CPictoDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kPictoArrangement, m_arrangements);
  DDX_Control(dx, kPictoAnchor, m_anchors);
  DDX_Check(dx, kPictoFitFrame, m_bFitFrame);
  DDX_Check(dx, kPictoHideLineFill, m_bHideLineFill);
  DDX_Check(dx, kPictoNoOverlap, m_bNoOverlap);
  DDX_Check(dx, kPictoRemove, m_bRemove);
}

BOOL CPictoDialog::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  CPWCanvas* canvas = m_request ? m_request->canvas : nullptr;
  if (!m_port && m_hWnd) {
    m_port = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(m_hWnd)), nullptr, 2);
    // The canvas's window record is shared with the new port, not copied, which is why OnDestroy
    // takes it out again.
    if (m_port && canvas && canvas->GetPort()) SetPortWindowRecord(m_port, GetPortWindowRecord(canvas->GetPort()));
  }
  uint8_t* record = m_request ? m_request->record : nullptr;
  // Local flags and a local record take over when the request has none, so the steps below need no
  // null checks. What is written to them is lost on return.
  int16_t dummyFlags = 0;
  int16_t* flags = m_request && m_request->flags ? m_request->flags : &dummyFlags;
  uint8_t scratch[32] = {};
  if (!record) record = scratch;
  // 2.
  bool plotSymbol = false;
  if (m_request && m_request->chartRef != 0 && canvas)
    plotSymbol = TestPictoTarget(canvas->GetPort(), m_request->targetIndex, record, flags);
  // 3.
  FillArrangementList(plotSymbol);
  FillAnchorList();
  // 4.
  const bool hasPictograph = (*flags & kPictoTargetHasPictograph) != 0;
  EnableDlgItem(kPictoFitFrame, m_request && m_request->canFitFrame != 0);
  EnableDlgItem(kPictoHideLineFill, !hasPictograph);
  // Cleared before the boxes are set from the byte, so the fit box comes up empty.
  if (m_request && m_request->keepFit == 0) record[kPictoAnchorByte] = uint8_t(record[kPictoAnchorByte] & ~kPictoFitBit);
  // 5.
  m_bFitFrame = (record[kPictoAnchorByte] & kPictoFitBit) ? 1 : 0;
  m_bNoOverlap = (record[kPictoAnchorByte] & kPictoNoOverlapBit) ? 1 : 0;
  m_bHideLineFill = (*flags & kPictoTargetHidesLineFill) ? 1 : 0;
  if (!hasPictograph) EnableDlgItem(kPictoRemove, FALSE);
  // 6.
  SelectByData(m_arrangements, uint8_t(record[kPictoArrangementByte] & 0x7F));
  SelectByData(m_anchors, uint8_t(record[kPictoAnchorByte] & kAnchorBits));
  UpdateData(FALSE);
  // 7.
  QWidget* dialog = GetSafeWidget();
  // The rectangles are taken from the group boxes before these are hidden; OnPaint passes them on
  // so that the frames are drawn there instead.
  m_rcSample = ClientRectOf(GetDlgItem(kPictoSampleGroup), dialog);
  m_rcOptions = ClientRectOf(GetDlgItem(kPictoOptionsGroup), dialog);
  if (QWidget* w = GetDlgItem(kPictoSampleGroup)) w->hide();
  if (QWidget* w = GetDlgItem(kPictoOptionsGroup)) w->hide();
  // 8.
  EnableApply(!hasPictograph);
  return TRUE;
}

// If no entry carries the code, the first is selected, and an empty list gets no selection. A
// record without an arrangement has code 0, which no entry carries, so it shows the first one.
void CPictoDialog::SelectByData(CComboBox& list, uintptr_t data) {
  for (int i = 0; i < list.GetCount(); ++i) {
    if (list.GetItemData(i) == data) {
      list.SetCurSel(i);
      return;
    }
  }
  list.SetCurSel(list.GetCount() > 0 ? 0 : -1);
}

// No selection gives 0. For arrangements that means none, but for anchors it is also the code of
// the first entry.
uint8_t CPictoDialog::SelectedCode(CComboBox& list) {
  const int i = list.GetCurSel();
  return i < 0 ? uint8_t(0) : uint8_t(list.GetItemData(i));
}

// Kind 31 targets get positions 0 to 2 alone. Positions 4 and 5 need a chart element whose mode
// does not carry the flag: mode 1 gives (1 - 1) & 1 = 0 and offers them, mode 2 gives 1 and does
// not. Position 6 depends on the target's own data.
void CPictoDialog::FillArrangementList(bool plotSymbol) {
  m_arrangements.ResetContent();
  const bool chartElement = m_request && m_request->chartRef != 0;
  // The core's mode carries the current chart's record-1 flag 4 in its first step.
  const bool chartFlag4 = chartElement && m_request->mode > 0 && ((m_request->mode - 1) & 1);
  const bool partial = m_request && PartialScalingOffered(m_request->target);
  for (int position = 0; position < int(std::size(kArrangements)); ++position) {
    if (plotSymbol && position >= 3) continue;
    if ((position == 4 || position == 5) && (!chartElement || chartFlag4)) continue;
    if (position == 6 && !partial) continue;
    const std::optional<QString> text = pwresources::LoadStringResource(kArrangements[position].stringId);
    if (!text) continue;
    // Skipped entries make rows and array positions differ, so the code is attached to the row
    // that AddString returns.
    const int at = m_arrangements.AddString(*text);
    m_arrangements.SetItemData(at, kArrangements[position].code);
  }
}

void CPictoDialog::FillAnchorList() {
  m_anchors.ResetContent();
  for (int i = 0; i < kAnchorCount; ++i) {
    const std::optional<QString> text = pwresources::LoadStringResource(kFirstAnchorString + i);
    if (!text) continue;
    const int at = m_anchors.AddString(*text);
    // The code is the loop index, not the row, so a missing text does not shift the codes of the
    // anchors after it.
    m_anchors.SetItemData(at, uintptr_t(i));
  }
}

void CPictoDialog::EnableApply(BOOL enable) { EnableDlgItem(kPictoApply, enable); }

void CPictoDialog::Changed() {
  // The record or flags should already hold the new value when this is called, because the repaint
  // of the sample reads the record.
  EnableApply(TRUE);
  if (QWidget* w = GetSafeWidget())
    w->update(QRect(int(m_rcSample.left), int(m_rcSample.top), int(m_rcSample.right - m_rcSample.left),
                    int(m_rcSample.bottom - m_rcSample.top)));
}

void CPictoDialog::OnRemovePicto() {
  UpdateData(TRUE);
  uint8_t* record = m_request ? m_request->record : nullptr;
  if (record) {
    // Checking the box saves the start of the record and unchecking puts it back. The bytes are
    // not cleared until Apply. The other controls are disabled meanwhile, so they cannot change
    // the record that was saved.
    if (m_bRemove) std::memcpy(m_saved, record, sizeof m_saved);
    else std::memcpy(record, m_saved, sizeof m_saved);
  }
  for (int id : {kPictoArrangement, kPictoAnchor, kPictoFitFrame, kPictoNoOverlap, kPictoHideLineFill})
    EnableDlgItem(id, !m_bRemove);
  Changed();
}

void CPictoDialog::OnApplyNow() {
  // 1.
  UpdateData(TRUE);
  // Disabled before the work, so a following OK does not apply the same change again.
  EnableApply(FALSE);
  uint8_t* record = m_request ? m_request->record : nullptr;
  if (!record) return;
  int16_t dummyFlags = 0;
  int16_t* flags = m_request->flags ? m_request->flags : &dummyFlags;
  // 2.
  if (m_bRemove) {
    // Removal clears both bytes, position and options included, and takes bit 0x20 out of the
    // flags byte while its other bits stay.
    record[kPictoArrangementByte] = 0;
    record[kPictoAnchorByte] = 0;
    record[kPictoFlagsByte] = uint8_t(record[kPictoFlagsByte] & ~kRemovedFlagBit);
  } else {
    // Both bytes are built anew from the controls, so a first row shown by default is stored even
    // if the user never touched the list. Code 50 becomes 0xB2.
    const uint8_t code = SelectedCode(m_arrangements);
    record[kPictoArrangementByte] = code ? uint8_t(kArrangementFlag | code) : uint8_t(0);
    uint8_t anchor = SelectedCode(m_anchors);
    if (m_bNoOverlap) anchor = uint8_t(anchor | kPictoNoOverlapBit);
    if (m_bFitFrame) anchor = uint8_t(anchor | kPictoFitBit);
    record[kPictoAnchorByte] = anchor;
    *flags = m_bHideLineFill ? int16_t(*flags | kPictoTargetHidesLineFill)
                             : int16_t(*flags & ~kPictoTargetHidesLineFill);
  }
  // 3.
  if (m_request->canvas)
    m_request->canvas->ApplyPictograph(m_request->target, record, *flags, m_request->chartRef != 0);
  // 4. A removal tells the caller the target has none any more.
  if (record[kPictoArrangementByte] != 0 && m_request->target) *flags = int16_t(*flags | kPictoTargetHasPictograph);
  else if (record[kPictoArrangementByte] == 0) *flags = int16_t(*flags & ~kPictoTargetHasPictograph);
}

void CPictoDialog::OnOK() {
  // An enabled Apply button is the sign of pending changes; without it OK closes and leaves the
  // target as it is.
  if (IsDlgItemEnabled(kPictoApply)) OnApplyNow();
  CDialog::OnOK();
}

void CPictoDialog::OnDestroy() {
  // The port doubles as the mark that there is something to release, so repeated calls do no harm.
  if (!m_port) return;
  DisposeCanvasGWorld();
  // The record belongs to the canvas: it is let go, never disposed.
  SetPortWindowRecord(m_port, nullptr);
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(m_port));
  m_port = nullptr;
}

BOOL CPictoDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  uint8_t* record = m_request ? m_request->record : nullptr;
  switch (id) {
    case kPictoRemove:
      if (code == BN_CLICKED) OnRemovePicto();
      return TRUE;
    case kPictoArrangement:
      if (code == CBN_SELCHANGE) {
        const uint8_t c = SelectedCode(m_arrangements);
        // The record changes at once, before Apply, because the sample is drawn from it.
        if (record) record[kPictoArrangementByte] = c ? uint8_t(kArrangementFlag | c) : uint8_t(0);
        Changed();
      }
      return TRUE;
    case kPictoAnchor:
      if (code == CBN_SELCHANGE) {
        // Replaces the low four bits and keeps the option bits of the same byte: going from anchor
        // 2 to 5 turns a low half of 0x2 into 0x5 and leaves the rest.
        if (record)
          record[kPictoAnchorByte] =
              uint8_t((record[kPictoAnchorByte] & ~kAnchorBits) | (SelectedCode(m_anchors) & kAnchorBits));
        Changed();
      }
      return TRUE;
    case kPictoFitFrame:
    case kPictoNoOverlap:
      if (code == BN_CLICKED) {
        UpdateData(TRUE);
        // Both boxes share this branch. One bit is set or cleared, and the anchor and the other
        // option in the byte stay as they are.
        const uint8_t bit = id == kPictoFitFrame ? kPictoFitBit : kPictoNoOverlapBit;
        const bool on = id == kPictoFitFrame ? m_bFitFrame : m_bNoOverlap;
        if (record) record[kPictoAnchorByte] = on ? uint8_t(record[kPictoAnchorByte] | bit)
                                                  : uint8_t(record[kPictoAnchorByte] & ~bit);
        Changed();
      }
      return TRUE;
    case kPictoHideLineFill:
      if (code == BN_CLICKED) {
        UpdateData(TRUE);
        // Goes straight to the caller's flags; a request without flags keeps the choice in the
        // box's member alone.
        if (m_request && m_request->flags)
          *m_request->flags = m_bHideLineFill ? int16_t(*m_request->flags | kPictoTargetHidesLineFill)
                                              : int16_t(*m_request->flags & ~kPictoTargetHidesLineFill);
        Changed();
      }
      return TRUE;
    case kPictoApply:
      if (code == BN_CLICKED) OnApplyNow();
      return TRUE;
    case kPictoHelp:
      if (code == BN_CLICKED) OpenUserGuide(int(kPictoTemplate));
      return TRUE;
    default:
      break;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CPictoDialog::OnPaint(HDC dc) {
  PictoSampleRequest sample;
  sample.canvas = m_request ? m_request->canvas : nullptr;
  sample.pictograph = m_request ? m_request->target : nullptr;
  // The record being edited is read as the sample's attributes, which is how unapplied changes
  // become visible.
  sample.attributes = m_request ? reinterpret_cast<ObjectAttributes*>(m_request->record) : nullptr;
  // Kept in a local because the paint data below points into its characters; it must live until
  // PaintPictoDialog returns.
  const QString caption = GetDlgItemText(kPictoSampleGroup);
  PictoDialogPaint paint;
  paint.optionsRect = m_rcOptions;
  paint.sampleRect = m_rcSample;
  paint.sampleCaption = reinterpret_cast<const char16_t*>(caption.utf16());
  paint.removePictograph = m_bRemove;
  paint.request = &sample;
  PaintPictoDialog(dc, paint);
}

QImage CPictoDialog::PaintImage() {
  QWidget* widget = GetSafeWidget();
  const QSize size = widget ? widget->size() : QSize(1, 1);
  // The image is at least 1 by 1, so a device context can be made even without a window. It starts
  // transparent, so the background Qt has drawn shows wherever nothing is painted.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const HDC dc = pwgdi::CreateImageDC(&image);
  if (dc) {
    OnPaint(dc);
    // The context draws into the local image, so it is deleted before the image is returned.
    DeleteDC(dc);
  }
  return image;
}
