/*
 * Runs a popup window of colour cells from its opening to the user's choice. TrackPopup asks the
 * main frame for the colour set, falls back on built-in colours when it has no cells, places the
 * window and blocks in RunModalLoop until EndLoop records a cell or -1. Mouse and key handlers
 * move hover_ and selection_, which DrawCellChange paints. SetColorSet turns a set into cell
 * rectangles and a private copy of the colours, which GetCellColor reads through each cell's
 * colour index. The right-click commands change colours in that copy and involve the main frame by
 * message.
 */
#include "ui/colour/color_palette.h"

#include <QApplication>
#include <QAction>
#include <QColorDialog>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <new>

#include "app/pw_app.h"
#include "core/pwmessages.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/input/input.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/win_app.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/fonts.h"
#include "ui/format/popup_loop.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"
#include "ui/colour/color_tables.h"
#include "ui/controls/button_panel.h"

IMPLEMENT_DYNAMIC(CColorPalette, CWnd)

namespace {

using namespace pwpalette;

constexpr int32_t kSeriesLabel = 928;
constexpr int32_t kPaletteTitle = 4298;
constexpr int32_t kRgbTip = 2009;
constexpr int32_t kToSystemColorText = 2084;
constexpr int32_t kToNamedColorText = 2071;
// LoadDefaultColors depends on this split: 64 cells in eight rows of eight, then 16 more in two
// rows below a gap.
constexpr int kBuiltInCount = 80;
constexpr int kDefaultWidth = 148, kDefaultHeight = 196;
// The colour dialog's custom slots stand for the cells from kFirstEditableCell on, slot 0 being
// the first of them.
constexpr int kCustomCells = 16;
constexpr int COLOR_3DLIGHT_INDEX = 22;
constexpr UINT kFullRedraw = kRdwInvalidate | kRdwErase | kRdwFrame | kRdwNoChildren | kRdwUpdateNow;

// The right and bottom edges count as outside, so an empty rectangle contains no point.
bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
RECT Deflated(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }
POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }
// The high byte 2 makes the colour palette-relative, so GDI matches it against the palette
// selected in the DC. The mask first drops whatever flag the colour carried.
COLORREF AsPaletteRgb(COLORREF c) { return 0x02000000u | (c & 0xFFFFFF); }

// The hatch as a load with the 3D colour mapping gives it: its greys become the screen's face
// and light colours.
HBITMAP LoadHatch() {
  // Without the bitmap the result is 0, and DrawCellChange then leaves the hatch out.
  QImage image = pwresources::LoadBitmapResource(int32_t(kPaletteHatchBitmap));
  if (image.isNull()) return 0;
  image = image.convertToFormat(QImage::Format_RGB32);
  const COLORREF face = pwscreen::GetSysColor(COLOR_BTNFACE);
  const COLORREF light = pwscreen::GetSysColor(COLOR_3DLIGHT_INDEX);
  std::vector<uint32_t> bits(size_t(image.width() * image.height()));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb p = image.pixel(x, y);
      COLORREF c = RGB(qRed(p), qGreen(p), qBlue(p));
      if (c == RGB(192, 192, 192)) c = face;
      else if (c == RGB(223, 223, 223)) c = light;
      // A COLORREF keeps red in its low byte while the 32-bit bitmap wants it in the third, so the
      // channels are put together again in the other order.
      bits[size_t(y * image.width() + x)] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  return CreateBitmap(image.width(), image.height(), 1, 32, bits.data());
}

// A control bar's window is its tool bar widget: the bar's own handle has no place on the screen.
QWidget* OwnerWidget(CWnd* owner) {
  if (!owner) return nullptr;
  if (auto* bar = dynamic_cast<CControlBar*>(owner); bar && bar->GetWidget()) return bar->GetWidget();
  return pwmessages::WindowWidget(owner->m_hWnd);
}

// False, with rect untouched, when there is no owner; callers must not read rect then.
bool OwnerRect(CWnd* owner, RECT* rect) {
  if (auto* bar = dynamic_cast<CControlBar*>(owner); bar && bar->GetWidget()) {
    bar->GetWindowRect(rect);
    return true;
  }
  return owner && GetWindowRect(owner->m_hWnd, rect);
}

}  // namespace

// Fills set from the main frame's answer, or returns false and leaves set alone. On success set
// points at the caller's two vectors and at a colour array the caller does not own, so the vectors
// have to outlive set, and the colours must be copied if they are to be kept.
bool AskMainWindowColorSet(ColorSetInfo* set, std::vector<UINT>* separators, std::vector<QString>* titles) {
  const HWND main = pwmessages::MainFrameWindow();
  if (!set || !pwmessages::IsWindow(main)) return false;
  // The main frame answers in its own record: the three row separators and section titles.
  PaletteRequest request;
  if (!pwmessages::SendMessage(main, WM_GET_COLOR_SET, 0, reinterpret_cast<LPARAM>(&request))) return false;
  separators->clear();
  titles->clear();
  for (int i = 0; i < 3; ++i) {
    // Either array may be null; its vector then stays empty and set gets a null pointer for it
    // below.
    if (request.swatchSizes) separators->push_back(UINT(request.swatchSizes[i]));
    if (request.bankNames) titles->push_back(request.bankNames[i]);
  }
  *set = ColorSetInfo{};
  set->count = request.colorCount;
  set->colors = request.colors;
  set->columns = request.columns;
  set->firstRowCount = request.rows;
  set->rowSeparators = request.swatchSizes ? separators : nullptr;
  set->sectionTitles = request.bankNames ? titles : nullptr;
  // The document's address serves just as a number to compare in TrackPopup; it is not followed
  // here.
  set->identity = uintptr_t(request.document);
  return true;
}

// Returns IDOK with the chosen colour and the 16 custom colours written back into request. When
// the dialog shown here is cancelled, request keeps its old values.
int RunSystemColorDialog(ColorDialogRequest* request) {
  pwui::ModalRequest modal;
  modal.name = QStringLiteral("CColorDialog");
  modal.dialog = request;
  // When an answer is supplied here, no dialog opens and the request is left as the answering side
  // made it.
  if (std::optional<int> answer = pwui::AnswerModal(modal)) return *answer;
  auto toQ = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
  // Qt keeps the custom colours for the whole application, not for one dialog, so all 16 are
  // loaded before each run and read back after it.
  for (int i = 0; i < kCustomCells; ++i) QColorDialog::setCustomColor(i, toQ(request->customColors[i]));
  QColorDialog dialog(toQ(request->color), pwmessages::WindowWidget(request->parent));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  const QColor c = dialog.selectedColor();
  request->color = RGB(c.red(), c.green(), c.blue());
  for (int i = 0; i < kCustomCells; ++i) {
    const QColor k = QColorDialog::customColor(i);
    request->customColors[i] = RGB(k.red(), k.green(), k.blue());
  }
  return IDOK;
}

COLORREF CColorPalette::BuiltInColor(int i) {
  if (i < 0 || i >= kBuiltInCount) return 0;
  if (i < 64) {
    // Red grows along both row and column, green grows down the rows and blue shrinks along both.
    // Cell 10 is row 1, column 2: red 2*3*4 = 24, green 6*1*4 = 24, blue 6*7*4 = 168. A product of
    // 256 wraps to 0.
    const int r = i / 8, c = i % 8;
    return RGB(((r + 1) * (c + 1) * 4) % 256, ((8 - c) * r * 4) % 256, ((8 - c) * (8 - r) * 4) % 256);
  }
  // The integer halves make red and blue step in turn, one on odd k and the other on even k. For
  // cell 69, k is 5: red 3*32 = 96, green 5*32 = 160, blue 2*32 = 64.
  const int k = i - 64;
  return RGB((((k + 1) / 2) * 32) % 256, ((8 - (k + 1) / 2) * 32) % 256, ((k / 2) * 32) % 256);
}

CColorPalette::CColorPalette() {
  hatch_ = LoadHatch();
  LOGFONTW lf{};
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  // A negative height asks GDI for a character height of 10 units rather than a cell height.
  lf.lfHeight = -10;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  font_ = pwfonts::CreateFontIndirectW(&lf);
  label_ = pwresources::LoadStringResource(kSeriesLabel).value_or(QString());
  if (auto t = pwresources::LoadStringResource(kPaletteTitle)) title_ = *t;
}

CColorPalette::~CColorPalette() {
  ReplaceScreenPalette(0);
  cells_.clear();
  // The window goes before the font and the hatch, because painting uses both.
  DestroyWindow();
  if (font_) DeleteObject(font_);
  if (hatch_) DeleteObject(hatch_);
}

void CColorPalette::DestroyWindow() {
  // The capture is given back while the handle still names a window. Clearing m_hWnd afterwards
  // lets Create's message procedure pick up the next handle.
  if (window_.Exists() && GetCapture() == m_hWnd) ReleaseCapture();
  window_.Destroy();
  m_hWnd = 0;
}

// The palette object belongs to this class: the old one is deleted here, and passing 0 just frees
// it. DrawCellChange takes it out of its DC before returning, so no DC of its own still holds it.
void CColorPalette::ReplaceScreenPalette(HPALETTE palette) {
  if (screenPalette_) DeleteObject(screenPalette_);
  screenPalette_ = palette;
}

void CColorPalette::SetTitle(const QString& title) {
  title_ = title;
  if (window_.Exists()) window_.PaintFrame();
}

// Copies a set and computes where each cell lies. A refused set changes nothing, so the earlier
// layout stays in use. The checks also protect the later divisions by columns_ and by the first
// row's count.
void CColorPalette::SetColorSet(const ColorSetInfo* set) {
  // 1. A layout that divides by nothing is refused with the bad counts.
  if (!set || set->count < 2 || set->count > 256 || !set->colors || set->columns <= 0 || set->firstRowCount < 0 ||
      set->firstRowCount > set->count)
    return;
  // 2.
  separators_ = set->rowSeparators ? *set->rowSeparators : std::vector<UINT>();
  titles_ = set->sectionTitles ? *set->sectionTitles : std::vector<QString>();
  // 3.
  if (set->count != cellCount_ || cells_.empty()) cells_.assign(size_t(set->count), ColorCell{});
  // 4.
  cellCount_ = set->count;
  columns_ = set->columns;
  firstRowCount_ = set->firstRowCount;
  // Cells are cellSize_ wide but start one pixel less apart, so neighbours share a border line.
  const int p = cellSize_ - 1;
  const int rows = (cellCount_ - firstRowCount_) / columns_ + (firstRowCount_ != 0 ? 1 : 0);
  // Cells that the layout below does not reach keep this empty rectangle, and HitTestCell cannot
  // hit them.
  for (ColorCell& c : cells_) c.rect = RECT{0, 0, 0, 0};
  // 5.
  const int first = firstRowCount_;
  if (first > 0) {
    // The first row spreads its cells over the width of the grid, whatever their number. With p
    // 17, 8 columns and 3 cells, each is 136 / 3 = 45 wide.
    const int w = p * columns_ / first;
    for (int j = 0; j < first; ++j) {
      const int left = hMargin_ + j * w;
      cells_[size_t(j)].rect = RECT{left, vMargin_, left + w, vMargin_ + cellSize_};
    }
  }
  // 6. Without a first row the grid starts at the top.
  int extra = 0;
  size_t nextSeparator = 0;
  const int firstGridRow = first != 0 ? 1 : 0;
  for (int k = firstGridRow; k < rows; ++k) {
    const int r = k - firstGridRow;
    // Separators name grid rows, not counting the first row, and must ascend, since just the next
    // one is compared. Each widens the gap for all rows after it: with {1, 6}, row 0 is not
    // shifted, rows 1 to 5 move down by three margins and row 6 onwards by six.
    if (nextSeparator < separators_.size() && UINT(r) == separators_[nextSeparator]) {
      extra += 3 * vMargin_;
      ++nextSeparator;
    }
    for (int m = 0; m < columns_; ++m) {
      // With a first row of 3 and 8 columns, grid row 1, column 2 is cell 8 + 3 + 2 = 13.
      const int index = r * columns_ + first + m;
      if (index >= cellCount_) break;
      const int left = hMargin_ + m * p, top = vMargin_ + k * p + extra;
      cells_[size_t(index)].rect = RECT{left, top, left + cellSize_, top + cellSize_};
    }
  }
  // 7.
  windowRect_ = RECT{0, 0, columns_ * p + 4 * hMargin_,
                     pwscreen::GetSystemMetrics(SM_CYSMCAPTION) + rows * cellSize_ + 2 * vMargin_ + extra};
  // 8. The palette's own copy: the set's array goes with its document.
  colors_.assign(set->colors, set->colors + cellCount_);
  // Cell and colour numbers are equal after a load; GetCellColor still goes through this index, so
  // each cell needs a valid one.
  for (int i = 0; i < cellCount_; ++i) cells_[size_t(i)].color = i;
  // 9.
  ReplaceScreenPalette(CreatePaletteFromColorArray(cellCount_, colors_.data()));
  if (window_.Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

// The two vectors only need to live until SetColorSet has copied them.
void CColorPalette::RefreshColorSet() {
  ColorSetInfo set;
  std::vector<UINT> separators;
  std::vector<QString> titles;
  if (AskMainWindowColorSet(&set, &separators, &titles)) SetColorSet(&set);
}

// Lays out the built-in colours unless 80 cells are already there. It leaves windowRect_ alone;
// TrackPopup uses kDefaultWidth and kDefaultHeight for this case.
void CColorPalette::LoadDefaultColors() {
  // 1.
  if (!cells_.empty() && cellCount_ == kBuiltInCount) return;
  // 2.
  cellCount_ = kBuiltInCount;
  columns_ = 8;
  firstRowCount_ = 0;
  separators_ = {8};
  titles_ = {QStringLiteral("Custom Colors"), QStringLiteral("Scheme Colors"), QString()};
  cells_.assign(size_t(kBuiltInCount), ColorCell{});
  colors_.resize(size_t(kBuiltInCount));
  for (int i = 0; i < kBuiltInCount; ++i) {
    colors_[size_t(i)] = BuiltInColor(i);
    cells_[size_t(i)].color = i;
  }
  // 3.
  for (int i = 0; i < 64; ++i) {
    // Here the cells are a full cellSize_ apart and share no border, unlike those of SetColorSet.
    const int left = hMargin_ + (i % 8) * cellSize_, top = vMargin_ + (i / 8) * cellSize_;
    cells_[size_t(i)].rect = RECT{left, top, left + cellSize_, top + cellSize_};
  }
  // 4.
  const int base = 8 * cellSize_ + 2 * vMargin_;
  // The first block ends at 8 * cellSize_ + vMargin_ and this one starts at 8 * cellSize_ + 3 *
  // vMargin_, which leaves a gap of two margins.
  for (int k = 0; k < 16; ++k) {
    const int left = hMargin_ + (k % 8) * cellSize_, top = base + vMargin_ + (k / 8) * cellSize_;
    cells_[size_t(64 + k)].rect = RECT{left, top, left + cellSize_, top + cellSize_};
  }
  // 5.
  ReplaceScreenPalette(CreatePaletteFromColorArray(kBuiltInCount, colors_.data()));
}

// The palette is made on first demand, and only for a screen of 8 bits per pixel; otherwise the
// result may be 0. The handle stays owned by this object and dies at the next
// ReplaceScreenPalette, so callers must neither delete nor keep it.
HPALETTE CColorPalette::GetScreenPalette() {
  if (!screenPalette_ && GetDeviceCaps(pwgdi::ScreenDC(), BITSPIXEL) == 8) {
    ColorSetInfo set;
    std::vector<UINT> separators;
    std::vector<QString> titles;
    if (AskMainWindowColorSet(&set, &separators, &titles))
      screenPalette_ = CreatePaletteFromColors(set.count, set.colors);
  }
  return screenPalette_;
}

// The whole value is compared, flag byte included: a plain 0x0000FF does not match a cell holding
// 0x020000FF. Of equal colours the lowest cell wins.
int CColorPalette::FindColor(const COLORREF* color) const {
  if (!color) return -1;
  for (int i = 0; i < cellCount_; ++i)
    if (GetCellColor(i) == *color) return i;
  return -1;
}

// White stands in for a bad cell number or colour index, so painting and the dialog code can ask
// for cells that are not there.
COLORREF CColorPalette::GetCellColor(int index) const {
  if (index < 0 || index >= cellCount_ || size_t(index) >= cells_.size()) return 0xFFFFFF;
  const int c = cells_[size_t(index)].color;
  return c >= 0 && size_t(c) < colors_.size() ? colors_[size_t(c)] : 0xFFFFFF;
}

// On a border shared by two cells the lower number wins.
int CColorPalette::HitTestCell(POINT client) const {
  for (int i = 0; i < int(cells_.size()); ++i)
    if (PtIn(cells_[size_t(i)].rect, client)) return i;
  return -1;
}

void CColorPalette::Cancel() { EndLoop(-1); }

// The one way handlers finish the popup: TrackPopup reads selection_ once the loop returns, and -1
// means cancelled. Clearing tracking_ also keeps RunModalLoop from entering a loop already ended.
void CColorPalette::EndLoop(int selection) {
  selection_ = selection;
  tracking_ = FALSE;
  loop_.End();
}

BOOL CColorPalette::Create(HWND parent) {
  if (!pwmessages::IsWindowClassRegistered(kClassName))
    pwmessages::RegisterWindowClass(kClassName, [](HWND hwnd, UINT m, WPARAM w, LPARAM l) {
      return pwmessages::DefWindowProc(hwnd, m, w, l);
    });
  pwmessages::WindowSpec spec;
  spec.className = kClassName;
  spec.parent = parent;
  // The procedure holds this, so the object must outlive the window; the destructor sees to that
  // by destroying it.
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) m_hWnd = hwnd;  // WM_CREATE comes before Create has the handle
    return WindowProc(message, wParam, lParam);
  };
  m_hWnd = 0;
  QWidget* parentWidget = parent ? pwmessages::WindowWidget(parent) : nullptr;
  if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); !parentWidget && frame)
    parentWidget = frame->GetMainWindow();
  // Inside a modal dialog the palette belongs to the dialog: a window outside it takes no input.
  if (QWidget* modal = QApplication::activeModalWidget()) parentWidget = modal;
  m_hWnd = window_.Create(spec, kWsCaption, kWsExToolWindow | kWsExWindowEdge, windowRect_, true,
                          parentWidget ? parentWidget->window() : nullptr);
  if (!m_hWnd) return FALSE;
  QWidget* client = window_.Client();
  // Qt shows tooltips only in active windows by default, and this one refuses activation on a
  // click.
  client->setAttribute(Qt::WA_AlwaysShowToolTips);
  client->installEventFilter(new TipFilter([this] { return TipAtCursor(); }, client));
  return TRUE;
}

// Opens the palette at a screen point and returns the chosen cell, or -1 when cancelled. The call
// blocks until then. outColor is written only for a choice and may be null.
int CColorPalette::TrackPopup(CWnd* owner, const POINT* at, int initialSelection, COLORREF* outColor) {
  // 1.
  {
    ColorSetInfo set;
    std::vector<UINT> separators;
    std::vector<QString> titles;
    if (AskMainWindowColorSet(&set, &separators, &titles)) {
      // A full layout is taken when both the document and the cell count differ. With an equal
      // count the rectangles still fit, so just the colours are copied.
      if (set.identity != setIdentity_ && set.count != cellCount_) {
        SetColorSet(&set);
      } else if (set.count == cellCount_ && set.colors) {
        // The same cells show the set's colours as they are now.
        colors_.assign(set.colors, set.colors + cellCount_);
        for (int i = 0; i < cellCount_; ++i) cells_[size_t(i)].color = i;
      }
      setIdentity_ = set.identity;
    }
  }
  // 2.
  const POINT point = at ? *at : POINT{0, 0};
  RECT r;
  if (!cells_.empty()) {
    r = RECT{point.x, point.y, point.x + (windowRect_.right - windowRect_.left),
             point.y + (windowRect_.bottom - windowRect_.top)};
  } else {
    LoadDefaultColors();
    r = RECT{point.x, point.y, point.x + kDefaultWidth, point.y + kDefaultHeight};
  }
  const RECT& work = pwscreen::Screen().workArea;
  if (work.right > work.left && work.bottom > work.top) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    // An overhanging window flips to the other side of the point instead of sliding. With the work
    // area ending at 1024, a point at x 950 and width 148, the right edge would be 1098, so the
    // window runs from 802 to 950.
    if (r.right > work.right) r.left -= width, r.right -= width;
    if (r.bottom > work.bottom) r.top -= height, r.bottom -= height;
  }
  windowRect_ = r;
  // 3.
  commitOnRelease_ = TRUE;
  // All three start on the same cell, so it is painted as selected and the arrow keys set out from
  // it.
  selection_ = shownSelection_ = hover_ = initialSelection;
  menuCell_ = -1;
  menuBusy_ = FALSE;
  pressedCell_ = -1;
  // 4.
  if (window_.Exists()) {
    // The window is hidden, not destroyed, after each use, so a later call just moves it.
    window_.Move(windowRect_, false);
  } else if (!Create(owner ? owner->m_hWnd : 0)) {
    throw std::bad_alloc();
  }
  // 5.
  owner_ = owner;
  // With the capture, clicks outside the palette arrive here too, and that is how they can close
  // it.
  if (GetCapture() != m_hWnd) SetCapture(m_hWnd);
  window_.Show(kSwShowNa);
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  RunModalLoop();
  // 7.
  if (selection_ >= 0 && outColor) *outColor = GetCellColor(selection_);
  if (GetCapture() == m_hWnd) ReleaseCapture();
  // Hiding comes after the capture is released, so the mouse is free again before the window
  // vanishes.
  window_.Show(SW_HIDE);
  QToolTip::hideText();
  return selection_ < 0 ? -1 : selection_;
}

void CColorPalette::RunModalLoop() {
  tracking_ = TRUE;
  pwpalette::PopupLoop::Setup setup;
  setup.popup = window_.Frame() ? window_.Frame() : window_.Client();
  setup.owner = OwnerWidget(owner_);
  setup.key = [this](UINT vk) { OnKeyDown(vk); };
  setup.close = [this] {
    selection_ = -1;
    tracking_ = FALSE;
  };
  // 6. The palette keeps the capture while it is open.
  setup.turn = [this] {
    // The capture is taken back whenever something else took it, except while a cell's menu or a
    // colour dialog is pending, because those need the mouse themselves.
    if (GetCapture() == m_hWnd || menuBusy_ || menuCell_ != -1) return;
    if (!window_.Exists()) {
      EndLoop(-1);
      return;
    }
    SetCapture(m_hWnd);
  };
  pwmessages::OwnLoopScope dispatching;
  // tracking_ is tested again because the palette may have been ended before the loop starts.
  if (tracking_) loop_.Run(setup);
  tracking_ = FALSE;
}

void CColorPalette::SetSelection(int index) {
  if (index < -1 || index >= cellCount_ || index == selection_) return;
  // shownSelection_ changes before the drawing, which compares the new cell with it; selection_
  // changes after, since it still names the cell to restore.
  shownSelection_ = index;
  DrawOnClient(selection_, index, 2);
  selection_ = index;
}

void CColorPalette::SetHover(int index) {
  if (index < -1 || index >= cellCount_ || index == hover_) return;
  // An open tooltip is refreshed only for a move from one cell straight to another.
  const bool updateTip = QToolTip::isVisible() && index >= 0 && hover_ >= 0;
  DrawOnClient(hover_, index, 1);
  hover_ = index;
  if (updateTip && window_.Client()) {
    const QString text = TipAtCursor();
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(QCursor::pos(), text, window_.Client());
  }
}

void CColorPalette::DrawOnClient(int oldIndex, int newIndex, int mode) {
  if (!window_.Exists()) return;
  HDC dc = pwmessages::GetDC(m_hWnd);
  if (!dc) return;
  DrawCellChange(dc, oldIndex, newIndex, mode);
  pwmessages::ReleaseDC(m_hWnd, dc);
}

// Restores oldIndex and draws newIndex; -1 skips either part. Mode 0 draws a plain cell, 1 the
// hovered one with a raised edge, 2 a newly selected one with a sunken edge, and 3 the selected
// one in a full repaint. A hovered cell that is also shownSelection_ gets a sunken edge with a
// raised one inside.
void CColorPalette::DrawCellChange(HDC dc, int oldIndex, int newIndex, int mode) {
  using pwscreen::GetSysColor;
  if (newIndex < -1 || oldIndex < -1 || oldIndex >= cellCount_ || newIndex >= cellCount_) return;
  const COLORREF menu = GetSysColor(COLOR_MENU), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                 dark = GetSysColor(COLOR_BTNSHADOW);
  HPALETTE oldPalette = 0;
  if (screenPalette_) {
    // TRUE realizes the palette as a background one, so the popup does not take over the system
    // colours.
    oldPalette = SelectPalette(dc, screenPalette_, TRUE);
    RealizePalette(dc);
  }
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HBRUSH hatch = hatch_ ? CreatePatternBrush(hatch_) : 0;
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  // The empty brush makes Rectangle draw just the outline and leave the inside alone.
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const COLORREF oldBk = GetBkColor(dc);
  auto frame = [&](const RECT& r) { Rectangle(dc, r.left, r.top, r.right, r.bottom); };
  auto fillHatch = [&](const RECT& r) {
    if (hatch) FillRect(dc, &r, hatch);
  };
  auto fillColour = [&](const RECT& r, int cell) { FillSolidRect(dc, r, AsPaletteRgb(GetCellColor(cell))); };
  // 1.
  if (oldIndex >= 0) {
    RECT r = cells_[size_t(oldIndex)].rect;
    // When the hover leaves the selected cell, that cell goes back to its hatched look, not to the
    // plain one. In mode 2 the selection itself moves away, so the old cell becomes plain.
    if (oldIndex != selection_ || mode == 2) {
      FillSolidRect(dc, r, menu);
      r = Deflated(r, 1);
      frame(r);
    } else {
      r = Deflated(r, 1);
      fillHatch(r);
      r = Deflated(r, 1);
      frame(r);
    }
    fillColour(Deflated(r, 1), oldIndex);
  }
  // 2.
  if (newIndex >= 0) {
    RECT r = cells_[size_t(newIndex)].rect;
    FillSolidRect(dc, r, menu);
    const bool onShown = newIndex == shownSelection_;
    if (mode == 1 && !onShown) {
      Draw3dRect(dc, r, light, dark);
    } else if (mode == 2) {
      Draw3dRect(dc, r, dark, light);
      r = Deflated(r, 1);
    } else if ((mode == 1 && onShown) || mode == 3) {
      Draw3dRect(dc, r, dark, light);
      r = Deflated(r, 1);
      // The hatch is added only when shownSelection_ names another cell.
      if (!onShown) {
        r = Deflated(r, 1);
        fillHatch(r);
      }
    }
    r = Deflated(r, 1);
    frame(r);
    if (mode == 1 && onShown) {
      r = Deflated(r, 1);
      Draw3dRect(dc, r, light, dark);
    }
    fillColour(Deflated(r, 1), newIndex);
  }
  // 3.
  SelectObject(dc, oldBrush);
  // GDI does not delete a pen that is still selected into a DC, so the old objects go back before
  // the DeleteObject calls.
  SelectObject(dc, oldPen);
  SetBkColor(dc, oldBk);
  if (screenPalette_) SelectPalette(dc, oldPalette, TRUE);
  DeleteObject(pen);
  if (hatch) DeleteObject(hatch);
}

void CColorPalette::InvalidateCell(int index) {
  if (!window_.Exists() || index < 0 || index >= cellCount_) return;
  const RECT r = cells_[size_t(index)].rect;
  pwmessages::InvalidateRect(m_hWnd, &r, true);
}

BOOL CColorPalette::OnEraseBkgnd(HDC dc) {
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  if (dc) FillSolidRect(dc, client, pwscreen::GetSysColor(COLOR_MENU));
  return TRUE;
}

void CColorPalette::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (dc) {
    for (int i = 0; i < cellCount_; ++i) DrawCellChange(dc, -1, i, i == selection_ ? 3 : 0);
    // The bracket and its label span the first six of the last eight cells: with 80 cells, from 72
    // to 77. The test keeps both indexes from going below 0.
    if (cellCount_ >= 8) {
      const RECT& l = cells_[size_t(cellCount_ - 8)].rect;
      const RECT& rr = cells_[size_t(cellCount_ - 3)].rect;
      const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
      MoveToEx(dc, l.left, l.bottom + 1, nullptr);
      LineTo(dc, l.left, l.bottom + 11);
      LineTo(dc, rr.right, l.bottom + 11);
      LineTo(dc, rr.right, l.bottom + 1);
      SelectObject(dc, oldPen);
      const HGDIOBJ oldFont = SelectObject(dc, font_);
      const COLORREF oldText = SetTextColor(dc, pwscreen::GetSysColor(COLOR_MENUTEXT));
      const int oldMode = SetBkMode(dc, TRANSPARENT);
      // Centre and bottom alignment make the point given to TextOutW the middle of the text's
      // lower edge, so the label stands between the arms of the bracket.
      const UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
      const std::u16string text = label_.toStdU16String();
      TextOutW(dc, (l.left + rr.right) / 2, l.bottom + 12, text.c_str(), int(text.size()));
      SetTextAlign(dc, oldAlign);
      SetBkMode(dc, oldMode);
      SetTextColor(dc, oldText);
      SelectObject(dc, oldFont);
    }
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

void CColorPalette::OnNcPaint() {
  window_.DefaultNcPaint();
  DrawPaletteCaption(window_, font_, title_, cells_.empty() ? 0 : int(cells_[0].rect.left));
}

LRESULT CColorPalette::NcHitTest(POINT screen) const {
  return PaletteHitTest(window_, screen, true);
}

void CColorPalette::OnLButtonDown(POINT pt) {
  // The capture delivers clicks on the caption as client messages as well, so they have to be told
  // apart here and passed on as the start of a drag.
  POINT screen = pt;
  pwmessages::ClientToScreen(m_hWnd, &screen);
  if (NcHitTest(screen) == kHtCaption) {
    OnNcLButtonDown(kHtCaption, screen);
    return;
  }
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  if (!PtIn(client, pt)) {
    EndLoop(-1);
    return;
  }
  pressedCell_ = HitTestCell(pt);
  if (pressedCell_ >= 0) SetSelection(pressedCell_);
}

void CColorPalette::OnNcLButtonDown(LRESULT hit, POINT screen) {
  if (hit != kHtCaption) return;
  dragging_ = TRUE;
  // Screen coordinates are kept because client ones would shift along with the moving window.
  dragPoint_ = screen;
}

void CColorPalette::OnMouseMove(POINT pt) {
  if (dragging_) {
    POINT screen = pt;
    pwmessages::ClientToScreen(m_hWnd, &screen);
    if (screen.x != dragPoint_.x || screen.y != dragPoint_.y) {
      // Each move shifts the window by the distance since the last one: from dragPoint_ (100, 50)
      // to (104, 47), it goes 4 right and 3 up.
      const RECT r = window_.ScreenWindowRect();
      const int dx = screen.x - dragPoint_.x, dy = screen.y - dragPoint_.y;
      window_.Move(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, false);
      window_.Show(kSwShowNa);
      dragPoint_ = screen;
    }
    return;
  }
  SetHover(HitTestCell(pt));
}

void CColorPalette::OnLButtonUp(POINT pt) {
  // The release that ends a drag chooses nothing and does not close the palette.
  if (dragging_) {
    dragging_ = FALSE;
    return;
  }
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  POINT screen = pt;
  pwmessages::ClientToScreen(m_hWnd, &screen);
  RECT ownerRect{};
  // A release over the owner neither chooses nor cancels, so the palette can be opened by a click
  // there and stay open.
  const bool onOwner = OwnerRect(owner_, &ownerRect) && PtIn(ownerRect, screen);
  if (!PtIn(client, pt) && !onOwner) {
    EndLoop(-1);
    return;
  }
  if (int cell = HitTestCell(pt); cell >= 0) {
    SetSelection(cell);
    // A whole click on a cell chooses it as well: a palette that stays open under a click is a
    // trap.
    const bool clicked = cell == pressedCell_;
    pressedCell_ = -1;
    // commitOnRelease_ starts TRUE, so one press, drag and release can choose a cell. Letting go
    // over a gap clears it; after that, pressing cell 5 and releasing on cell 6 selects 6 but
    // keeps the palette open, and a full click on 6 then closes it.
    if (commitOnRelease_ || clicked) EndLoop(selection_);
  } else if (!onOwner) {
    commitOnRelease_ = FALSE;
  }
}

void CColorPalette::OnRButtonDown(POINT pt) {
  if (menuBusy_) return;
  const int cell = HitTestCell(pt);
  // Cells before the first editable one have no menu, and neither does a miss, which is -1.
  if (cell < kFirstEditableCell) return;
  const auto toSystem = pwresources::LoadStringResource(kToSystemColorText);
  const auto toNamed = pwresources::LoadStringResource(kToNamedColorText);
  if (!toSystem || !toNamed) return;
  QMenu menu(window_.Client());
  QAction* system = menu.addAction(*toSystem);
  QAction* named = menu.addAction(*toNamed);
  // Set before the menu opens, so that the loop's turn callback leaves the mouse to the menu.
  menuCell_ = cell;
  POINT corner{cells_[size_t(cell)].rect.right, cells_[size_t(cell)].rect.top};
  pwmessages::ClientToScreen(m_hWnd, &corner);
  const HWND self = m_hWnd;
  QAction* chosen = menu.exec(QPoint(corner.x, corner.y));
  // The menu runs its own event loop, in which the window may have been destroyed, so the handle
  // is tested before posting to it.
  if (!pwmessages::IsWindow(self)) return;
  // The menu hands its command to the palette window, as the system's menu does.
  if (chosen == system) pwmessages::PostMessage(self, WM_COMMAND, ID_COLOR_TO_SYSTEM, 0);
  else if (chosen == named) pwmessages::PostMessage(self, WM_COMMAND, ID_COLOR_TO_NAMED, 0);
}

void CColorPalette::OnRButtonUp(POINT pt) {
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  if (PtIn(client, pt) || menuCell_ != -1) {
    // A right release over a gap ends the choose-on-release state, just as a left one does.
    if (!menuBusy_ && HitTestCell(pt) < 0) commitOnRelease_ = FALSE;
    return;
  }
  EndLoop(-1);
}

// Movement keys change only hover_. Space selects the hovered cell and keeps the palette open;
// Return selects it and closes.
void CColorPalette::OnKeyDown(UINT key) {
  const int n = cellCount_;
  if (n <= 0) {
    if (key == UINT(VK_ESCAPE) || key == UINT(VK_CANCEL)) EndLoop(-1);
    return;
  }
  const int cur = hover_ >= 0 ? hover_ : 0;
  // At least one column, because the arrow keys take remainders by it.
  const int first = firstRowCount_, cols = std::max(columns_, 1);
  const bool shift = (pwinput::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  auto prev = [&] { return cur == 0 ? n - 1 : cur - 1; };
  auto next = [&] { return cur >= n - 1 ? 0 : cur + 1; };
  switch (key) {
    case VK_ESCAPE:
    case VK_CANCEL: EndLoop(-1); return;
    case VK_RETURN:
    case kVkSelect:
      SetSelection(cur);
      EndLoop(selection_);
      return;
    case VK_SPACE: SetSelection(cur); return;
    case VK_TAB: SetHover(shift ? prev() : next()); return;
    case VK_NEXT: SetHover(next()); return;
    case VK_PRIOR: SetHover(prev()); return;
    case VK_HOME: SetHover(0); return;
    case VK_END: SetHover(n - 1); return;
    case VK_LEFT:
      if (cur < first) SetHover(prev());
      else if ((cur - first) % cols != 0) SetHover(cur - 1);
      return;
    case VK_RIGHT:
      if (cur < first) SetHover(cur + 1);
      else if ((cur - first + 1) % cols != 0) SetHover(cur + 1);
      return;
    case VK_UP:
      // From the first row Up wraps to the last cell, and from the top grid row it goes to cell 0.
      // Below that it moves one row: with 8 columns, 12 becomes 4.
      if (cur < first) SetHover(n - 1);
      else if (first != 0 && cur < first + cols) SetHover(0);
      else if (cur >= cols) SetHover(cur - cols);
      return;
    case VK_DOWN:
      if (cur < first) SetHover(first);
      else if (cur + cols < n) SetHover(cur + cols);
      return;
    default: return;
  }
}

// Lets the dialog edit the clicked cell and the 16 editable cells together. Each changed colour is
// sent to the main frame and also written to the private copy, which is what the palette paints.
void CColorPalette::OnChangeToSystemColor() {
  const int cell = menuCell_;
  if (!menuBusy_ && cell >= 0 && cell < cellCount_) {
    ColorDialogRequest request;
    request.color = GetCellColor(cell) & 0xFFFFFF;
    request.flags = kCcFullOpenShowHelpAnyColor;
    request.parent = owner_ ? owner_->m_hWnd : 0;
    for (int i = 0; i < kCustomCells; ++i) request.customColors[i] = GetCellColor(kFirstEditableCell + i) & 0xFFFFFF;
    // While this is set, the loop does not take the capture from the dialog, and new right clicks
    // are ignored.
    menuBusy_ = TRUE;
    const int answer = RunSystemColorDialog(&request);
    const HWND main = pwmessages::MainFrameWindow();
    if (answer == IDOK) {
      // The dialog knows plain colours; the set holds palette-relative ones.
      for (int i = 0; i < kCustomCells; ++i) {
        const int index = kFirstEditableCell + i;
        if (index >= cellCount_) break;
        if ((request.customColors[i] & 0xFFFFFF) == (GetCellColor(index) & 0xFFFFFF)) continue;
        const COLORREF value = AsPaletteRgb(request.customColors[i]);
        pwmessages::SendMessage(main, WM_SET_SCHEME_COLOR, WPARAM(index), LPARAM(value));
        colors_[size_t(cells_[size_t(index)].color)] = value;
        InvalidateCell(index);
      }
      // The chosen colour is applied after the custom slots, so it wins if both changed the
      // clicked cell.
      if ((request.color & 0xFFFFFF) != (GetCellColor(cell) & 0xFFFFFF)) {
        const COLORREF value = AsPaletteRgb(request.color);
        pwmessages::SendMessage(main, WM_SET_SCHEME_COLOR, WPARAM(cell), LPARAM(value));
        colors_[size_t(cells_[size_t(cell)].color)] = value;
        InvalidateCell(cell);
      }
    }
    menuBusy_ = FALSE;
    if (owner_ && pwmessages::IsWindow(owner_->m_hWnd)) {
      if (auto* framed = FramedWindow::OfWindow(owner_->m_hWnd))
        framed->Redraw(kFullRedraw);
      else
        pwmessages::InvalidateRect(owner_->m_hWnd, nullptr, true);
      if (QWidget* w = pwmessages::WindowWidget(owner_->m_hWnd)) w->setFocus(Qt::OtherFocusReason);
    }
  }
  // Clearing this lets the loop take the capture back.
  menuCell_ = -1;
}

void CColorPalette::OnChangeToNamedColor() {
  const int cell = menuCell_;
  if (menuBusy_ || cell < 0 || cell >= cellCount_) return;
  menuBusy_ = TRUE;
  // The main frame gets the address of the palette's own entry and can write the new colour there.
  // The address holds only as long as colors_ is not resized during the call.
  COLORREF* colour = &colors_[size_t(cells_[size_t(cell)].color)];
  const LRESULT changed =
      pwmessages::SendMessage(pwmessages::MainFrameWindow(), WM_PICK_NAMED_COLOR, WPARAM(cell), reinterpret_cast<LPARAM>(colour));
  menuBusy_ = FALSE;
  if (changed) InvalidateCell(cell);
}

void CColorPalette::OnActivate() {
  auto* app = dynamic_cast<CPWApp*>(AfxGetApp());
  // Activation stays where it is when the application runs embedded or automated; otherwise it
  // goes back to the main window.
  if (app && (app->m_bEmbedded || app->m_bRunAutomated)) return;
  if (QWidget* main = pwmessages::WindowWidget(pwmessages::MainFrameWindow())) main->window()->activateWindow();
}

QString CColorPalette::TipAtCursor() const {
  if (!window_.Exists()) return QString();
  NMTTDISPINFOW disp{};
  // The request imitates a tooltip control's: OnToolTipText accepts it only with TTF_IDISHWND set
  // and this window's handle as the id.
  disp.hdr.hwndFrom = m_hWnd;
  disp.hdr.idFrom = uintptr_t(m_hWnd);
  disp.hdr.code = TTN_NEEDTEXTW;
  disp.uFlags = TTF_IDISHWND;
  if (!pwmessages::SendMessage(m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&disp)) || !disp.lpszText)
    return QString();
  return QString::fromUtf16(disp.lpszText);
}

// Writes the colour's numbers into the tip, giving for instance "RGB: (24, 24, 168)" with the
// fallback text, then lets the main frame change it through the pointer. Returns 0 when the cursor
// is on no cell. The text lasts until the next tip.
LRESULT CColorPalette::OnToolTipText(NMHDR* header) {
  auto* disp = reinterpret_cast<NMTTDISPINFOW*>(header);
  if (!(disp->uFlags & TTF_IDISHWND) || header->idFrom != uintptr_t(m_hWnd)) return 0;
  static std::u16string text;  // the tooltip reads it after the notification
  POINT cursor = pwinput::GetCursorPos();
  pwmessages::ScreenToClient(m_hWnd, &cursor);
  const int cell = HitTestCell(cursor);
  if (cell < 0) return 0;
  const COLORREF c = GetCellColor(cell);
  QString tip = pwresources::LoadStringResource(kRgbTip).value_or(QStringLiteral("RGB: (%d, %d, %d)"));
  tip = QString::asprintf(tip.toUtf8().constData(), int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)));
  const HWND main = pwmessages::MainFrameWindow();
  if (pwmessages::IsWindow(main)) pwmessages::SendMessage(main, WM_GET_COLOR_TIP, WPARAM(cell), reinterpret_cast<LPARAM>(&tip));
  text = tip.toStdU16String();
  disp->hinst = 0;
  disp->lpszText = text.c_str();
  return 1;
}

LRESULT CColorPalette::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // The window can be destroyed by others than DestroyWindow, so the capture is released here
      // as well.
      if (GetCapture() == m_hWnd) ReleaseCapture();
      return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(PointOf(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(PointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(PointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(PointOf(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(PointOf(lParam)); return 0;
    // The second press of a double click is swallowed, so it does not count as a new press on a
    // cell.
    case WM_LBUTTONDBLCLK: return 0;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(LRESULT(wParam), PointOf(lParam)); return 0;
    case WM_NCPAINT: OnNcPaint(); return 0;
    case kWmNcHitTest: return NcHitTest(PointOf(lParam));
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(HDC(wParam));
    // Clicking a cell must not take activation away from the window the user works in.
    case kWmMouseActivate: return kMaNoActivate;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) OnActivate();
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
    case WM_SETFOCUS: OnActivate(); return 0;
    case WM_KEYDOWN: OnKeyDown(UINT(wParam)); return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == ID_COLOR_TO_SYSTEM) OnChangeToSystemColor();
      else if (LOWORD(wParam) == ID_COLOR_TO_NAMED) OnChangeToNamedColor();
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->code == TTN_NEEDTEXTW) return OnToolTipText(header);
      return 0;
    }
    default: return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}
