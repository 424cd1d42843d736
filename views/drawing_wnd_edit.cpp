// The drawing window's object editing: the chart commands of the window (notes, reset), the
// clipboard commands the view hands it, the gateway operations through which dialogs reach the
// chart settings of the window's canvas, and the tables they use.
#include <utility>

#include "views/drawing_wnd_edit.h"

#include <cmath>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/pwmessages.h"
#include "chart/chart_objects.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "draw/page_coords.h"
#include "objects/clipboard_formats.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/chart_notes_dlg.h"
#include "ui/library/chart_notes.h"
#include "platform/messages/window.h"
#include "platform/win32/messages.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace {

constexpr uint32_t kChartHorizontalBars = 0x20;
constexpr int32_t kNoteFirstRead = 30720;  // bytes
constexpr int32_t kChartNameLength = 256;

struct SheetRow {
  int first, last;
  ChartOptionsSheetClass sheet;
  int kind;
};
constexpr auto k2D = ChartOptionsSheetClass::kTwoD;
constexpr auto k3D = ChartOptionsSheetClass::kThreeD;
constexpr SheetRow kSheetRows[] = {
    {1, 2, k2D, 0},   {17, 18, k2D, 0}, {63, 66, k2D, 0}, {68, 73, k2D, 0}, {3, 3, k2D, 1},
    {10, 10, k2D, 1}, {14, 14, k2D, 1}, {20, 20, k2D, 1}, {45, 46, k2D, 1}, {62, 62, k2D, 1},
    {74, 74, k2D, 1}, {9, 9, k2D, 2},   {26, 28, k2D, 2}, {75, 76, k2D, 2}, {4, 4, k2D, 3},
    {6, 6, k3D, 4},   {11, 11, k2D, 4}, {19, 19, k2D, 7}, {5, 5, k3D, 0},   {7, 7, k3D, 1},
    {16, 16, k3D, 2}, {23, 23, k3D, 3}, {8, 8, k3D, 5},   {25, 25, k3D, 6}, {34, 34, k3D, 6},
    {29, 29, k3D, 7}, {35, 35, k3D, 7}, {24, 24, k2D, 14}, {33, 33, k2D, 14}, {32, 32, k2D, 15},
    {36, 36, k2D, 15}, {40, 40, k2D, 16}, {47, 47, k2D, 16}, {43, 44, k2D, 17}, {50, 50, k2D, 17},
    {38, 38, k2D, 19}, {22, 22, k2D, 20}, {21, 21, k2D, 21}, {39, 39, k2D, 22}, {41, 41, k2D, 23},
    {30, 30, k2D, 24}, {42, 42, k2D, 24}, {49, 49, k2D, 8},  {53, 53, k2D, 9},  {54, 54, k2D, 10},
    {55, 55, k2D, 11}, {56, 60, k2D, 12}, {61, 61, k2D, 13},
};

constexpr std::pair<int32_t, uint32_t> kAxisCommands[] = {
    {1, 33037},  {2, 33038},  {4, 33039},  {5, 33040},  {6, 33041},  {3, 33042},  {10, 33043},
    {11, 33044}, {16, 33045}, {18, 33046}, {19, 33047}, {24, 33037}, {22, 33037}, {25, 33038},
    {27, 33039}, {28, 33040}, {29, 33041}, {23, 33041}, {26, 33042},
};

constexpr int32_t kPrefsUnitsFromRuler = 284;  // 32-bit: windows take the ruler block's units
constexpr int32_t kPrefsRulerUnits = 752;

WindowRecord* RecordOfCanvasPort(CPWCanvas* canvas) {
  return canvas && canvas->GetPort() ? WindowRecordOf(GetPortWindowRecord(canvas->GetPort())) : nullptr;
}

// The text edit bar floats in a window of its own, which may take the activation as it shows:
// the text being typed gets the keyboard back, once, unless the user moved it meanwhile.
void ShowTextEditBarKeepingFocus(CMainFrame* frame, bool show) {
  CControlBar* bar = frame->GetTextEditBar();
  QWidget* barWidget = bar ? bar->GetWidget() : nullptr;
  const QPointer<QWidget> typing = QApplication::focusWidget();
  // A bar already up takes nothing as it is shown again.
  const bool appearing = barWidget && !barWidget->isVisible();
  if (barWidget) barWidget->setAttribute(Qt::WA_ShowWithoutActivating);
  frame->ShowTextEditBar(show);
  if (!show || !typing || !appearing) return;
  auto* guard = new QObject(typing);
  const QPointer<QWidget> barWindow = barWidget->window();
  QObject::connect(qApp, &QApplication::focusChanged, guard, [typing, barWindow, guard](QWidget*, QWidget* now) {
    guard->deleteLater();
    if (!typing || !typing->isVisible() || now == typing) return;
    // The keyboard lost to nobody is the bar's only when its window took the activation: a text
    // torn down with its window loses it so too, and given back there it would be left to a
    // destroyed widget.
    if (!barWindow || (now ? now->window() : QApplication::activeWindow()) != barWindow) return;
    typing->activateWindow();
    typing->setFocus(Qt::OtherFocusReason);
  });
  QTimer::singleShot(250, guard, &QObject::deleteLater);
}

bool ChartHeader(CPWCanvas* canvas, uint8_t header[80]) { return canvas && canvas->GetCurrentChartHeader(header); }

}  // namespace

ChartOptionsSheetChoice ChartOptionsSheetFor(int32_t chartType) {
  for (const SheetRow& row : kSheetRows)
    if (chartType >= row.first && chartType <= row.last) return {row.sheet, row.kind};
  return {};
}

QString ChartOptionsSheetTitle(int32_t chartType, bool overlay) {
  const auto name = pwresources::LoadStringResource(kChartTypeNameBase + chartType);
  const auto suffix = pwresources::LoadStringResource(overlay ? kStrOverlayChartOptions : kStrBaseChartOptions);
  return name.value_or(QString()) + suffix.value_or(QString());
}

int32_t ElementEditStartPage(int32_t selector) {
  switch (selector) {
    case 1: return 105;
    case 2: return 205;
    case 4: return 204;
    case 8: return 207;
    case 16: return 206;
    default: return 0;
  }
}

int32_t AxisKindOfPart(int32_t type, int32_t part, bool horizontal) {
  if (type < 1 || type > kAxisRoleTypes) return 0;
  const uint8_t* kinds = nullptr;
  const uint8_t* labels = nullptr;
  GetAxisRoleTables(&kinds, &labels);
  if (!kinds || !labels) return 0;
  const uint8_t* kindRow = kinds + 5 * (type - 1);
  const uint8_t* labelRow = labels + 5 * (type - 1);
  const int from = part == 2 || part == 4 ? 3 : 0;
  const int to = part == 2 || part == 4 ? 4 : 2;
  for (int i = from; i <= to; ++i) {
    const int label = labelRow[i];
    const bool hit = (label == 7 && (part == 3 || part == 4)) || (label == 8 && (part == 1 || part == 2)) ||
                     (label == 9 && (part == 5 || part == 6));
    if (!hit) continue;
    int32_t kind = kindRow[i];
    if (horizontal && (kind == 1 || kind == 2)) kind = 3 - kind;
    return kind;
  }
  return 0;
}

int32_t AxisStringIdOfKind(int32_t kind) {
  switch (kind) {
    case 2: case 21: case 32: return 3937;
    case 3: return 3941;
    case 4: return 3938;
    case 5: return 3939;
    case 6: case 29: return 3940;
    case 10: case 18: return 1478;
    case 11: return 4300;
    case 16: return 4303;
    case 19: return 4307;
    case 20: return 4309;
    case 22: case 23: return 4322;
    case 24: return 4170;
    case 25: return 4417;
    case 26: return 4416;
    case 27: return 2501;
    case 28: return 2502;
    default: return 3936;
  }
}

uint32_t AxisCommandOfKind(int32_t kind) {
  for (const auto& [k, command] : kAxisCommands)
    if (k == kind) return command;
  return 0;
}

double DisplayUnitFactor(int units) {
  switch (units) {
    case kUnitsInches: return 18432.0;
    case kUnitsCentimetres: return 7257.0;
    case kUnitsPoints: return 256.0;
    case kUnitsPicas: return 3072.0;
    case kUnitsCiceros: return 3273.5;
    default: return 0;
  }
}

double UnitsToDisplayValue(int units, double value) {
  const double factor = DisplayUnitFactor(units);
  if (factor == 0) return 0;
  // Pushed away from zero first, so that the fourth decimal rounds up unless the rest is below
  // a millionth.
  double scaled = value / factor * 10000.0;
  scaled += scaled > 0 ? 0.499999 : -0.499999;
  const double rounded = std::floor(std::fabs(scaled) + 0.5);
  return (scaled < 0 ? -rounded : rounded) / 10000.0;
}

double DisplayToUnitsValue(int units, double value) { return value * DisplayUnitFactor(units); }

bool ChartTypeTakesNotes(int32_t chartType) {
  for (int32_t none : {12, 13, 15, 37, 48, 51, 52, 67})
    if (chartType == none) return false;
  return true;
}

// ---- the window's operations ----

double CDrawingWnd::UnitsToDisplay(double value) const { return UnitsToDisplayValue(units_, value); }
double CDrawingWnd::DisplayToUnits(double value) const { return DisplayToUnitsValue(units_, value); }

BOOL CDrawingWnd::IsChartSelected() { return canvas_ && canvas_->GetSelectedChartId() > 0 ? TRUE : FALSE; }

int32_t CDrawingWnd::GetAxisKind(int32_t type, int32_t part) {
  uint8_t header[80] = {};
  const bool horizontal = ChartHeader(canvas_, header) && (pwbytes::GetU32LE(header + 4) & kChartHorizontalBars);
  return AxisKindOfPart(type, part, horizontal);
}

int32_t CDrawingWnd::GetAxisStringId(int32_t kind) { return AxisStringIdOfKind(kind); }

BOOL CDrawingWnd::LockSelection(int32_t lock) {
  return canvas_ && canvas_->LockSelection(int16_t(lock)) > 0 ? TRUE : FALSE;
}

BOOL CDrawingWnd::CanAddDataTable() { return IsChartSelected() && canvas_->CanAddDataTable() ? TRUE : FALSE; }

int32_t CDrawingWnd::AddDataTable() { return canvas_ ? canvas_->AddDataTable() : 0; }

int32_t CDrawingWnd::DuplicateSelection() {
  if (!canvas_) return 0;
  const bool was = std::exchange(duplicating_, true);
  canvas_->DuplicateSelection();
  duplicating_ = was;
  return 1;
}

BOOL CDrawingWnd::IsThreeDChart() { return IsChartSelected() && canvas_->IsCurrentChart3D() ? TRUE : FALSE; }

int32_t CDrawingWnd::GetChartRecord55(void* out) { return canvas_ && out ? canvas_->GetChart3DView(out) : 0; }

int32_t CDrawingWnd::SetChartRecord55(const void* in) { return canvas_ && in ? canvas_->SetChart3DView(in) : 0; }

// ---- chart commands ----

BOOL CDrawingWnd::CanEditChartNotes() {
  if (!IsChartSelected()) return FALSE;
  return ChartTypeTakesNotes(canvas_->GetChartTypeOfChart(canvas_->GetSelectedChartId())) ? TRUE : FALSE;
}

int32_t CDrawingWnd::OnChartNotes() {
  // 1.
  if (!canvas_) return 0;
  const int16_t chartId = canvas_->GetSelectedChartId();
  if (chartId < 1) return 0;
  // 2.
  const int16_t type = canvas_->GetChartTypeOfChart(chartId);
  // 3.
  CChartNotesObject notes;
  notes.m_chartType = uint32_t(type);
  notes.m_strChartTypeName = pwresources::LoadStringResource(kChartTypeNameBase + type).value_or(QString());
  // 4. The buffer keeps room for the NUL that ends the text.
  std::vector<char16_t> buffer(kNoteFirstRead / 2 + 1, 0);
  int32_t got = canvas_->GetChartNote(chartId, buffer.data(), kNoteFirstRead);
  if (got > 0) {
    buffer.assign(size_t(got) / 2 + 1, 0);
    got = canvas_->GetChartNote(chartId, buffer.data(), got);
  }
  // 5.
  if (got == 0)
    notes.SplitNoteText(QString::fromUtf16(buffer.data()));
  else
    notes.m_modified = notes.m_created = NoteDateTime::Now();
  // 6.
  notes.m_chartId = chartId;
  char16_t name[kChartNameLength + 1] = {};
  if (canvas_->GetChartTitle(chartId, name, kChartNameLength)) notes.m_strChartName = QString::fromUtf16(name);
  // 7.
  CDlgChartNotes dialog(&notes, m_hWnd);
  if (dialog.DoModal() != IDOK) return 0;
  // 8.
  notes.m_modified = NoteDateTime::Now();
  const QString text = notes.ComposeNoteText();
  canvas_->SetChartNote(chartId, reinterpret_cast<const char16_t*>(text.utf16()));
  return 1;
}

// ---- clipboard commands ----

BOOL CDrawingWnd::CanCutOrCopy() {
  if (!canvas_) return FALSE;
  if (BackgroundCommandsLocked()) return FALSE;
  // No item is ever active in place here, so an active item counts on its own.
  return canvas_->HasSelection() || activeItem_ ? TRUE : FALSE;
}

int32_t CDrawingWnd::CutSelection() { return canvas_ ? canvas_->CutSelection() : 0; }

int32_t CDrawingWnd::CopySelection() { return canvas_ ? canvas_->CopySelection() : 0; }

int32_t CDrawingWnd::PasteFromClipboard() { return canvas_ ? canvas_->Paste() : 0; }

BOOL CDrawingWnd::CanPaste() {
  // No object server is registered here, so only the drawing's own formats count.
  SetupWindowsClipboardFormats();
  const OLEUIPASTEENTRY* entries = GetPasteEntries();
  if (!canvas_ || !entries) return FALSE;
  for (int i = 0; i < kFullPasteEntries; ++i)
    if (entries[i].fmtetc.cfFormat && pwclipboard::IsClipboardFormatAvailable(entries[i].fmtetc.cfFormat))
      return TRUE;
  return FALSE;
}

// ---- the window's own private messages ----

void CDrawingWnd::ApplyPageSizeInPageUnits(const int32_t* size) {
  GrafPtr port = canvas_->GetPort();
  const int32_t pixels[2] = {LToPix(port, size[0]), LToPix(port, size[1])};
  if (Handle prefs = GetPrefsHandle();
      prefs && *prefs && pwml_GetHandleSize(prefs) > kPrefsRulerUnits &&
      pwbytes::GetU32LE(*prefs + kPrefsUnitsFromRuler) != 0) {
    const uint8_t units = uint8_t((*prefs)[kPrefsRulerUnits]);
    if (WindowRecord* w = RecordOfCanvasPort(canvas_)) w->displayUnit = units;
    SetUnits(units, TRUE);
  }
  // Inches, whatever the window shows: its units byte is 0 while the canvas converts.
  double inchesH = 0, inchesV = 0;
  WindowRecord* w = RecordOfCanvasPort(canvas_);
  const uint8_t shown = w ? w->displayUnit : 0;
  if (w) w->displayUnit = kUnitsInches;
  canvas_->WindowPointToUnits(Point{int16_t(pixels[1]), int16_t(pixels[0])}, &inchesH, &inchesV);
  if ((w = RecordOfCanvasPort(canvas_))) w->displayUnit = shown;
  const auto width = int32_t(std::lround(inchesH * 1000.0));
  const auto height = int32_t(std::lround(inchesV * 1000.0));
  if (CPWView* view = GetParentView()) view->ScrollToCanvasTop();
  SetPageSize(width, height, FALSE);
}

bool CDrawingWnd::OnCanvasWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case PWM_GETCANVAS: {
      auto** out = reinterpret_cast<CPWCanvas**>(wParam);
      if (!canvas_ || !out) {
        *result = 0;
        return true;
      }
      *out = canvas_;
      *result = 1;
      return true;
    }
    case PWM_ACTIVATECANVAS: {
      const CPWApp* app = GetPWApp();
      if (auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr; main && main->IsTextTargetDataWindow())
        if (CWnd* data = main->GetTextTargetDataWindow(); data && data->m_hWnd)
          pwmessages::SendMessage(data->m_hWnd, WM_NCACTIVATE, FALSE, 0);
      if (IsWindow()) {
        // The change of active window is not drawn step by step.
        // The window's frame becomes the active one; the focus within it stays where it is (the
        // text editor keeps it while a text is typed).
        if (QWidget* top = widget_ ? widget_->window() : nullptr; top && !top->isActiveWindow()) {
          top->setUpdatesEnabled(false);
          top->activateWindow();
          top->setUpdatesEnabled(true);
        }
      }
      *result = 1;
      return true;
    }
    case PWM_RENDERCANVAS:
      if (IsCanvasValid(canvas_)) canvas_->RedrawCanvasRect(nullptr);
      *result = 1;
      return true;
    case PWM_WINDOWCOMMAND:
      // Without a size, the page size of the window again: what the core's page setup asks after
      // a change.
      if (IsCanvasValid(canvas_)) {
        if (lParam == 0)
          SetPageSize(pageSize_.cx, pageSize_.cy, FALSE);
        else
          ApplyPageSizeInPageUnits(reinterpret_cast<const int32_t*>(lParam));
      }
      *result = 1;
      return true;
    case PWM_VIEWRULERTEXTMODE:
      // 2 only tells that the editor was resized: the bar stays as it is.
      if (wParam != 2)
        if (CMainFrame* frame = GetMainFrameWindow()) ShowTextEditBarKeepingFocus(frame, wParam != 0);
      if (CPWView* view = GetParentView(); view && view->IsWindow())
        pwmessages::SendMessage(view->m_hWnd, message, wParam, lParam);
      *result = 1;
      return true;
    case PWM_CANVASPALETTE:
      if (canvas_ && canvas_->GetDrawMode() != 1) RealizeCanvasPalette(TRUE);
      *result = 1;
      return true;
    case PWM_NOTIFYWINDOW:
      if (CPaletteBar* palette = GetToolPalette(this)) palette->SetCurrentTool(ToolFromCode(int(int16_t(wParam))));
      *result = 1;
      return true;
    default:
      return false;
  }
}
