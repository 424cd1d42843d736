/*
 * Runs a control bar as a QDockWidget and remembers one size each for docked horizontally, docked
 * vertically and floating. Create makes the dock with a placeholder and no allowed areas; the bar
 * can be docked once PlaceInFrame or FloatInFrame has opened the sides. ApplySize then gives the
 * dock the size of its present state, and SaveState reads the size back from the dock before
 * writing it. Moves reported by Qt's signals are gathered into one late notice, which renews the
 * caption font and then calls the derived class.
 */
#include "platform/mfc/sizing_control_bar.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTimer>

#include "platform/fonts/fonts.h"
#include "platform/profile/profile.h"

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

namespace {

Qt::DockWidgetArea DockAreaOf(UINT dockBarId) {
  switch (dockBarId) {
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    default: return Qt::TopDockWidgetArea;
  }
}

// The reverse of DockAreaOf, except that no area gives 0, which GetDockBarId takes as "not known
// to the window".
UINT DockBarOfArea(Qt::DockWidgetArea area) {
  switch (area) {
    case Qt::TopDockWidgetArea: return AFX_IDW_DOCKBAR_TOP;
    case Qt::BottomDockWidgetArea: return AFX_IDW_DOCKBAR_BOTTOM;
    case Qt::LeftDockWidgetArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea: return AFX_IDW_DOCKBAR_RIGHT;
    default: return 0;
  }
}

// Without any align bit the result is empty, and the user can then dock the bar nowhere.
Qt::DockWidgetAreas DockAreasOfAlign(DWORD align) {
  Qt::DockWidgetAreas areas;
  if (align & CBRS_ALIGN_TOP) areas |= Qt::TopDockWidgetArea;
  if (align & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomDockWidgetArea;
  if (align & CBRS_ALIGN_LEFT) areas |= Qt::LeftDockWidgetArea;
  if (align & CBRS_ALIGN_RIGHT) areas |= Qt::RightDockWidgetArea;
  return areas;
}

// The program's font, set on a widget so that it no longer follows its parent's.
QFont OwnFont() {
  QFont font = QApplication::font();
  // With part of the mask unset, Qt would fill those attributes from the parent, and the content
  // would pick up the dock's caption font.
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

// Width and height fall back separately, so a section with only one of the two keys still changes
// that one.
QSize ReadSize(const QString& section, const char* cx, const char* cy, QSize fallback) {
  return QSize(pwprofile::GetProfileInt(section, QLatin1String(cx), fallback.width()),
               pwprofile::GetProfileInt(section, QLatin1String(cy), fallback.height()));
}

}  // namespace

CSizingControlBar::CSizingControlBar() = default;

CSizingControlBar::~CSizingControlBar() { CSizingControlBar::DestroyWindow(); }

// Null before Create and after the window is gone, so the callers here test it first.
QDockWidget* CSizingControlBar::GetDockWidget() const {
  return qobject_cast<QDockWidget*>(widget_.data());
}

BOOL CSizingControlBar::Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper,
                               UINT id, DWORD style) {
  QWidget* parentWidget = ParentWidgetOf(parent);
  if (!parentWidget || IsWindow()) return FALSE;
  auto* dock = new QDockWidget(title, parentWidget);
  if (!gripper) {
    // No title row at all.
    auto* none = new QWidget(dock);
    // An empty title bar widget takes the place of Qt's own title row; passing no widget would
    // bring that row back.
    none->setFixedSize(0, 0);
    dock->setTitleBarWidget(none);
  }
  auto* placeholder = new QWidget(dock);  // until the content comes
  placeholder->setMinimumSize(1, 1);
  dock->setWidget(placeholder);
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  dock->setAllowedAreas(Qt::NoDockWidgetArea);
  // One default serves all three states until SetSizes, LoadState or SaveState sets them apart.
  sizeHorz_ = sizeVert_ = sizeFloat_ = defaultSize;
  if (!CreateBarWindow(dock, parent, style, id, QStringLiteral("SizingControlBar"))) return FALSE;
  SetWindowText(title);
  // The dock is the context object, so these connections end with it and the captured bar is not
  // called through a dead dock.
  QObject::connect(dock, &QDockWidget::dockLocationChanged, dock, [this] { NoteDockMoved(); });
  QObject::connect(dock, &QDockWidget::topLevelChanged, dock, [this] { NoteDockMoved(); });
  dock->setVisible((style & WS_VISIBLE) != 0);
  ApplySize();
  return TRUE;
}

// Takes ownership in every case: without a dock the content is deleted at once, so the caller must
// not use it after the call.
void CSizingControlBar::SetContentWidget(QWidget* content) {
  QDockWidget* dock = GetDockWidget();
  if (!dock) {
    delete content;
    return;
  }
  QWidget* old = dock->widget();
  dock->setWidget(content);
  // setWidget lets go of the old widget without deleting it. The comparison keeps a widget that is
  // set a second time alive.
  if (old && old != content) delete old;
  if (content) {
    // The caption's font is the dock's; the content keeps the program's.
    content->setFont(OwnFont());
    // A bar collapsed earlier stays collapsed with its new content.
    content->setVisible(!collapsed_);
  }
}

QWidget* CSizingControlBar::GetContentWidget() const {
  QDockWidget* dock = GetDockWidget();
  return dock ? dock->widget() : nullptr;
}

QSize CSizingControlBar::GetCurrentSize() const {
  if (IsFloating()) return sizeFloat_;
  return IsHorzDocked() ? sizeHorz_ : sizeVert_;
}

void CSizingControlBar::SetSizes(QSize horz, QSize vert, QSize floating) {
  sizeHorz_ = horz;
  sizeVert_ = vert;
  sizeFloat_ = floating;
  ApplySize();
}

// A docked bar has only one free dimension, as the frame decides the other. Docked horizontally
// with 300 x 120 it asks for height 120; docked vertically with 200 x 400 it asks for width 200. A
// bar that is neither docked nor floating is simply resized.
void CSizingControlBar::ApplySize() {
  QDockWidget* dock = GetDockWidget();
  if (!dock) return;
  const QSize size = GetCurrentSize();
  if (!size.isValid()) return;
  if (IsFloating()) {
    dock->resize(size);
  } else if (auto* window = qobject_cast<QMainWindow*>(dock->parentWidget());
             window && GetDockBarId()) {
    const bool horz = IsHorzDocked();
    window->resizeDocks({dock}, {horz ? size.height() : size.width()},
                        horz ? Qt::Vertical : Qt::Horizontal);
  } else {
    dock->resize(size);
  }
}

// OnCollapse runs even when the flag stays the same, as it may when LoadState calls this.
void CSizingControlBar::Collapse(BOOL collapse) {
  collapsed_ = collapse != FALSE;
  if (QWidget* content = GetContentWidget()) content->setVisible(!collapsed_);
  OnCollapse(collapsed_ ? TRUE : FALSE);
}

void CSizingControlBar::NoteDockMoved() {
  // Told once the move is over: the frame sets the bar's side bits after the dock has moved.
  if (dockNoticePending_) return;
  // One move can raise both signals, even several times; the flag lets a single notice through.
  dockNoticePending_ = true;
  QTimer::singleShot(0, GetDockWidget(), [this] {
    // Cleared before the hook runs, so a move made inside OnDockStateChanged gets a notice of its
    // own.
    dockNoticePending_ = false;
    ApplyCaptionFont();
    OnDockStateChanged();
  });
}

// The handles are stored and looked up again after each dock move, so they must stay valid until
// replaced here.
void CSizingControlBar::SetCaptionFonts(HFONT horz, HFONT vert) {
  captionHorz_ = horz;
  captionVert_ = vert;
  ApplyCaptionFont();
}

void CSizingControlBar::ApplyCaptionFont() {
  QDockWidget* dock = GetDockWidget();
  if (!dock) return;
  // A floating title runs across whatever the features say. Create does not set the vertical title
  // feature, so captionVert_ comes into use only after other code sets it.
  const bool down = !dock->isFloating() && dock->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar);
  const HFONT font = down ? captionVert_ : captionHorz_;
  const QFont* qfont = font ? pwfonts::QFontOf(font) : nullptr;
  // A default QFont clears the dock's own setting, and it follows its parent's font again.
  dock->setFont(qfont ? *qfont : QFont());
  // This replaces any font set on the content widget itself, at each dock move as well as on
  // SetCaptionFonts.
  if (QWidget* content = dock->widget()) content->setFont(OwnFont());
}

// Profile name "Main" and id 1200 give "Main-SCBar-1200", so bars sharing a profile name need
// different ids.
QString CSizingControlBar::StateSection(const QString& profileName) const {
  return QStringLiteral("%1-SCBar-%2").arg(profileName).arg(m_nID);
}

BOOL CSizingControlBar::LoadState(const QString& profileName) {
  if (profileName.isEmpty()) return FALSE;
  const QString section = StateSection(profileName);
  // The present sizes are the fallbacks, so defaults must be set before loading. TRUE does not
  // mean that anything was stored.
  sizeHorz_ = ReadSize(section, "sizeHorzCX", "sizeHorzCY", sizeHorz_);
  sizeVert_ = ReadSize(section, "sizeVertCX", "sizeVertCY", sizeVert_);
  sizeFloat_ = ReadSize(section, "sizeFloatCX", "sizeFloatCY", sizeFloat_);
  Collapse(pwprofile::GetProfileInt(section, QStringLiteral("Collapsed"), collapsed_ ? 1 : 0) != 0);
  ApplySize();
  return TRUE;
}

BOOL CSizingControlBar::SaveState(const QString& profileName) {
  if (profileName.isEmpty()) return FALSE;
  // The size of the state the bar is in is what the user left it at.
  if (QDockWidget* dock = GetDockWidget(); dock && !dock->isHidden()) {
    // Only the size for the present state is refreshed; the other two are written as last set. A
    // hidden bar is not measured.
    const QSize now = dock->size();
    if (IsFloating()) sizeFloat_ = now;
    else if (GetDockBarId()) (IsHorzDocked() ? sizeHorz_ : sizeVert_) = now;
  }
  const QString section = StateSection(profileName);
  bool ok = true;
  // The &= form does not short-circuit, so the remaining values are still written after one fails.
  ok &= pwprofile::WriteProfileInt(section, QStringLiteral("sizeHorzCX"), sizeHorz_.width());
  ok &= pwprofile::WriteProfileInt(section, QStringLiteral("sizeHorzCY"), sizeHorz_.height());
  ok &= pwprofile::WriteProfileInt(section, QStringLiteral("sizeVertCX"), sizeVert_.width());
  ok &= pwprofile::WriteProfileInt(section, QStringLiteral("sizeVertCY"), sizeVert_.height());
  ok &= pwprofile::WriteProfileInt(section, QStringLiteral("sizeFloatCX"), sizeFloat_.width());
  ok &= pwprofile::WriteProfileInt(section, QStringLiteral("sizeFloatCY"), sizeFloat_.height());
  ok &= pwprofile::WriteProfileInt(section, QStringLiteral("Collapsed"), collapsed_ ? 1 : 0);
  return ok ? TRUE : FALSE;
}

BOOL CSizingControlBar::DestroyWindow() { return CControlBar::DestroyWindow(); }

void CSizingControlBar::OnSizeParent(AFX_SIZEPARENTPARAMS* params) {
  CControlBar::OnSizeParent(params);
}

// The window's answer comes before dockBarId_ because the user can drag the bar: placed left and
// dragged right, it reports the right side even if dockBarId_ still says left. Floating or never
// placed gives 0.
UINT CSizingControlBar::GetDockBarId() const {
  QDockWidget* dock = GetDockWidget();
  if (!dock || dock->isFloating() || !dockBarId_) return 0;
  if (auto* window = qobject_cast<QMainWindow*>(dock->parentWidget()))
    if (const UINT live = DockBarOfArea(window->dockWidgetArea(dock))) return live;
  return dockBarId_;
}

BOOL CSizingControlBar::IsFloating() const {
  QDockWidget* dock = GetDockWidget();
  return dock && dock->isFloating();
}

// The dock is left alone here; m_dwDockStyle is read at the next PlaceInFrame or FloatInFrame.
void CSizingControlBar::OnBarStyleChange(DWORD, DWORD) {}

void CSizingControlBar::PlaceInFrame(QMainWindow* window, UINT dockBarId, const RECT*) {
  QDockWidget* dock = GetDockWidget();
  if (!dock || !window) return;
  const bool visible = !dock->isHidden();
  const Qt::DockWidgetArea area = DockAreaOf(dockBarId);
  // The requested side is added even when the bar's style leaves it out: a left and right bar
  // placed at the top may use all three.
  dock->setAllowedAreas(DockAreasOfAlign(m_dwDockStyle) | area);
  dock->setFloating(false);
  window->addDockWidget(area, dock,
                        area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea
                            ? Qt::Horizontal
                            : Qt::Vertical);
  dock->setVisible(visible);
  // Must come before ApplySize, since GetDockBarId gives 0 while dockBarId_ is 0 and the size
  // would not go through resizeDocks.
  dockBarId_ = dockBarId;
  ApplySize();
}

void CSizingControlBar::FloatInFrame(QMainWindow* window, POINT screenPoint, DWORD) {
  QDockWidget* dock = GetDockWidget();
  if (!dock || !window) return;
  const bool visible = !dock->isHidden();
  // A dock the window does not hold yet joins its layout first; the left side is only a stop
  // before it floats.
  if (window->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);
  // The user docks a floating bar at the sides it allows.
  dock->setAllowedAreas(DockAreasOfAlign(m_dwDockStyle));
  // Floating comes before the move, because screen coordinates fit the dock only once it is a
  // window of its own.
  dock->setFloating(true);
  dock->move(screenPoint.x, screenPoint.y);
  if (sizeFloat_.isValid()) dock->resize(sizeFloat_);
  dock->setVisible(visible);
}

void CSizingControlBar::RemoveFromFrame(QMainWindow* window) {
  QDockWidget* dock = GetDockWidget();
  if (!dock || !window) return;
  const bool visible = !dock->isHidden();
  window->removeDockWidget(dock);
  // removeDockWidget hides the dock, so a bar that was showing has to be shown again.
  dock->setVisible(visible);
}
