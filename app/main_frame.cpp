#include "app/main_frame.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QMargins>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame_services_seam.h"
#include "app/program_look.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "core/image_list_loading.h"
#include "core/intl_data_mgr.h"
#include "core/pwmessages.h"
#include "document/dock_state.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "grid/data_wind.h"
#include "objects/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/menu_shortcuts.h"
#include "platform/mfc/sizing_control_bar.h"
#include "platform/mfc/status_bar.h"
#include "platform/mfc/tool_bar.h"
#include "platform/profile/profile.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/string_table.h"
#include "platform/resources/toolbar_resource.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/metrics.h"
#include "ui/controls/mdi_client.h"
#include "ui/controls/menu_bar.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/navigator_bar.h"
#include "ui/library/lib_mgr_bar.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

namespace {

constexpr char kSettingsSection[] = "Settings";
constexpr char kPlacementEntry[] = "PWMainWnd";
constexpr char kNavigatorProfile[] = "DocNavigatorBar";
constexpr char kLibraryProfile[] = "LibraryMgrBar";
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 720;

// Bars, their ids and resources.
constexpr int kStandardSlot = 0;
constexpr int kChartSlot = 1;
constexpr UINT kStandardBitmap = 2891;
constexpr UINT kChartBitmap = 2911;
constexpr UINT kChartDropDownButton = 32837;
constexpr UINT kChartDropDownMenu = 327;
constexpr UINT kDefaultMenu = 34;
constexpr UINT kMenuImageBars[] = {37, 45, 42, 48, 89};
constexpr int kDisplayChangeImageWidth = 16;

constexpr DWORD kStatusBarStyle = 0x50008200;
constexpr DWORD kTextBarStyle = 0x50002808;
constexpr DWORD kTextBarExtraStyle = 0x400034;
constexpr DWORD kPaletteCtrlStyle = 0x8800;
constexpr DWORD kPaletteBarStyle = 0x4040283A;
constexpr DWORD kSizingBarStyle = 0x50002800;
constexpr DWORD kSizingBarExtraStyle = 0x34;
constexpr DWORD kMenuBarStyle = 0x50002808;

// Strings.
constexpr int kStringStandardBar = 4458;
constexpr int kStringChartBar = 4459;
constexpr int kStringFontBar = 4460;
constexpr int kStringTextBoxBar = 4461;
constexpr int kStringFirstUnit = 3633;
constexpr int kStringNoPrinter = 3489;
constexpr UINT kStringLoadingFonts = 948;
constexpr UINT kStringIdlePrompt = 57345;
constexpr UINT kLastIdlePromptId = 256;

// The preferences' two-digit-year rule: a flag byte and the cutoff year less 1900.
constexpr int kPrefsCenturyFlag = 261;
constexpr int kPrefsCenturyCutoff = 262;

// Paper and margins without a default printer, thousandths of an inch.
constexpr RECT kFallbackPaper{0, 0, 8000, 10000};
constexpr RECT kFallbackMargins{250, 250, 250, 250};

// Commands of the frame whose handling comes later.
constexpr UINT kLaterCommands[] = {0};
// Font bar items and the text bar's item each is: the frame only asks the bar for their state.
struct FontBarItem {
  UINT id;
  int item;
};
constexpr FontBarItem kFontBarItems[] = {{32899, 3}, {32901, 0}, {32902, 4}, {32903, 5}, {32904, 6},
                                         {32905, 7}, {32906, 8}, {32907, 2}, {32824, 1}};
// The text commands given to the text target's canvas.
constexpr UINT kTextCommandIds[] = {32908, 32909, 32910, 32911, 32913, 33082, 33083};
constexpr UINT kCmdPreferences = 32918, kCmdHomePage = 33027, kCmdSupportPage = 33078, kCmdChartGuide = 34800,
               kCmdReleaseNotes = 34804, kCmdTutorial = 33025, kCmdCheckUpdates = 33080, kCmdLayoutWindow = 33050,
               kCmdNewLibrary = 32931, kCmdOpenLibrary = 32837, kCmdHelpFinder = 57667, kCmdContextHelp = 57669,
               kCmdDefaultHelp = 57671;

CMainFrame* gMainFrame = nullptr;
int gDialogBaseUnitY = 0;  // 0: the system font's
bool gNoPrinterWarned = false;

QString LoadText(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString LoadTextOr(int id, const char* fallback) {
  const auto text = pwresources::LoadStringResource(id);
  return text ? *text : QString::fromLatin1(fallback);
}

// Every descendant window of hwnd, deepest last.
void SendToDescendants(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* widget = pwmessages::WindowWidget(hwnd);
  if (!widget) return;
  std::vector<HWND> windows;
  for (QWidget* child : widget->findChildren<QWidget*>())
    if (const HWND h = pwmessages::WindowOfWidget(child); h && h != hwnd) windows.push_back(h);
  for (HWND h : windows)
    if (pwmessages::IsWindow(h)) pwmessages::SendMessage(h, message, wParam, lParam);
}

// The border and title bar the window system draws round a top-level window; none while it
// is not shown, or without a window manager.
QMargins FrameMarginsOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

QSize FrameSize(const QWidget* window) {
  const QMargins m = FrameMarginsOf(window);
  return QSize(m.left() + m.right(), m.top() + m.bottom());
}

// An outer rectangle of that size centred on the primary screen's free area, cut to fit it.
QRect CentredOnScreen(QSize outer) {
  QRect area(0, 0, pwscreen::GetSystemMetrics(SM_CXSCREEN), pwscreen::GetSystemMetrics(SM_CYSCREEN));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  outer = outer.boundedTo(area.size());
  return QRect(area.x() + (area.width() - outer.width()) / 2,
               area.y() + (area.height() - outer.height()) / 2, outer.width(), outer.height());
}

// A placement kept on a larger screen comes back whole on this one: a window larger than the
// free area is cut to it, and one whose title lies above it or that lies more than a quarter
// beyond it is moved in. A window the person pushed a little past an edge stays there.
QRect FittedOnScreen(QRect outer) {
  QRect area(0, 0, pwscreen::GetSystemMetrics(SM_CXSCREEN), pwscreen::GetSystemMetrics(SM_CYSCREEN));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  if (area.isEmpty() || outer.isEmpty()) return outer;
  const bool tooLarge = outer.width() > area.width() || outer.height() > area.height();
  const int beyondX = std::max(area.left() - outer.left(), outer.right() - area.right());
  const int beyondY = outer.bottom() - area.bottom();
  const bool mostlyBeyond = beyondX * 4 > outer.width() || beyondY * 4 > outer.height();
  if (!tooLarge && !mostlyBeyond && outer.top() >= area.top()) return outer;
  outer.setSize(outer.size().boundedTo(area.size()));
  if (outer.right() > area.right()) outer.moveRight(area.right());
  if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom());
  if (outer.left() < area.left()) outer.moveLeft(area.left());
  if (outer.top() < area.top()) outer.moveTop(area.top());
  return outer;
}

// Sets a top-level window's outer rectangle: its position is its frame's, and its client is
// the rectangle less the border it has now.
void ApplyOuterRect(QWidget* window, const QRect& outer) {
  const QMargins m = FrameMarginsOf(window);
  window->move(outer.topLeft());
  window->resize(outer.width() - m.left() - m.right(), outer.height() - m.top() - m.bottom());
}

// The border is known only once the window manager has framed the shown window: the client is
// sized again then. A window shown maximised gets its normal rectangle when first restored.
class OuterRectKeeper : public QObject {
 public:
  OuterRectKeeper(QWidget* window, const QRect& outer) : QObject(window), window_(window), outer_(outer) {
    setObjectName(QStringLiteral("pwOuterRectKeeper"));
    window->installEventFilter(this);
  }
  const QRect& Outer() const { return outer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    const QEvent::Type type = event->type();
    // Not the state change itself: the border it reports then may still be the maximised one.
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
    if (!window_->isVisible() || (window_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized |
                                                            Qt::WindowFullScreen)))
      return false;
    if (FrameMarginsOf(window_).isNull()) return false;
    // After the event that told of the border has been delivered.
    QTimer::singleShot(0, window_, [window = window_, outer = outer_] {
      if (window->frameGeometry() != outer) ApplyOuterRect(window, outer);
    });
    window_->removeEventFilter(this);
    deleteLater();
    return false;
  }

 private:
  QWidget* window_;
  QRect outer_;
};

// The keeper of a window whose asked rectangle is not yet kept (never shown normal since).
OuterRectKeeper* PendingOuterRect(const QWidget* window) {
  return static_cast<OuterRectKeeper*>(
      window->findChild<QObject*>(QStringLiteral("pwOuterRectKeeper"), Qt::FindDirectChildrenOnly));
}

void PlaceOuterRect(QWidget* window, const QRect& outer) {
  delete PendingOuterRect(window);
  ApplyOuterRect(window, outer);
  auto* keeper = new OuterRectKeeper(window, outer);
  // Without a window manager the border never comes; a maximised window waits for its restore.
  QTimer::singleShot(5000, keeper, [keeper, window] {
    if (!(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) keeper->deleteLater();
  });
}

}  // namespace

// --- Placement text ---

std::optional<MainWindowPlacement> ParseMainWindowPlacement(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 10) return std::nullopt;
  int v[10];
  for (int i = 0; i < 10; ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  MainWindowPlacement p;
  p.showCmd = v[0];
  p.flags = v[1];
  p.minPosition = POINT{v[2], v[3]};
  p.maxPosition = POINT{v[4], v[5]};
  p.normal = RECT{v[6], v[8], v[7], v[9]};
  return p;
}

QString FormatMainWindowPlacement(const MainWindowPlacement& p) {
  return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
      .arg(p.showCmd)
      .arg(p.flags)
      .arg(p.minPosition.x)
      .arg(p.minPosition.y)
      .arg(p.maxPosition.x)
      .arg(p.maxPosition.y)
      .arg(p.normal.left)
      .arg(p.normal.right)
      .arg(p.normal.top)
      .arg(p.normal.bottom);
}

bool PlacementMeetsPrimaryScreen(const RECT& r) {
  // The real screen where there is one: the virtual screen's fixed size may be smaller.
  int cx = pwscreen::GetSystemMetrics(SM_CXSCREEN);
  int cy = pwscreen::GetSystemMetrics(SM_CYSCREEN);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    cx = screen->geometry().width();
    cy = screen->geometry().height();
  }
  return r.left < cx && r.right > 0 && r.top < cy && r.bottom > 0 && r.left < r.right &&
         r.top < r.bottom;
}

int DialogBaseUnitY() {
  if (gDialogBaseUnitY > 0) return gDialogBaseUnitY;
  return QFontMetrics(QApplication::font()).height();
}

void SetDialogBaseUnitY(int units) { gDialogBaseUnitY = units; }

void ResetNoPrinterWarning() { gNoPrinterWarned = false; }

CMainFrame* GetMainFrameWindow() { return gMainFrame; }

// --- Construction ---

CMainFrame::CMainFrame() : mdiClient_(std::make_unique<CPWMDIClient>()),
                           statusBar_(std::make_unique<CStatusBar>()),
                           menuBar_(std::make_unique<CPWMenuBar>()) {
  if (!gMainFrame) gMainFrame = this;
}

CMainFrame::~CMainFrame() {
  if (m_hWnd && pwmessages::IsWindow(m_hWnd)) DestroyWindow();
  DeletePendingChildFrames();
  delete navigatorBar_;
  navigatorBar_ = nullptr;
  delete libraryMgrBar_;
  libraryMgrBar_ = nullptr;
  delete paletteBar_;
  delete textBar_;
  delete textEditBar_;
  delete undoManager_;
  if (pwmessages::MainFrameWindow() == m_hWnd) pwmessages::SetMainFrameWindow(0);
  if (gMainFrame == this) gMainFrame = nullptr;
}

BOOL CMainFrame::LoadFrame() {
  RECT place{0, 0, kDefaultWidth, kDefaultHeight};
  if (!CreateFrameWindow(QStringLiteral("Plotwell 7"), WS_OVERLAPPEDWINDOW, &place)) return FALSE;
  if (QMainWindow* window = GetMainWindow()) {
    window->resize(kDefaultWidth, kDefaultHeight);
    // A change of the screen's size reaches the frame as the display change.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const HWND hwnd = m_hWnd;
      QObject::connect(screen, &QScreen::geometryChanged, window, [hwnd, screen](const QRect& r) {
        pwmessages::SendMessage(hwnd, WM_DISPLAYCHANGE, WPARAM(screen->depth()),
                                MAKELONG(WORD(r.width()), WORD(r.height())));
      });
    }
  }
  pwmessages::SetMainFrameWindow(m_hWnd);
  return TRUE;
}

QMainWindow* CMainFrame::Window() const { return GetMainWindow(); }

// --- Creation ---

// Window class: the window system gives the frame its own class; the program's icon stands for
// the group icon resource.
int CMainFrame::OnCreate() {
  // 2. The MDI client is subclassed.
  mdiClient_->SubclassWindow(this);

  // 3. The status bar with its panes.
  static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CHARTTYPE, ID_INDICATOR_UNITS,
                                     ID_INDICATOR_CHARTSIZE, ID_INDICATOR_SPARE};
  if (!statusBar_->Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
      !statusBar_->SetIndicators(kIndicators, int(std::size(kIndicators))))
    return -1;
  // The panes stay blank until a chart or a unit is shown in them; each is as wide as the name
  // of what it will show.
  const QString widths[] = {QString(), QStringLiteral("グラフの種類"), QStringLiteral("単位"),
                            QStringLiteral("グラフのサイズ"), QString(17, u' ')};
  for (int i = 1; i < int(std::size(widths)); ++i) {
    UINT id = 0, style = 0;
    int width = 0;
    statusBar_->GetPaneInfo(i, id, style, width);
    statusBar_->SetPaneText(i, i == 4 ? widths[i] : QString());
    statusBar_->SetPaneInfo(i, id, style, statusBar_->GetTextWidth(widths[i]));
  }

  // 4. Bars dock on every side.
  EnableDocking(CBRS_ALIGN_ANY);

  // 5. The default menu.
  SetMenuBarMenu(0, nullptr);

  // 6. The bars, unless the program runs in another's document.
  const CPWApp* app = GetPWApp();
  const bool embedded = app && app->IsRunEmbedded();
  if (!embedded) CreateBars();

  // 7. The caption painter served one old system only: the window system draws the caption.

  // 8. The menu items show the images of these tool bars.
  for (UINT bar : kMenuImageBars) LoadMenuImages(bar);
  InstallDropAndTipFilters();

  // 9. The two-digit-year rule.
  Handle prefs = GetPrefsHandle();
  if (!prefs || !*prefs) return 0;
  if (pwml_GetHandleSize(prefs) > kPrefsCenturyCutoff + 1 && (*prefs)[kPrefsCenturyFlag] != 0) {
    const int16_t cutoff = pwbytes::GetI16LE(*prefs + kPrefsCenturyCutoff);
    if (InternationalDataMgr* intl = GetIntlDataMgr()) intl->SetCenturyCutoff(cutoff);
  }

  // 10. The layout window with the blank layout document, and the layout document.
  EnsureLayoutWindow();
  layoutDoc_ = GetLayoutDocument();

  // 11. The undo manager; creation succeeds without it.
  try {
    undoManager_ = new CPWWinUndoMgr;
  } catch (const CException& e) {
    pwui::MessageBox(m_hWnd, LoadText(3498), QString(), MB_OK | MB_ICONERROR);
    undoManager_ = nullptr;
  } catch (...) {
    undoManager_ = nullptr;
  }
  return 0;
}

BOOL CMainFrame::CreateBars() {
  CPWApp* app = GetPWApp();
  const bool embedded = app && app->IsRunEmbedded();
  // 1.
  if (app) {
    app->DestroyFrameToolBar(kStandardSlot);
    app->DestroyFrameToolBar(kChartSlot);
  }
  DestroyPaletteBar();
  DestroyTextBars();

  // 2. The standard tool bar; without its bitmap the bars stop here.
  CFlatToolBar* standard = app ? app->CreateFrameToolBar(this, kStandardSlot, nullptr) : nullptr;
  if (!standard || !standard->ReplaceBitmap(kStandardBitmap)) return FALSE;
  standard->SetWindowText(LoadTextOr(kStringStandardBar, "Standard"));
  app->DockFrameToolBar(standard, this, nullptr, nullptr);
  ShowControlBar(standard, TRUE, TRUE);

  // 3. The chart tool bar, beside it.
  CFlatToolBar* chart = app->CreateFrameToolBar(this, kChartSlot, nullptr);
  if (!chart || !chart->ReplaceBitmap(kChartBitmap)) return FALSE;
  chart->SetWindowText(LoadTextOr(kStringChartBar, "Charting"));
  chart->AddDropDownButton(kChartDropDownButton, kChartDropDownMenu, TRUE);
  PrepareLibraryDropDown(chart->GetDropDownMenu(kChartDropDownButton), this);
  app->DockFrameToolBar(chart, this, nullptr, standard);
  ShowControlBar(chart, TRUE, TRUE);

  // 4. The font bar, a row below the standard bar.
  CTextBar* font = GetTextBar();
  if (!font->Create(this, kTextBarStyle, kFontBarId) || !font->LoadToolBar(kFontBarId)) return FALSE;
  font->SetBarStyle(font->GetBarStyle() | kTextBarExtraStyle);
  font->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  {
    RECT first{};
    font->GetItemRect(0, &first);
    int h = first.bottom - first.top;
    if (font->GetBarStyle() & CBRS_BORDER_TOP) h += 2;
    if (font->GetBarStyle() & CBRS_BORDER_BOTTOM) h += 2;
    font->SetHeight(h + 2);
  }
  font->LayoutCombos();
  font->SetWindowText(LoadTextOr(kStringFontBar, "Text"));
  ShowControlBar(font, TRUE, TRUE);
  RecalcLayout();
  RECT below{};
  standard->GetWindowRect(&below);
  const int rowHeight = below.bottom - below.top;
  below.top += rowHeight;
  below.bottom += rowHeight;
  DockControlBar(font, AFX_IDW_DOCKBAR_TOP, &below);

  // 5. The text-box bar, floating and hidden.
  CTextEditBar* textBox = GetTextEditBar();
  if (!textBox->Create(this, kTextBarStyle, kTextBoxBarId) || !textBox->LoadToolBar(kTextBoxBarId))
    return FALSE;
  textBox->SetBarStyle(textBox->GetBarStyle() | kTextBarExtraStyle);
  textBox->EnableDocking(CBRS_ALIGN_ANY);
  {
    RECT first{};
    textBox->GetItemRect(0, &first);
    int h = first.bottom - first.top;
    if (textBox->GetBarStyle() & CBRS_BORDER_TOP) h += 2;
    if (textBox->GetBarStyle() & CBRS_BORDER_BOTTOM) h += 2;
    textBox->SetHeight(h + 2);
  }
  ShowControlBar(textBox, FALSE, TRUE);
  textBox->SetWindowText(LoadTextOr(kStringTextBoxBar, "Text Box"));
  {
    RECT frame{};
    GetWindowRect(&frame);
    FloatControlBar(textBox, POINT{frame.left + 30, frame.top + 40}, CBRS_ALIGN_TOP);
  }

  // 6. The palette bar at the right.
  CPaletteBar* palette = GetPaletteBar();
  if (!palette->CreateEx(this, kPaletteCtrlStyle, kPaletteBarStyle, RECT{}, kPaletteBarId) ||
      !palette->LoadToolBar(kPaletteBarId))
    return FALSE;
  palette->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  DockControlBar(palette, AFX_IDW_DOCKBAR_RIGHT);
  palette->SetupForeBackCtrl();
  palette->SetColumns(pwprofile::GetProfileInt("General", "Columns", 2));
  palette->SetCurrentTool(1);
  ShowControlBar(palette, TRUE, TRUE);

  // 7. The navigator at the left.
  if (!embedded) {
    try {
      if (!navigatorBar_) navigatorBar_ = new PWNavigatorBar(this);
      if (!navigatorBar_->IsWindow() &&
          !navigatorBar_->Create(QString(), this, QSize(200, 200), TRUE, kNavigatorBarId,
                                 kSizingBarStyle))
        return FALSE;
    } catch (const CException&) {
      pwui::MessageBox(m_hWnd, LoadText(3498), QString(), MB_OK | MB_ICONERROR);
      delete navigatorBar_;
      navigatorBar_ = nullptr;
      return FALSE;
    }
    navigatorBar_->SetBarStyle(navigatorBar_->GetBarStyle() | kSizingBarExtraStyle);
    navigatorBar_->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    navigatorBar_->LoadState(QString::fromLatin1(kNavigatorProfile));
    DockControlBar(navigatorBar_, AFX_IDW_DOCKBAR_LEFT);
    if (navigatorBar_->IsCollapsed()) navigatorBar_->Collapse(TRUE);
  }

  // 8. The library manager, floating and hidden.
  LibMgrBar* library = GetLibraryMgrBar();
  try {
    if (!library->IsWindow() &&
        !library->Create(QString(), this, QSize(200, 400), TRUE, kLibraryMgrBarId, kSizingBarStyle))
      return FALSE;
  } catch (const CException&) {
    pwui::MessageBox(m_hWnd, LoadText(3498), QString(), MB_OK | MB_ICONERROR);
    delete libraryMgrBar_;
    libraryMgrBar_ = nullptr;
    return FALSE;
  }
  library->SetBarStyle(library->GetBarStyle() | kSizingBarExtraStyle);
  library->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  ShowControlBar(library, FALSE, FALSE);
  {
    RECT frame{};
    GetWindowRect(&frame);
    FloatControlBar(library, POINT{frame.right - 80, frame.top + 40}, CBRS_ALIGN_RIGHT);
  }
  ShowControlBar(library, FALSE, FALSE);
  library->LoadState(QString::fromLatin1(kLibraryProfile));
  if (library->IsCollapsed()) library->Collapse(TRUE);

  // 9.
  return TRUE;
}

// --- The bars ---

CPaletteBar* CMainFrame::GetPaletteBar() {
  if (!paletteBar_) paletteBar_ = new CPaletteBar;
  return paletteBar_;
}

CTextBar* CMainFrame::GetTextBar() {
  if (!textBar_) {
    textBar_ = new CTextBar;
    // The text target's view answers for the font bar's items.
    textBar_->SetTargetLookup([this]() -> HWND {
      CFrameWnd* target = GetTextTarget();
      if (!target) return 0;
      CView* view = target->GetActiveView();
      return view && view->m_hWnd ? view->m_hWnd : target->m_hWnd;
    });
    // The chosen face or size goes to the text target's frame.
    textBar_->SetFormatTargetLookup([this]() -> HWND {
      CFrameWnd* target = GetTextTarget();
      return target ? target->m_hWnd : 0;
    });
    textBar_->SetDataTargetQuery([this] { return IsTextTargetDataWindow() != FALSE; });
  }
  return textBar_;
}

CTextEditBar* CMainFrame::GetTextEditBar() {
  if (!textEditBar_) {
    textEditBar_ = new CTextEditBar;
    // Embedded, the numbering goes to the main window; else to the text target.
    textEditBar_->SetFormatTargetLookup([this]() -> HWND {
      CPWApp* app = GetPWApp();
      if (app && app->IsRunEmbedded()) return m_hWnd;
      CFrameWnd* target = GetTextTarget();
      return target ? target->m_hWnd : 0;
    });
  }
  return textEditBar_;
}

LibMgrBar* CMainFrame::GetLibraryMgrBar() {
  if (!libraryMgrBar_) libraryMgrBar_ = new LibMgrBar(this);
  return libraryMgrBar_;
}

namespace {
// Hides a bar through its dock site, destroys its window and deletes it; failures are swallowed.
template <class Bar>
void DestroyBar(Bar*& bar) {
  if (!bar) return;
  try {
    if (bar->IsWindow()) {
      if (bar->m_pDockSite) bar->m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
      bar->DestroyWindow();
    }
    delete bar;
  } catch (...) {
  }
  bar = nullptr;
}
}  // namespace

void CMainFrame::DestroyPaletteBar() { DestroyBar(paletteBar_); }

void CMainFrame::DestroyTextBars() {
  DestroyBar(textBar_);
  DestroyBar(textEditBar_);
}

void CMainFrame::DestroyLibraryMgrBar() { DestroyBar(libraryMgrBar_); }

void CMainFrame::ShowTextEditBar(BOOL show) {
  if (!textEditBar_ || !textEditBar_->IsWindow()) return;
  // The bar was floated beside the frame as the frame was made, before the frame had its place
  // on the screen; its first showing puts it beside the frame where it now stands.
  if (show && !textEditBarPlaced_ && (textEditBar_->GetBarStyle() & CBRS_FLOATING)) {
    RECT frame{};
    GetWindowRect(&frame);
    FloatControlBar(textEditBar_, POINT{frame.left + 30, frame.top + 40}, CBRS_ALIGN_TOP);
  }
  if (show) textEditBarPlaced_ = true;
  ShowControlBar(textEditBar_, show, FALSE);
}

BOOL CMainFrame::IsNavigatorBarVisible() const {
  return navigatorBar_ && navigatorBar_->IsWindow() && navigatorBar_->IsWindowVisible();
}

void CMainFrame::ToggleNavigatorBar() {
  const CPWApp* app = GetPWApp();
  if ((app && app->IsRunEmbedded()) || !navigatorBar_ || !navigatorBar_->IsWindow()) return;
  ShowControlBar(navigatorBar_, !navigatorBar_->IsWindowVisible(), TRUE);
}

CFrameWnd* CMainFrame::GetTextTarget() {
  if (textTarget_ && !textTarget_->IsWindow()) textTarget_ = nullptr;
  return textTarget_;
}

CFrameWnd* CMainFrame::SetTextTarget(CFrameWnd* target) {
  CFrameWnd* previous = textTarget_;
  textTarget_ = target;
  textTargetIsDataWindow_ = FALSE;
  dataTarget_ = nullptr;
  return previous;
}

void CMainFrame::SetTextTargetDataWindow(CWnd* dataWindow) {
  textTarget_ = nullptr;
  dataTarget_ = dataWindow;
  textTargetIsDataWindow_ = dataWindow != nullptr;
}

CWnd* CMainFrame::GetTextTargetDataWindow() const {
  // A data window whose window went is no target.
  return dataTarget_ && dataTarget_->m_hWnd && pwmessages::IsWindow(dataTarget_->m_hWnd) ? dataTarget_ : nullptr;
}

BOOL CMainFrame::IsTextTargetDataWindow() const {
  return textTargetIsDataWindow_ && GetTextTargetDataWindow() != nullptr;
}

void CMainFrame::ActivateFrame(int command) {
  QMainWindow* window = GetMainWindow();
  if (!window) return;
  if (command == SW_SHOWNA) {
    if (!window->isVisible()) {
      window->setAttribute(Qt::WA_ShowWithoutActivating, true);
      window->show();
      window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    return;
  }
  ShowWindow(command);
  window->raise();
  window->activateWindow();
}

void CMainFrame::UpdatePaletteBarControls() {
  if (paletteBar_ && paletteBar_->IsWindow() && paletteBar_->GetWidget())
    pwmfc::UpdateBarCommands(paletteBar_->GetWidget(), this);
}

// --- The menu bar ---

BOOL CMainFrame::SetMenuBarMenu(HMENU menu, HMENU* replaced) {
  // 1.
  const HMENU current = GetMenuHandle();
  if (menu && current && current != menu) {
    if (CMenu* old = CMenu::FromHandle(current)) old->DestroyMenu();
    SetMenuHandle(0);
  }
  // 2.
  if (!menu) {
    if (!defaultMenu_ || !CMenu::MenuOfHandle(defaultMenu_)) {
      CMenu loaded;
      if (loaded.LoadMenu(kDefaultMenu)) defaultMenu_ = loaded.Detach();
    }
    menu = defaultMenu_;
    m_hMenuDefault = defaultMenu_;
    SetMenuHandle(menu);
  } else {
    SetMenuHandle(menu);
  }
  // 3.
  if (!menuBar_->IsWindow()) menuBar_->Create(this, kMenuBarStyle, kMenuBarId);
  // 4.
  const HMENU before = menuBar_->LoadMenu(menu, GetWindowMenuPopup(menu));
  if (replaced) {
    *replaced = before;
  } else if (before && before != current && before != menu && before != defaultMenu_) {
    if (CMenu* old = CMenu::FromHandle(before)) old->DestroyMenu();
  }
  if (CPWApp* app = GetPWApp()) app->SetMainMenuBar(menuBar_->GetMenuBar());
  // 5.
  if (m_hWndMDIClient) pwmessages::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  if (QMenuBar* bar = menuBar_->GetMenuBar()) {
    for (QAction* top : bar->actions())
      if (QMenu* popup = top->menu()) {
        pwmfc::ConnectMenuUpdates(popup, this);
        QObject::connect(popup, &QMenu::hovered, popup, [this](QAction* action) {
          SetMessageText(GetMessageString(pwmfc::CommandId(action)));
        });
        QObject::connect(popup, &QMenu::aboutToHide, popup,
                         [this] { SetMessageText(GetMessageString(0)); });
      }
    bar->update();
    // The keys the menu's texts show, and the help key the idle prompt names.
    QList<QMenu*> menus;
    for (QAction* top : bar->actions())
      if (QMenu* popup = top->menu()) menus.append(popup);
    pwmfc::BindMenuShortcuts(GetMainWindow(), menus, this, {{QKeySequence(Qt::Key_F1), ID_HELP}, {QKeySequence(Qt::SHIFT | Qt::Key_F1), kCmdContextHelp}});
  }
  // 6.
  DockMenuBar();
  return TRUE;
}

void CMainFrame::LoadMenuImages(UINT toolBarId) {
  const auto bar = pwresources::LoadToolBarResource(int32_t(toolBarId));
  const QImage strip = pwresources::LoadBitmapResource(int32_t(toolBarId));
  if (!bar || strip.isNull() || bar->imageWidth <= 0) return;
  int image = 0;
  for (UINT id : bar->items) {
    if (id == 0) continue;
    const int x = image++ * bar->imageWidth;
    if (x + bar->imageWidth > strip.width()) break;
    QImage picture = strip.copy(x, 0, bar->imageWidth, std::min(bar->imageHeight, strip.height()))
                         .convertToFormat(QImage::Format_ARGB32);
    // The 3D face colour is the transparent one.
    for (int y = 0; y < picture.height(); ++y)
      for (int px = 0; px < picture.width(); ++px)
        if ((picture.pixel(px, y) & 0xFFFFFF) == 0xC0C0C0) picture.setPixel(px, y, 0);
    QAction* action = pwmfc::CommandAction(id);
    // The first tool bar that shows a command gives its menu image.
    if (action->icon().isNull()) action->setIcon(QIcon(QPixmap::fromImage(picture)));
  }
}

void CMainFrame::DockMenuBar() {
  menuBar_->SetBarStyle(menuBar_->GetBarStyle() | kTextBarExtraStyle);
  menuBar_->EnableDocking(CBRS_ALIGN_ANY);
  RECT first{};
  menuBar_->GetItemRect(0, &first);
  int h = first.bottom - first.top;
  if (menuBar_->GetBarStyle() & CBRS_BORDER_TOP) h += 2;
  if (menuBar_->GetBarStyle() & CBRS_BORDER_BOTTOM) h += 2;
  h += 2;
  if (DialogBaseUnitY() < 19) h += 4;
  menuBar_->SetHeight(h);
  // Docked already, it stays where it is: docked again it would start a row below the tool bars.
  if (menuBar_->m_pDockSite == this && menuBar_->GetDockBarId() != 0 && !menuBar_->IsFloating()) {
    RecalcLayout();
    return;
  }
  DockControlBar(menuBar_.get());
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
  if (msg && menuBar_->TranslateFrameMessage(msg)) return TRUE;
  return FALSE;
}

// --- Title and prompts ---

void CMainFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  // A maximised child leaves the program's name alone (child frames have no title of their
  // own); the background suffix a maximised child gives the caption stays at its end.
  const QString appTitle = QStringLiteral("Plotwell 7");
  QString documentTitle;
  CMDIChildWnd* child = addToTitle ? MDIGetActive() : nullptr;
  auto* childFrame = dynamic_cast<CChildFrame*>(child);
  if (child && !(childFrame && childFrame->IsMaximized())) {
    CView* view = child->GetActiveView();
    if (CDocument* doc = view ? view->GetDocument() : nullptr) documentTitle = doc->GetTitle();
  }
  ProgramNameLeftOff composedHere;
  SetWindowText((documentTitle.isEmpty() ? appTitle : appTitle + QStringLiteral(" - ") + documentTitle) +
                GetMainCaptionSuffix());
}

QString CMainFrame::GetMessageString(UINT id) const {
  if (fontsLoading_) return LoadText(kStringLoadingFonts);
  if (id <= kLastIdlePromptId) return LoadText(kStringIdlePrompt);
  // A command's prompt is its string up to the line break (the tool tip follows it).
  return LoadText(int(id)).section(u'\n', 0, 0);
}

void CMainFrame::SetMessageText(const QString& text) {
  if (statusBar_ && statusBar_->IsWindow() && statusBar_->GetCount() > 0)
    statusBar_->SetPaneText(0, text);
}

void CMainFrame::SetMessageText(UINT stringId) { SetMessageText(LoadText(int(stringId))); }

int CMainFrame::TextWidthInStatusBar(const QString& text) const {
  return statusBar_ ? statusBar_->GetTextWidth(text) : 0;
}

void CMainFrame::SetUnitsPane(int units) {
  const auto text = pwresources::LoadStringResource(kStringFirstUnit + units);
  if (text && statusBar_->IsWindow()) {
    const int index = statusBar_->CommandToIndex(ID_INDICATOR_UNITS);
    if (index >= 0) {
      UINT id = 0, style = 0;
      int width = 0;
      statusBar_->GetPaneInfo(index, id, style, width);
      statusBar_->SetPaneText(index, *text);
      statusBar_->SetPaneInfo(index, id, style, TextWidthInStatusBar(*text));
    }
  }
  units_ = units;
}

LRESULT CMainFrame::OnStatusPaneText(WPARAM selector, const QString& text) {
  static const UINT kPanes[] = {ID_SEPARATOR, ID_INDICATOR_UNITS, ID_INDICATOR_CHARTSIZE,
                                ID_INDICATOR_SPARE, ID_INDICATOR_CHARTTYPE};
  const UINT pane = selector < std::size(kPanes) ? kPanes[selector] : ID_SEPARATOR;
  const int index = statusBar_->IsWindow() ? statusBar_->CommandToIndex(pane) : -1;
  if (index < 0) return 1;
  statusPaneText_ = text;
  UINT id = 0, style = 0;
  int width = 0;
  statusBar_->GetPaneInfo(index, id, style, width);
  statusBar_->SetPaneText(index, statusPaneText_);
  statusBar_->SetPaneInfo(index, id, style, TextWidthInStatusBar(statusPaneText_) + 2);
  return 1;
}

// --- Page set-up ---

namespace {
CMainFrame::DefaultPrinterQuery gDefaultPrinterQuery = nullptr;
}  // namespace

CMainFrame::DefaultPrinterQuery CMainFrame::SetDefaultPrinterQuery(DefaultPrinterQuery query) {
  const DefaultPrinterQuery old = gDefaultPrinterQuery;
  gDefaultPrinterQuery = query;
  return old;
}

namespace {

// A printer's page layout as the page set-up's rectangles, in thousandths of an inch.
void PageRects(QPageLayout layout, RECT* paper, RECT* margins, RECT* minMargins) {
  layout.setUnits(QPageLayout::Inch);
  const QSizeF size = layout.fullRect().size();
  const QMarginsF m = layout.margins();
  const QMarginsF minimum = layout.minimumMargins();
  const auto thousandths = [](double inches) { return LONG(std::lround(inches * 1000)); };
  *paper = RECT{0, 0, thousandths(size.width()), thousandths(size.height())};
  *margins = RECT{thousandths(m.left()), thousandths(m.top()), thousandths(m.right()),
                  thousandths(m.bottom())};
  *minMargins = RECT{thousandths(minimum.left()), thousandths(minimum.top()),
                     thousandths(minimum.right()), thousandths(minimum.bottom())};
}

}  // namespace

bool CMainFrame::QueryDefaultPrinterPage(RECT* paper, RECT* margins, RECT* minMargins) {
  if (GetDefaultPrinterPage(paper, margins, minMargins)) return true;
  // A machine without a printer still prints, to PDF files: page set-up and preview work on that
  // printer's page, the application's layout.
  QPrinter pdf;
  pdf.setOutputFormat(QPrinter::PdfFormat);
  if (const CPWApp* app = GetPWApp(); app && app->m_pageLayout.isValid()) pdf.setPageLayout(app->m_pageLayout);
  PageRects(pdf.pageLayout(), paper, margins, minMargins);
  return true;
}

bool CMainFrame::GetDefaultPrinterPage(RECT* paper, RECT* margins, RECT* minMargins) {
  if (gDefaultPrinterQuery) return gDefaultPrinterQuery(paper, margins, minMargins);
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  QPrinter printer(info);
  PageRects(printer.pageLayout(), paper, margins, minMargins);
  return true;
}

void CMainFrame::UpdatePageSetupDefaults(BOOL force) {
  CPWApp* app = GetPWApp();
  // 1.
  RECT paper{}, margins{};
  if (PWWinDocBridge* bridge = GetActiveDocBridge())
    if (CPWDoc* doc = bridge->GetDocument()) {
      GetDocPaperRect(doc, &paper);
      GetDocMarginsRect(doc, &margins);
    }
  // 2.
  const bool paperEmpty = paper.right <= paper.left || paper.bottom <= paper.top;
  if (force || paperEmpty) {
    RECT minMargins{};
    if (!GetDefaultPrinterPage(&paper, &margins, &minMargins)) {
      paper = kFallbackPaper;
      margins = minMargins = kFallbackMargins;
      if (!gNoPrinterWarned) {
        gNoPrinterWarned = true;
        if (app) app->CloseSplash();
        pwui::MessageBox(m_hWnd, LoadText(kStringNoPrinter), QString(), MB_OK | MB_ICONWARNING);
      }
    }
    if (app) {
      app->SetPaperRect(paper);
      app->GetMarginsRect() = margins;
      app->GetMinMargins() = minMargins;
    }
  }
  // 3.
  SendToDescendants(m_hWnd, PWM_NEWDOCFRAME, WPARAM(-1), 1);
}

// --- System notifications ---

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  const QSize size(cx, cy);
  if (type == SIZE_RESTORED) {
    if (size == lastRestoredSize_) pwmessages::PostMessage(m_hWnd, PWM_REDRAWFRAME, 0, 0);
    lastRestoredSize_ = size;
  }
  if (textBar_ && textBar_->IsWindow() && !textBar_->IsFloating() && cx > 0 && cy > 0)
    textBar_->LayoutCombos();
}

LRESULT CMainFrame::OnRedrawFrame() {
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  if (QMainWindow* window = GetMainWindow()) window->update();
  return 1;
}

LRESULT CMainFrame::OnDisplayChange(WPARAM wParam, LPARAM lParam) {
  CPWApp* app = GetPWApp();
  if (CFlatToolBar* chart = app ? app->GetFloatingBar(kChartSlot) : nullptr; chart && chart->IsWindow()) {
    auto list = std::make_unique<CImageList>();
    if (LoadImageList(list.get(), kDisplayChangeImageWidth, kChartBitmap, LR_LOADMAP3DCOLORS))
      chart->SetImageList(std::move(list));  // the replaced list is destroyed here
  }
  SendToDescendants(m_hWnd, WM_DISPLAYCHANGE, wParam, lParam);
  return 1;
}

void CMainFrame::OnSettingChange(const QString* section) {
  // The section names a prefix of "Windows" (case-insensitive), or none.
  const bool windows = !section || section->isEmpty() ||
                       QStringLiteral("Windows").startsWith(*section, Qt::CaseInsensitive);
  if (windows) UpdatePageSetupDefaults(TRUE);
}

void CMainFrame::OnKeyDown(UINT key) {
  const CPWApp* app = GetPWApp();
  if (key == 1 && !(app && app->IsRunEmbedded())) {
    if (paletteBar_ && paletteBar_->IsWindow()) ShowControlBar(paletteBar_, FALSE, FALSE);
    if (CPWApp* a = GetPWApp()) a->CloseSplash();
  }
}

// --- Closing and teardown ---

void CMainFrame::ShowFromProfile(int showCmd) {
  QMainWindow* window = GetMainWindow();
  if (!window) return;
  const auto placement = ParseMainWindowPlacement(
      pwprofile::GetProfileString(kSettingsSection, kPlacementEntry, QString()));
  QRect outer;
  if (placement && PlacementMeetsPrimaryScreen(placement->normal)) {
    const RECT& r = placement->normal;
    outer = FittedOnScreen(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    showCmd = placement->showCmd;
  } else {
    outer = CentredOnScreen(QSize(kDefaultWidth, kDefaultHeight) + FrameSize(window));
  }
  PlaceOuterRect(window, outer);
  switch (showCmd) {
    case SW_HIDE: window->hide(); break;
    case SW_SHOWMINIMIZED: window->showMinimized(); break;
    case SW_SHOWMAXIMIZED: window->showMaximized(); break;
    default: window->show(); break;
  }
}

void CMainFrame::SavePlacement() {
  QMainWindow* window = GetMainWindow();
  if (!window) return;
  MainWindowPlacement p;
  p.showCmd = window->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  p.minPosition = POINT{-1, -1};
  p.maxPosition = POINT{-1, -1};
  // The placement is the window's outer rectangle, its border and title bar included; a window
  // that has not been shown normal since it was placed keeps the rectangle it was given.
  QRect g = window->frameGeometry();
  if (window->isMaximized() || window->isMinimized()) {
    const OuterRectKeeper* pending = PendingOuterRect(window);
    g = pending ? pending->Outer() : window->normalGeometry().marginsAdded(FrameMarginsOf(window));
  }
  p.normal = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  pwprofile::WriteProfileString(kSettingsSection, kPlacementEntry, FormatMainWindowPlacement(p));
}

void CMainFrame::UpdateWindow() {
  if (m_hWnd) pwmessages::UpdateWindow(m_hWnd);
}

BOOL CMainFrame::OnClose() {
  // The documents close first; a save the user cancels keeps the program running.
  if (CDocManager* manager = CDocManager::Current()) {
    if (!manager->SaveAllModified()) return FALSE;
  }
  SavePlacement();
  // The bars as the person left them, also when no document is open to keep them as it closes;
  // the documents closing next write the same layout again.
  const CPWApp* app = GetPWApp();
  if (!(app && app->IsRunEmbedded())) SaveMainWindowDockState();
  if (CLayoutWindow* layout = GetLayoutWindow()) layout->SavePlacement(layout->m_bEditView, TRUE);
  if (CDocManager* manager = CDocManager::Current()) manager->CloseAllDocuments(FALSE);
  SaveSizingBarStates();
  return TRUE;
}

void CMainFrame::SaveSizingBarStates() {
  const CPWApp* app = GetPWApp();
  if (app && app->IsRunEmbedded()) return;
  if (navigatorBar_ && navigatorBar_->IsWindow())
    navigatorBar_->SaveState(QString::fromLatin1(kNavigatorProfile));
  if (libraryMgrBar_ && libraryMgrBar_->IsWindow())
    libraryMgrBar_->SaveState(QString::fromLatin1(kLibraryProfile));
}

BOOL CMainFrame::DestroyWindow() {
  SaveSizingBarStates();
  return CMDIFrameWnd::DestroyWindow();
}

void CMainFrame::OnDestroy() {
  delete dropFilter_;
  dropFilter_ = nullptr;
  delete undoManager_;
  undoManager_ = nullptr;
  DestroyPaletteBar();
  DestroyTextBars();
  DestroyLibraryMgrBar();
  const CPWApp* app = GetPWApp();
  if (app && app->IsRunEmbedded() && layoutDoc_) layoutDoc_->OnCloseDocument();
  layoutDoc_ = nullptr;
  DestroyLayoutWindow();
  // The menus the frame installed go with it.
  const HMENU current = SetMenuHandle(0);
  if (current && current != defaultMenu_)
    if (CMenu* menu = CMenu::FromHandle(current)) menu->DestroyMenu();
  if (CMenu* menu = CMenu::FromHandle(defaultMenu_)) menu->DestroyMenu();
  defaultMenu_ = m_hMenuDefault = 0;
  // The application's main window gone, its event loop ends.
  if (app && app->m_pMainWnd == this) QCoreApplication::quit();
}

// --- Commands ---

const CommandMap* CMainFrame::GetCommandMap() const {
  static const CommandMap map = [] {
    CommandMap m;
    for (UINT id : kLaterCommands)
      if (id) m.OnCommand(id, &CMainFrame::OnLaterCommand).OnUpdate(id, &CMainFrame::OnUpdateLaterCommand);
    for (const FontBarItem& item : kFontBarItems) m.OnUpdate(item.id, &CMainFrame::OnUpdateFontBarItem);
    m.OnCommandRange(57649, 57652, &CMainFrame::OnArrangeWindows);
    m.OnCommand(ID_PW_LIBRARY_WINDOW, &CMainFrame::OnLibraryWindow)
        .OnUpdate(ID_PW_LIBRARY_WINDOW, &CMainFrame::OnUpdateLibraryWindow);
    for (UINT id : kTextCommandIds)
      m.OnCommandRange(id, id, &CMainFrame::OnTextCommand).OnUpdate(id, &CMainFrame::OnUpdateTextCommandItem);
    m.OnCommand(kCmdPreferences, &CMainFrame::OnPreferences).OnUpdate(kCmdPreferences, &CMainFrame::OnUpdatePreferences);
    m.OnCommand(kCmdHomePage, &CMainFrame::OnHomePage).OnCommand(kCmdSupportPage, &CMainFrame::OnSupportPage);
    m.OnCommandRange(kCmdChartGuide, kCmdChartGuide, &CMainFrame::OnManual)
        .OnCommandRange(kCmdReleaseNotes, kCmdReleaseNotes, &CMainFrame::OnManual);
    m.OnCommand(kCmdHelpFinder, &CMainFrame::OnUserGuide).OnCommand(ID_HELP, &CMainFrame::OnUserGuide);
    m.OnCommand(kCmdContextHelp, &CMainFrame::OnContextHelp).OnCommand(kCmdDefaultHelp, &CMainFrame::OnDefaultHelp);
    m.OnCommand(kCmdTutorial, &CMainFrame::OnTutorial).OnUpdate(kCmdTutorial, &CMainFrame::OnUpdateTutorial);
    m.OnCommand(kCmdCheckUpdates, &CMainFrame::OnCheckForUpdates);
    m.OnCommand(kCmdLayoutWindow, &CMainFrame::OnLayoutWindow)
        .OnUpdate(kCmdLayoutWindow, &CMainFrame::OnUpdateLayoutWindow);
    m.OnCommand(kCmdNewLibrary, &CMainFrame::OnNewLibrary).OnUpdate(kCmdNewLibrary, &CMainFrame::OnUpdateLibraryCommand);
    m.OnCommand(kCmdOpenLibrary, &CMainFrame::OnOpenLibrary)
        .OnUpdate(kCmdOpenLibrary, &CMainFrame::OnUpdateLibraryCommand);
    return m;
  }();
  return &map;
}

void CMainFrame::OnUpdateLaterCommand(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }

void CMainFrame::OnUpdateFontBarItem(CCmdUI* cmdUI) {
  if (!textBar_ || !textBar_->IsWindow()) return;
  for (const FontBarItem& item : kFontBarItems)
    if (item.id == cmdUI->m_nID) {
      textBar_->UpdateCommand(cmdUI, item.item);
      return;
    }
}

void CMainFrame::OnLibraryWindow() {
  LibMgrBar* bar = libraryMgrBar_;
  if (bar && bar->IsWindow()) ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The MDI client carries the bar toggles.
  if (mdiClient_ && mdiClient_->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  try {
    return RouteCommand(wParam, lParam);
  } catch (...) {
    return BOOL(HandleWindowException(m_hWnd, WM_COMMAND, wParam, lParam));
  }
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_SIZE: {
        const LRESULT r = CMDIFrameWnd::WindowProc(message, wParam, lParam);
        OnSize(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
        return r;
      }
      case WM_SETMESSAGESTRING:
        if (wParam) SetMessageText(GetMessageString(UINT(wParam)));
        else if (lParam) SetMessageText(QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)));
        return 0;
      case WM_KEYDOWN:
        OnKeyDown(UINT(wParam));
        return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
      case WM_ACTIVATEAPP:
        // Another program's window takes the activation: the caption is drawn inactive again.
        if (!wParam) stayActive_ = FALSE;
        return 0;
      case WM_NCACTIVATE:
        captionActive_ = stayActive_ || wParam != 0;
        return TRUE;
      case WM_NCPAINT:
        if (QMainWindow* window = GetMainWindow()) window->update();
        return 0;
      case WM_SYSCOLORCHANGE:
      case WM_QUERYNEWPALETTE:
      case WM_PALETTECHANGED:
        // A true-colour screen has no palette to realise.
        return message == WM_QUERYNEWPALETTE ? TRUE : 0;
      case WM_DEVMODECHANGE:
        ResetPrinterResolution();
        return 0;
      case WM_SETTINGCHANGE: {
        const auto* section = reinterpret_cast<const QString*>(lParam);
        OnSettingChange(section);
        return 0;
      }
      case WM_DISPLAYCHANGE: return OnDisplayChange(wParam, lParam);
      case WM_CLOSE:
        if (!OnClose()) return 0;
        if (QMainWindow* window = GetMainWindow()) window->hide();
        DestroyWindow();
        return 0;
      case WM_COMMAND: return OnCommand(wParam, lParam);
      case PWM_STATUSPANE: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        return OnStatusPaneText(wParam, text ? QString::fromUtf16(text) : QString());
      }
      case PWM_RELAYOUTBAR: return OnBarDocked(wParam);
      case PWM_BARFLOATING: return OnBarFloating(wParam);
      case PWM_FRAMECOMMAND: return OnPortAtPoint(wParam, lParam);
      case PWM_NEWFRAMEWINDOW: return OnNewWindowPort(wParam, lParam);
      case PWM_PALETTEREQUEST: return OnPaletteRequest(lParam);
      case PWM_SETDOCCOLOR: return OnSetDocColor(wParam, lParam);
      case PWM_PICKSPOTCOLOR: return OnPickSpotColor(wParam, lParam);
      case PWM_COLORNAME: return OnColorName(wParam, lParam);
      case PWM_FONTMAPREADY: return OnFontsLoaded(wParam);
      case PWM_SHOWDATAWINDOW: return OnShowDataWindow(wParam, lParam);
      case PWM_PLACETOOLBAR:
      case PWM_PLACETOOLBAR2: return OnPlaceToolBar(message, wParam, lParam);
      case PWM_REDRAWFRAME: return OnRedrawFrame();
      case PWM_ISEMBEDDED: {
        const CPWApp* app = GetPWApp();
        return app && app->IsRunEmbedded();
      }
      case PWM_FLOATPALETTE: return OnFloatPalette();
      case PWM_OPENFILE: return OnOpenRequest(wParam);
      case PWM_TOOLCHANGED: return OnToolChanged(wParam);
      case PWM_SETDRAWATTRIBUTE: return OnSetDrawAttribute(wParam, lParam);
      case PWM_GETDRAWATTRIBUTE: return OnGetDrawAttribute(wParam, lParam);
      case PWM_RECOMPUTECOLORS: return OnRecomputeColors();
      case PWM_STARTUPDIALOG: return OnStartupDialog();
      default: return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
  } catch (...) {
    return HandleWindowException(m_hWnd, message, wParam, lParam);
  }
}
