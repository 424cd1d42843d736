/*
 * Lets the user pick several series of a chart and edit their error bars on a Y tab and, where the
 * chart has X values, an X tab, with one width field for both. The dialog and its pages are given
 * the same m_request block: the canvas fills it, and storing patches its error bar bytes and hands
 * it back. Changing the selection reloads the pages and the width from the chart. Applying goes
 * the other way: validate, record an undo step, delete the selected series' bars, then write each
 * series, one page and one side at a time. Without a drawing window there is no canvas, and chart
 * access is skipped.
 */
#include "ui/dialogs/error_bars_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QEvent>
#include <QListWidget>
#include <QSignalBlocker>

#include "core/user_guide.h"
#include "core/intl_data_mgr.h"
#include "model/canvas.h"
#include "platform/bytes.h"
#include "platform/messages/widget_window.h"
#include "platform/uisink/uisink.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/dialogs/hosted_page.h"
#include "ui/dialogs/options_page_base.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CDlgErrorBars, CCancelDialog)

namespace {

using namespace errorbar;

constexpr UINT kTabWindowId = 0xe900;
constexpr UINT kTabOptions = 0x20;
constexpr int32_t kTabFontKind = 3;
constexpr int kStrYTab = 4382;
constexpr int kStrXTab = 4383;
constexpr int kStrSeriesNumbered = 940;
constexpr int kStrUnitNames = 3633;
constexpr int16_t kXYChartType = 62;
constexpr int kErrorBarGroup = 35;
constexpr int16_t kErrorBarRecord = 110;
constexpr int16_t kChartFlagPartKind = 23;
constexpr uint32_t kOverlayHalfSplit = 0x04;
constexpr uint32_t kWsVScroll = 0x00200000, kWsHScroll = 0x00100000;

using hostedpage::FillFilter;

QString Text(int id, const char* fallback) { return hostedpage::Loaded(id, fallback); }

void RegisterTemplate() {
  // The constructor calls this for each dialog, so a template that is already registered is left
  // alone.
  if (FindDialogTemplate(kErrorBarsTemplate)) return;
  using C = DialogItemClass;
  constexpr int kNone = -1;
  DialogTemplate t;
  t.cx = 329;
  t.cy = 207;
  t.caption = QStringLiteral("誤差線");
  // The order of the items matters. UDS_AUTOBUDDY ties the up-down to the control just before it,
  // so the width edit must stay directly ahead of the spin, and a label's mnemonic moves the focus
  // to the next control that can take it.
  t.items = {
      {C::Static, kNone, QStringLiteral("シリーズ(&S):"), 7, 7, 80, 9, SS_LEFT},
      {C::ListBox, kErrorBarsSeriesList, QString(), 7, 18, 82, 146, WS_TABSTOP},
      {C::Static, kNone, QStringLiteral("横線(&W):"), 7, 170, 40, 9, SS_LEFT},
      {C::Edit, kErrorBarsWidth, QString(), 7, 181, 40, 12, WS_TABSTOP},
      {C::UpDown, kErrorBarsWidthSpin, QString(), 47, 181, 10, 12, UDS_AUTOBUDDY | UDS_ARROWKEYS},
      {C::Static, kErrorBarsUnitName, QStringLiteral("INCHES"), 60, 183, 30, 9, SS_LEFT},
      {C::Static, kErrorBarsTabFrame, QString(), 95, 7, 229, 174, SS_LEFT},
      {C::Button, IDOK, QStringLiteral("OK"), 95, 187, 42, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 141, 187, 42, 14, WS_TABSTOP},
      {C::Button, kErrorBarsApply, QStringLiteral("適用(&A)"), 187, 187, 42, 14, WS_TABSTOP},
      {C::Button, kErrorBarsRevertAll, QStringLiteral("すべて元に戻す(&C)"), 233, 187, 58, 14, WS_TABSTOP},
      {C::Button, kErrorBarsHelp, QStringLiteral("ヘルプ"), 295, 187, 29, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kErrorBarsTemplate, std::move(t));
}

}  // namespace

// Both pages receive the address of m_request before the body fills it in, so they must not depend
// on its contents while being constructed.
CDlgErrorBars::CDlgErrorBars(PWDataBridge* bridge, int16_t chartId, int16_t series, PWDrawingWindow* drawingWnd)
    : CCancelDialog(kErrorBarsTemplate, nullptr),
      m_pDrawingWnd(drawingWnd),
      m_pCanvas(drawingWnd ? drawingWnd->GetCanvas() : nullptr),
      m_xPage(chartId, &m_request, drawingWnd),
      m_yPage(chartId, &m_request, drawingWnd),
      m_nChartId(chartId),
      m_nPreselect(series),
      m_pDataBridge(bridge) {
  RegisterTemplate();
  // A positive current chart on the canvas wins over the argument: with current chart 7 and
  // chartId 3 the request uses 7, with current chart 0 it uses 3. The canvas calls made here take
  // the id from m_request, not from m_nChartId.
  m_request.chartId = m_pCanvas && m_pCanvas->GetCurrentChartId() > 0 ? m_pCanvas->GetCurrentChartId() : chartId;
  for (CDlgErrorBarDim* page : {&m_xPage, &m_yPage}) {
    page->SetOwner(this);
    page->SetDataBridge(bridge);
  }
  if (QWidget* w = drawingWnd ? drawingWnd->GetWidget() : nullptr) SetParentWidget(w->window());
}

CDlgErrorBars::~CDlgErrorBars() {
  // The pages' widgets live in the holders, which go with the tab window.
  m_holders.clear();
  // The holders were built on the tab window's handle and widget, so the tab window is released
  // only after they are gone.
  m_pTabs.reset();
}

// Swaps the template's list control for a QListWidget under the same id, so GetDlgItem and
// SeriesList find the new one. Geometry, font and parent are taken from the old control before it
// is deleted.
void CDlgErrorBars::BuildWindow() {
  CCancelDialog::BuildWindow();
  // The series list takes several rows at once and shows no header.
  QWidget* made = GetDlgItem(kErrorBarsSeriesList);
  if (!made) return;
  auto* list = new QListWidget(made->parentWidget());
  list->setGeometry(made->geometry());
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setFont(made->font());
  delete made;
  AddDlgItem(kErrorBarsSeriesList, list);
  // The list is also the connection's context object, so the connection ends with it. The flag
  // keeps selection changes during set-up from refreshing pages that are not ready.
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
    if (m_bInitialised) RefreshFromSelection();
  });
  // The frame only marks the place for the tabs: OnInitDialog reads its geometry and it is never
  // shown.
  if (QWidget* frame = GetDlgItem(kErrorBarsTabFrame)) frame->hide();
}

// Gives null until BuildWindow has replaced the template's control, which is why callers test the
// result.
QListWidget* CDlgErrorBars::SeriesList() const {
  return qobject_cast<QListWidget*>(GetDlgItem(kErrorBarsSeriesList));
}

void CDlgErrorBars::DoDataExchange(CDataExchange* dx) {
  CCancelDialog::DoDataExchange(dx);
  DDX_Control(dx, kErrorBarsApply, m_btnApply);
  // A float shows the digits it holds, not those of its double.
  if (dx->m_bSaveAndValidate) {
    double width = double(m_fWidth);
    optpage::DDX_Text(dx, kErrorBarsWidth, width);
    // "nan" and "inf" read as numbers, and a number past a double's range as infinite.
    if (!std::isfinite(width)) {
      pwui::MessageBox(m_hWnd, QStringLiteral("数値を入力してください。"), QString(), MB_OK | MB_ICONEXCLAMATION);
      dx->Fail();
    }
    // A width past what the unit allows is taken as the nearest it allows, and shown so.
    const WidthRule rule = WidthRuleOf(m_pDrawingWnd ? m_pDrawingWnd->GetUnits() : 0);
    const double taken = std::clamp(width, rule.minimum, rule.maximum);
    m_fWidth = float(taken);
    // The field is rewritten only if clamping changed the number, so a valid entry keeps the
    // user's own spelling.
    if (taken != width) SetDlgItemText(kErrorBarsWidth, QString::number(double(m_fWidth), 'g', 6));
  } else {
    dx->PrepareEditCtrl(kErrorBarsWidth);
    // Six significant digits hide the float's rounding: 0.1f widens to 0.10000000149 as a double
    // but is shown as 0.1.
    SetDlgItemText(kErrorBarsWidth, QString::number(double(m_fWidth), 'g', 6));
  }
}

// Returns the former state of the button, so a caller can put it back.
BOOL CDlgErrorBars::EnableApply(BOOL enable) {
  const BOOL former = IsDlgItemEnabled(kErrorBarsApply);
  EnableDlgItem(kErrorBarsApply, enable);
  return former;
}

BOOL CDlgErrorBars::OnInitDialog() {
  // 1.
  CCancelDialog::OnInitDialog();
  QWidget* dialog = GetSafeWidget();
  m_pTabs = std::make_unique<PWTabWind3D>();
  m_pTabs->CreateTabWindow(this, WS_CHILD | WS_VISIBLE | kWsVScroll | kWsHScroll | kTabOptions, kTabWindowId, dialog);
  // Both the chosen tab and the others: the strip lays the tabs out by the chosen tab's font.
  if (InternationalDataMgr* intl = GetIntlDataMgr(); intl && intl->CreateUIFont(&m_font, kTabFontKind)) {
    m_pTabs->SetTabFont(HFONT(m_font), FALSE);
    m_pTabs->SetSelectedTabFont(HFONT(m_font), FALSE);
  }
  QWidget* tabs = m_pTabs->GetWidget();
  // 2.
  for (CDlgErrorBarDim* page : {&m_yPage, &m_xPage}) {
    auto holder = std::make_unique<hostedpage::HostWindow>(m_pTabs->m_hWnd, tabs, QStringLiteral("PWErrorBarPage"));
    page->CreatePage(holder->Widget());
    if (QWidget* w = page->GetSafeWidget()) {
      w->setAutoFillBackground(true);
      holder->Widget()->installEventFilter(new FillFilter(w, holder->Widget()));
      w->show();
    }
    holder->Widget()->hide();
    m_holders.push_back(std::move(holder));
  }
  if (QWidget* frame = GetDlgItem(kErrorBarsTabFrame); frame && tabs) {
    tabs->setGeometry(frame->geometry());
    tabs->show();
  }
  // 3.
  m_pTabs->AddPageWindow(m_holders[0].get(), Text(kStrYTab, "Y軸方向"));
  uint8_t header[80] = {};
  if (m_pCanvas) m_pCanvas->GetChartMainRecord(m_request.chartId, header);
  // The 32-bit flags sit at offset 4 of the main record and the 16-bit chart type at offset 0.
  // Without a canvas the record stays zero, both tests fail and there is no X tab. m_bHasX then
  // keeps the X page out of loading, validating and storing.
  if ((pwbytes::GetU32LE(header + 4) & kChartXValues) || pwbytes::GetI16LE(header) == kXYChartType) {
    m_pTabs->AddPageWindow(m_holders[1].get(), Text(kStrXTab, "X軸方向"));
    m_xPage.SetXPage(true);
    m_bHasX = true;
  }
  m_pTabs->ShowPageAt(0);
  m_pTabs->RecalcLayout();
  // 4.
  if (QListWidget* list = SeriesList()) {
    QSignalBlocker quiet(list);
    list->clear();
    const int count = m_pDrawingWnd ? m_pDrawingWnd->GetSeriesCount() : 0;
    for (int s = 1; s <= count; ++s) {
      QString name;
      char16_t buffer[256] = {};
      if (m_pDrawingWnd && m_pDrawingWnd->GetSeriesName(s, buffer, 256)) name = QString::fromUtf16(buffer);
      else if (m_pDrawingWnd) name = QStringLiteral("Series %1").arg(s);
      else name = Text(kStrSeriesNumbered, "シリーズ %d").replace(QStringLiteral("%d"), QString::number(s));
      // Rows follow series numbers without gaps, so row 0 is series 1. SelectedSeries derives the
      // number from the row, so sorting or filtering this list would make it return the wrong
      // series.
      auto* item = new QListWidgetItem(name, list);
      item->setData(Qt::UserRole, s);
    }
    // Series 3 of 5 selects row 2; a number outside the range, such as 0 or 9 of 5, falls back to
    // the first row.
    const int row = m_nPreselect >= 1 && m_nPreselect <= count ? m_nPreselect - 1 : 0;
    if (list->count() > 0) {
      list->setCurrentRow(row);
      list->item(row)->setSelected(true);
    }
  }
  // 5.
  const int unit = m_pDrawingWnd ? m_pDrawingWnd->GetUnits() : 0;
  static const char* kUnitFallbacks[5] = {"インチ", "センチ", "ポイント", "パイカ", "シセロ"};
  // The string ids run in step with the unit codes: unit 2 loads id 3635 and falls back to the
  // third name. A code outside 0 to 4 leaves the template's text in place.
  if (unit >= 0 && unit <= 4) SetDlgItemText(kErrorBarsUnitName, Text(kStrUnitNames + unit, kUnitFallbacks[unit]));
  // The system's up-down runs from 100 down to 0: its up arrow is a negative change.
  CSpinButtonCtrl spin;
  spin.Attach(this, kErrorBarsWidthSpin);
  spin.SetRange32(100, 0);
  spin.SetPos32(50);
  // 6.
  m_request.mask = ChartGroup(kErrorBarGroup);
  m_request.mask2 = 0;
  m_request.series = m_nPreselect;
  m_request.errorBarAxis = -1;
  // The request must be filled before the first refresh, which takes the width from m_request when
  // no series is selected.
  if (m_pCanvas) m_pCanvas->GetChartAttributes(m_request.data());
  // 7.
  m_bInitialised = true;
  RefreshFromSelection();
  // Apply is greyed last, so nothing the refresh sets off can leave it enabled when the dialog
  // opens.
  EnableApply(FALSE);
  return TRUE;
}

// Gives 1-based series numbers in ascending order, so rows 1 and 3 yield 2 and 4. The result is
// empty when nothing is selected or the list does not exist.
std::vector<int16_t> CDlgErrorBars::SelectedSeries() const {
  std::vector<int16_t> out;
  if (QListWidget* list = SeriesList())
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->isSelected()) out.push_back(int16_t(row + 1));
  return out;
}

void CDlgErrorBars::RefreshFromSelection() {
  // 1.
  const std::vector<int16_t> rows = SelectedSeries();
  // 2.
  m_yPage.LoadFromSelection(rows);
  if (m_bHasX) m_xPage.LoadFromSelection(rows);
  // 3.
  uint8_t header[80] = {};
  if (m_pCanvas) m_pCanvas->GetChartMainRecord(m_request.chartId, header);
  const int unit = m_pDrawingWnd ? m_pDrawingWnd->GetUnits() : 0;
  // A chart without the error bar flag has no stored width to show, so the unit's default is used
  // instead.
  if (pwbytes::GetU32LE(header + 4) & kChartErrorBars) {
    int32_t width = pwbytes::GetI32LE(m_request.errorBars + kWidth);
    if (!rows.empty() && m_pCanvas) {
      uint8_t records[chartreq::kValueAxisHeaderSize + chartreq::kAxisRecordSize * 7] = {};
      uint8_t info[kInfoSize] = {};
      m_pCanvas->MakeCurrent(0);
      // With several series selected the first one decides the width shown: for series 2 and 4 it
      // is that of series 2. Only info is used afterwards; records is just room for the call's
      // other output.
      m_pCanvas->GetErrorBars(rows[0], false, -1, records, info);
      width = pwbytes::GetI32LE(info + kWidth);
    }
    // Stored widths are integers in internal units. Without a drawing window 18432 of them make
    // one user unit, so 27648 shows as 1.5.
    m_fWidth = float(m_pDrawingWnd ? m_pDrawingWnd->ToUserUnits(double(width)) : width / 18432.0);
  } else {
    m_fWidth = float(WidthRuleOf(unit).byDefault);
  }
  // 4.
  UpdateData(FALSE);
}

// Axis 1 is paired with 3, and any other value, -1 included, with 1. This is a different pairing
// from the 1-2 and 3-4 partners in StoreSide.
int16_t CDlgErrorBars::OtherDeleteAxis() const { return m_request.errorBarAxis == 1 ? 3 : 1; }

void CDlgErrorBars::DeleteSeriesBars(int16_t series) {
  if (!m_pCanvas) return;
  for (int16_t axis : {m_request.errorBarAxis, OtherDeleteAxis()}) {
    const int16_t block[4] = {kErrorBarRecord, axis, series, m_request.chartId};
    m_pCanvas->DeleteChartSubRecordsOf(block);
  }
}

// Returns false when the width is rejected at the start, before anything has changed, and OnOK
// then keeps the dialog open.
bool CDlgErrorBars::OnApply() {
  // 1.
  if (!UpdateData(TRUE)) return false;
  const std::vector<int16_t> rows = SelectedSeries();
  // One step covers the whole selection, however many series it holds, and it is recorded before
  // the first deletion so that it precedes every change.
  if (!rows.empty() && m_pCanvas) RecordAppliedStep(m_pCanvas, kUndoErrorBars);
  // 2.
  for (int16_t s : rows) DeleteSeriesBars(s);
  // 3.
  for (int16_t s : rows) {
    if (!UpdateData(TRUE) || !m_yPage.UpdateData(TRUE) || (m_bHasX && !m_xPage.UpdateData(TRUE))) break;
    std::memset(m_working, 0, sizeof m_working);
    // Clears what the previous series left behind, so its specs cannot leak into the next one.
    std::memset(m_request.errorBars, 0, sizeof m_request.errorBars);
    StorePage(m_yPage, s);
    if (m_bHasX) StorePage(m_xPage, s);
  }
  // 4.
  EnableApply(FALSE);
  return true;
}

// Points m_request at the right series and axis, loads the chart's present attributes into it,
// then lets StoreSide patch and write them.
void CDlgErrorBars::StorePage(CDlgErrorBarDim& page, int16_t series) {
  if (!m_pCanvas) return;
  // 1.
  m_request.mask = ChartGroup(kErrorBarGroup);
  m_request.mask2 = 0;
  m_request.series = series;
  // 2.
  bool overlay = false;
  m_pCanvas->MakeCurrent(0);
  uint8_t header[80] = {};
  m_pCanvas->GetChartMainRecord(m_request.chartId, header);
  if (m_pCanvas->GetCurrentOverlayType() != 0) {
    uint8_t frame[chartreq::kFrameRequestSize] = {};
    m_pCanvas->GetChartFrameRequest(m_request.chartId, frame);
    const int16_t first = pwbytes::GetI16LE(frame + chartreq::kFrameOverlay + 6);
    const uint32_t flags = pwbytes::GetU32LE(frame + chartreq::kFrameOverlay);
    const int count = m_pDrawingWnd ? m_pDrawingWnd->GetSeriesCount() : m_pCanvas->GetEngineSeriesCount();
    int limit = first - 1;
    if (first == 0 || (flags & kOverlayHalfSplit)) limit = (count + 1) / 2;
    if (series >= limit) {
      overlay = true;
      // The axis is mapped while the overlay part is active, and the part is switched off again
      // before the attributes are read with the mapped axis.
      m_pCanvas->SetOverlayPartActive(true);
      m_request.errorBarAxis = m_pCanvas->MapOverlayAxis(m_request.errorBarAxis);
      m_pCanvas->SetOverlayPartActive(false);
      m_pCanvas->GetChartAttributes(m_request.data());
    }
  }
  // 3.
  if (!overlay) {
    const int16_t remembered = m_request.errorBarAxis;
    // The attributes are first read with axis -1, because GetChartXYAxis needs a filled
    // errorBarChartRec to find the page's axis: 0 asks for X, 1 for Y. If it answers 0, the axis
    // held before is kept.
    m_request.errorBarAxis = -1;
    m_pCanvas->GetChartAttributes(m_request.data());
    const int16_t axis = m_pCanvas->GetChartXYAxis(m_request.errorBarChartRec, page.IsXPage() ? 0 : 1);
    m_request.errorBarAxis = axis != 0 ? axis : remembered;
  }
  // 4 to 10, and 11 for the lower side of unequal sides.
  StoreSide(page, false);
  // Unequal sides need two writes, the upper side first and then the lower from its own controls.
  if (page.m_nSide == kSideUnequal) StoreSide(page, true);
}

// Builds one side's spec in m_working, copies it back into the request and writes the request to
// the chart. Equal sides, upper only and the first unequal pass use the page's upper fields; lower
// only and the second pass use the lower ones.
void CDlgErrorBars::StoreSide(CDlgErrorBarDim& page, bool secondPass) {
  uint8_t* info = m_request.errorBars;
  // 4.
  int32_t from = kBoth;
  int16_t active = 0;
  uint8_t unequal = 0;
  switch (page.m_nSide) {
    case kSideUpperOnly: from = kUpper; active = 1; break;
    case kSideLowerOnly: from = kLower; active = 2; break;
    case kSideUnequal:
      from = secondPass ? kLower : kUpper;
      active = secondPass ? 2 : 1;
      unequal = 1;
      break;
    default: break;
  }
  // The spec is copied out whole, so bytes not set below keep the values the request held.
  std::memcpy(m_working, info + from, kSpecSize);
  pwbytes::PutU16LE(info + kActive, uint16_t(active));
  m_working[kUnequal] = unequal;
  // 5.
  pwbytes::PutU16LE(m_working + kFlags, uint16_t(pwbytes::GetU16LE(m_working + kFlags) & ~kClearedFlag));
  // 6.
  const bool lower = page.m_nSide == kSideLowerOnly || secondPass;
  int16_t kind = KindOfPosition(lower ? page.m_nLowerCalc : page.m_nUpperCalc);
  uint32_t flags = pwbytes::GetU32LE(m_request.errorBarChartRec + 4);
  if (page.m_bShown) {
    flags |= kChartErrorBars;
    pwbytes::PutU32LE(m_request.errorBarChartRec + 4, flags);
  } else {
    // A page with its bars switched off is still written, with kind 0. The chart's error bar flag
    // is then passed on as it was read, not cleared.
    kind = 0;
  }
  pwbytes::PutU16LE(m_working + kKind, uint16_t(kind));
  m_pCanvas->SetChartFlag(flags, kChartErrorBars, kChartFlagPartKind, pwbytes::GetI16LE(m_request.errorBarChartRec));
  // 7.
  pwbytes::PutF64LE(m_working + kFraction, (lower ? page.m_nLowerPercent : page.m_nUpperPercent) / 100.0);
  pwbytes::PutF64LE(m_working + kMultiplier, lower ? page.m_dLowerCount : page.m_dUpperCount);
  pwbytes::PutF64LE(m_working + kValue, lower ? page.m_dLowerValue : page.m_dUpperValue);
  pwbytes::PutU32LE(m_working + kColumn, uint32_t(lower ? page.m_nLowerColumn : page.m_nUpperColumn));
  // 8.
  std::memcpy(info + from, m_working, kSpecSize);
  // 9.
  const int unit = m_pDrawingWnd ? m_pDrawingWnd->GetUnits() : 0;
  pwbytes::PutU16LE(info + kUnit, uint16_t(int16_t(unit)));
  const double internal = m_pDrawingWnd ? m_pDrawingWnd->FromUserUnits(double(m_fWidth)) : double(m_fWidth) * 18432.0;
  // The reverse of the conversion in RefreshFromSelection, with the fraction dropped: without a
  // drawing window 0.25 becomes 4608.
  pwbytes::PutU32LE(info + kWidth, uint32_t(int32_t(std::trunc(internal))));
  // 10.
  m_pCanvas->SetChartAttributes(m_request.data(), true);
  const int16_t axis = m_request.errorBarAxis;
  // The same data is written a second time for the partner axis, 1 with 2 and 3 with 4; other axes
  // are written once. The axis is put back afterwards, since the second unequal pass and later
  // deletions read it.
  const int16_t partner = axis == 1 ? 2 : axis == 2 ? 1 : axis == 3 ? 4 : axis == 4 ? 3 : 0;
  if (partner) {
    m_request.errorBarAxis = partner;
    m_pCanvas->SetChartAttributes(m_request.data(), true);
    m_request.errorBarAxis = axis;
  }
}

void CDlgErrorBars::OnRevertAll() {
  if (!UpdateData(TRUE)) return;
  // Taking every bar away is a change Cancel must be able to take back: it is a step of its own.
  if (m_pCanvas) RecordAppliedStep(m_pCanvas, kUndoErrorBars);
  if (m_pCanvas) {
    for (int16_t axis : {m_request.errorBarAxis, OtherDeleteAxis()})
      m_pCanvas->DeleteChartSubRecords(kErrorBarRecord, axis, m_request.chartId);
  }
  if (QListWidget* list = SeriesList()) {
    // Signals are held back so that selecting every row does not trigger a refresh of its own; the
    // call below does it once.
    QSignalBlocker quiet(list);
    list->selectAll();
  }
  RefreshFromSelection();
}

// Reads the field first, so a step starts from what the user has typed. Only the sign of delta
// counts: -1 from the up arrow adds one rule.step, a positive delta takes one off, and the result
// stops at the unit's limits.
void CDlgErrorBars::StepWidth(int delta) {
  if (!UpdateData(TRUE)) return;
  const WidthRule rule = WidthRuleOf(m_pDrawingWnd ? m_pDrawingWnd->GetUnits() : 0);
  double width = double(m_fWidth);
  width = delta < 0 ? width + rule.step : width - rule.step;
  m_fWidth = float(std::clamp(width, rule.minimum, rule.maximum));
  UpdateData(FALSE);
  EnableApply(TRUE);
}

void CDlgErrorBars::OnOK() {
  // With Apply grey the chart holds what the dialog shows (a series picked shows its own bars):
  // writing it again would be a step that changes nothing.
  if (!IsDlgItemEnabled(kErrorBarsApply) || OnApply()) EndDialog(IDOK);
}

BOOL CDlgErrorBars::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // A width typed is a change to apply like one stepped with the arrows.
  if (id == kErrorBarsWidth && HIWORD(wParam) == EN_CHANGE) EnableApply(TRUE);
  // BN_CLICKED is 0, so a command that carries no notification code is handled here too. Ids not
  // listed, OK and Cancel among them, go on to the base class.
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (id) {
      case kErrorBarsApply: OnApply(); return TRUE;
      case kErrorBarsRevertAll: OnRevertAll(); return TRUE;
      case kErrorBarsHelp: OpenUserGuide(int(kErrorBarsTemplate)); return TRUE;
      default: break;
    }
  }
  return CCancelDialog::OnCommand(wParam, lParam);
}

BOOL CDlgErrorBars::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
  // Other notifications share only the NMHDR at the start, so iDelta may be read only once the
  // code has matched.
  if (change && change->hdr.code == UDN_DELTAPOS && int(wParam) == kErrorBarsWidthSpin) {
    StepWidth(change->iDelta);
    // A zero result lets the up-down control accept the change of position.
    if (result) *result = 0;
    return TRUE;
  }
  return CCancelDialog::OnNotify(wParam, lParam, result);
}
