#include "platform/mfc/tool_bar.h"

#include <algorithm>
#include <map>

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "platform/mfc/command_actions.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/menu.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/toolbar_resource.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CFlatToolBar, CToolBar)

namespace {

Qt::ToolBarArea AreaOfDockBar(UINT dockBarId) {
  switch (dockBarId) {
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

UINT DockBarOfArea(Qt::ToolBarArea area) {
  switch (area) {
    case Qt::TopToolBarArea: return AFX_IDW_DOCKBAR_TOP;
    case Qt::BottomToolBarArea: return AFX_IDW_DOCKBAR_BOTTOM;
    case Qt::LeftToolBarArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightToolBarArea: return AFX_IDW_DOCKBAR_RIGHT;
    default: return 0;
  }
}

Qt::ToolBarAreas AreasOfAlign(DWORD align) {
  Qt::ToolBarAreas areas;
  if (align & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
  if (align & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
  if (align & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
  if (align & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
  return areas;
}

}  // namespace

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() { CToolBar::DestroyWindow(); }

QToolBar* CToolBar::GetToolBar() const { return qobject_cast<QToolBar*>(widget_.data()); }

QToolBar* CToolBar::NewToolBarWidget(QWidget* parent) { return new QToolBar(parent); }

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateEx(parent, 0, style, RECT{}, id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT&, UINT id) {
  QWidget* parentWidget = ParentWidgetOf(parent);
  if (!parentWidget || IsWindow()) return FALSE;
  QToolBar* bar = NewToolBarWidget(parentWidget);
  bar->setMovable(true);
  bar->setFloatable(true);
  bar->setAllowedAreas(Qt::NoToolBarArea);
  ctrlStyle_ = ctrlStyle;
  buttons_.clear();
  if (!CreateBarWindow(bar, parent, style, id, QStringLiteral("ToolbarWindow32"))) return FALSE;
  // Shown in the area of its alignment, as the class library lays out a bar not yet docked.
  if (auto* window = qobject_cast<QMainWindow*>(parentWidget)) {
    window->addToolBar(AreaOfDockBar(DockBarIdOfAlign(m_dwStyle)), bar);
  }
  bar->setVisible((style & WS_VISIBLE) != 0);
  QObject::connect(bar, &QToolBar::orientationChanged, bar, [this] { ApplyGeometry(); });
  updatesThroughOwner_ = true;
  RefreshCommandTarget();
  ApplyGeometry();
  return TRUE;
}

void CToolBar::OnBarStyleChange(DWORD, DWORD newStyle) {
  QToolBar* bar = GetToolBar();
  if (!bar) return;
  if (!bar->isWindow() && !(m_dwDockStyle))
    bar->setOrientation((newStyle & CBRS_ORIENT_VERT) && !(newStyle & CBRS_ORIENT_HORZ)
                            ? Qt::Vertical
                            : Qt::Horizontal);
  for (const Button& b : buttons_)
    if (b.action && !b.action->isSeparator())
      b.action->setToolTip((newStyle & CBRS_TOOLTIPS) ? b.action->text() : QString());
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  QToolBar* bar = GetToolBar();
  if (!bar || (count > 0 && !ids)) return FALSE;
  bar->clear();
  buttons_.clear();
  int image = 0;
  for (int i = 0; i < count; ++i) {
    Button b;
    b.id = ids[i];
    if (b.id == 0) {
      b.style = TBBS_SEPARATOR;
      b.action = bar->addSeparator();
    } else {
      b.image = image++;
      auto* action = new QAction(bar);
      action->setData(b.id);
      // The shared command action gives the text and tool tip the menus show.
      const QString text = pwmfc::CommandAction(b.id)->text();
      action->setText(text);
      if (m_dwStyle & CBRS_TOOLTIPS) action->setToolTip(text);
      const UINT id = b.id;
      QObject::connect(action, &QAction::triggered, action, [this, id] { OnButton(id); });
      bar->addAction(action);
      b.action = action;
    }
    buttons_.push_back(std::move(b));
  }
  RefreshButtonImages();
  ApplyGeometry();
  return TRUE;
}

void CToolBar::OnButton(UINT id) {
  if (CWnd* owner = GetOwner()) {
    owner->OnCommand(WPARAM(id), 0);
  } else {
    pwmfc::CommandAction(id)->trigger();
  }
}

BOOL CToolBar::LoadToolBar(UINT resourceId) {
  if (!GetToolBar()) return FALSE;
  const auto resource = pwresources::LoadToolBarResource(int32_t(resourceId));
  if (!resource) return FALSE;
  SetButtons(resource->items.data(), int(resource->items.size()));
  imageSize_ = QSize(resource->imageWidth, resource->imageHeight);
  const QImage bitmap = LoadBitmapWithFlags(resourceId, LR_LOADMAP3DCOLORS);
  if (!bitmap.isNull()) SetBitmap(bitmap);
  ApplyGeometry();
  return TRUE;
}

void CToolBar::SetSizes(QSize button, QSize image) {
  if (button.isValid()) buttonSize_ = button;
  if (image.isValid()) imageSize_ = image;
  ApplyGeometry();
}

void CToolBar::SetHeight(int height) {
  height_ = std::max(0, height);
  ApplyGeometry();
}

void CToolBar::ApplyGeometry() {
  QToolBar* bar = GetToolBar();
  if (!bar) return;
  bar->setIconSize(imageSize_);
  if (QLayout* layout = bar->layout()) {
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  for (const Button& b : buttons_) {
    if (!b.action || b.action->isSeparator()) continue;
    if (QWidget* w = bar->widgetForAction(b.action)) w->setFixedSize(buttonSize_);
  }
  bar->setMinimumSize(0, 0);
  bar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (height_ > 0) {
    if (bar->orientation() == Qt::Horizontal) bar->setFixedHeight(height_);
    else bar->setFixedWidth(height_);
  }
  OnGeometryApplied();
  bar->adjustSize();
}

int CToolBar::GetCount() const { return int(buttons_.size()); }

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[size_t(index)].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (buttons_[size_t(i)].id == id && !(buttons_[size_t(i)].style & TBBS_SEPARATOR)) return i;
  return -1;
}

UINT CToolBar::GetButtonStyle(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[size_t(index)].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  Button& b = buttons_[size_t(index)];
  if (b.style & TBBS_SEPARATOR) return;
  b.style = style & ~TBBS_SEPARATOR;
  if (b.action) b.action->setCheckable((b.style & TBBS_CHECKBOX) != 0);
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  QToolBar* bar = GetToolBar();
  if (!bar || index < 0 || index >= GetCount()) return;
  if (QLayout* layout = bar->layout()) layout->activate();
  QWidget* w = bar->widgetForAction(buttons_[size_t(index)].action);
  if (!w) return;
  const QRect g = w->geometry();
  *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

QAction* CToolBar::GetButtonAction(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[size_t(index)].action : nullptr;
}

int CToolBar::GetButtonImage(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[size_t(index)].image : -1;
}

std::unique_ptr<CImageList> CToolBar::SetImageList(std::unique_ptr<CImageList> list) {
  std::swap(list, images_);
  RefreshButtonImages();
  return list;
}

std::unique_ptr<CImageList> CToolBar::SetDisabledImageList(std::unique_ptr<CImageList> list) {
  std::swap(list, disabledImages_);
  RefreshButtonImages();
  return list;
}

std::unique_ptr<CImageList> CToolBar::SetHotImageList(std::unique_ptr<CImageList> list) {
  std::swap(list, hotImages_);
  RefreshButtonImages();
  return list;
}

BOOL CToolBar::SetBitmap(const QImage& bitmap) {
  if (bitmap.isNull() || !imageSize_.isValid()) return FALSE;
  auto list = std::make_unique<CImageList>();
  list->Create(imageSize_.width(), bitmap.height(), ILC_COLOR32 | ILC_MASK, 0, 2);
  if (list->Add(bitmap) < 0) return FALSE;
  SetImageList(std::move(list));
  return TRUE;
}

int CToolBar::AddBitmap(UINT bitmapId) {
  const QImage bitmap = LoadBitmapWithFlags(bitmapId, LR_LOADMAP3DCOLORS);
  if (bitmap.isNull()) return -1;
  if (!images_) {
    auto list = std::make_unique<CImageList>();
    list->Create(imageSize_.width(), imageSize_.height(), ILC_COLOR32 | ILC_MASK, 0, 2);
    images_ = std::move(list);
  }
  const int first = images_->Add(bitmap);
  RefreshButtonImages();
  return first;
}

BOOL CToolBar::ReplaceBitmap(UINT bitmapId) {
  const QImage bitmap = LoadBitmapWithFlags(bitmapId, LR_LOADMAP3DCOLORS);
  if (bitmap.isNull()) return FALSE;
  return SetBitmap(bitmap);
}

void CToolBar::RefreshButtonImages() {
  for (const Button& b : buttons_) {
    if (!b.action || b.action->isSeparator()) continue;
    QIcon icon;
    if (images_) {
      const QImage normal = images_->GetImage(b.image);
      if (!normal.isNull()) icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    }
    if (disabledImages_) {
      const QImage disabled = disabledImages_->GetImage(b.image);
      if (!disabled.isNull()) icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    }
    if (hotImages_) {
      const QImage hot = hotImages_->GetImage(b.image);
      if (!hot.isNull()) icon.addPixmap(QPixmap::fromImage(hot), QIcon::Active);
    }
    b.action->setIcon(icon);
  }
}

BOOL CToolBar::AddDropDownButton(UINT id, UINT menuId, BOOL arrow) {
  const int index = CommandToIndex(id);
  QToolBar* bar = GetToolBar();
  if (index < 0 || !bar) return FALSE;
  auto menu = std::make_unique<CMenu>();
  if (!menu->LoadMenu(menuId)) return FALSE;
  CMenu* popup = menu->GetSubMenu(0);
  QMenu* shown = popup ? popup->GetQMenu() : menu->GetQMenu();
  Button& b = buttons_[size_t(index)];
  b.style |= TBSTYLE_DROPDOWN;
  b.dropDown = std::move(menu);
  if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(b.action))) {
    button->setMenu(shown);
    button->setPopupMode(arrow ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  }
  return TRUE;
}

QMenu* CToolBar::GetDropDownMenu(UINT id) const {
  const int index = CommandToIndex(id);
  if (index < 0 || !buttons_[size_t(index)].dropDown) return nullptr;
  CMenu* menu = buttons_[size_t(index)].dropDown.get();
  CMenu* popup = menu->GetSubMenu(0);
  return popup ? popup->GetQMenu() : menu->GetQMenu();
}

BOOL CToolBar::DestroyWindow() {
  buttons_.clear();
  return CControlBar::DestroyWindow();
}

void CToolBar::OnSizeParent(AFX_SIZEPARENTPARAMS* params) { CControlBar::OnSizeParent(params); }

void CToolBar::PlaceInFrame(QMainWindow* window, UINT dockBarId, const RECT* screenRect) {
  QToolBar* bar = GetToolBar();
  if (!bar || !window) return;
  const bool visible = !bar->isHidden();
  const Qt::ToolBarArea area = AreaOfDockBar(dockBarId);
  const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
  bar->setAllowedAreas(AreasOfAlign(m_dwDockStyle) | area);
  if (bar->isWindow()) {
    bar->setParent(window, Qt::Widget);
  }

  // Bars of the frame made but not docked sit in the area only until they are docked: they
  // follow the docked rows.
  std::vector<QToolBar*> undocked;
  if (m_pDockSite)
    for (CControlBar* other : m_pDockSite->GetControlBars())
      if (auto* t = qobject_cast<QToolBar*>(other->GetWidget());
          t && other != this && !t->isWindow() && window->toolBarArea(t) == area &&
          other->GetDockBarId() == 0)
        undocked.push_back(t);

  // The rows of the area as they lie now, each in order along the row.
  std::vector<std::vector<QToolBar*>> rows;
  std::vector<std::pair<int, int>> spans;  // each row's extent across the side
  {
    std::vector<QToolBar*> others;
    for (QToolBar* t : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
      if (t != bar && !t->isWindow() && window->toolBarArea(t) == area &&
          std::find(undocked.begin(), undocked.end(), t) == undocked.end())
        others.push_back(t);
    auto across = [&](QToolBar* t) { return horizontal ? t->geometry().top() : t->geometry().left(); };
    auto along = [&](QToolBar* t) { return horizontal ? t->geometry().left() : t->geometry().top(); };
    std::sort(others.begin(), others.end(), [&](QToolBar* a, QToolBar* b) {
      return across(a) != across(b) ? across(a) < across(b) : along(a) < along(b);
    });
    for (QToolBar* t : others) {
      const int from = across(t);
      const int to = from + (horizontal ? t->height() : t->width());
      if (rows.empty() || from >= spans.back().second) {
        rows.push_back({});
        spans.push_back({from, to});
      }
      rows.back().push_back(t);
      spans.back().second = std::max(spans.back().second, to);
    }
  }

  if (!screenRect) {
    // Without a place, the bar starts a row of its own after the others.
    rows.push_back({bar});
  } else {
    const QPoint at = window->mapFromGlobal(QPoint(screenRect->left, screenRect->top));
    const int across = horizontal ? at.y() : at.x();
    const int along = horizontal ? at.x() : at.y();
    size_t row = 0;
    while (row < rows.size() && across >= spans[row].second) ++row;
    if (row < rows.size() && across >= spans[row].first) {
      auto& bars = rows[row];
      auto pos = std::find_if(bars.begin(), bars.end(), [&](QToolBar* t) {
        return (horizontal ? t->geometry().left() : t->geometry().top()) > along;
      });
      bars.insert(pos, bar);
    } else {
      rows.insert(rows.begin() + long(row), std::vector<QToolBar*>{bar});
    }
  }

  for (QToolBar* t : undocked) rows.push_back({t});
  // The area laid out afresh in that order; removing a bar hides it, so visibility is kept.
  std::map<QToolBar*, bool> shown;
  for (const auto& r : rows)
    for (QToolBar* t : r) {
      shown[t] = t == bar ? visible : !t->isHidden();
      window->removeToolBar(t);
    }
  bool first = true;
  for (const auto& r : rows) {
    if (!first) window->addToolBarBreak(area);
    first = false;
    for (QToolBar* t : r) window->addToolBar(area, t);
  }
  for (const auto& [t, on] : shown) t->setVisible(on);
  bar->setOrientation(horizontal ? Qt::Horizontal : Qt::Vertical);
  ApplyGeometry();
}

void CToolBar::FloatInFrame(QMainWindow* window, POINT screenPoint, DWORD align) {
  QToolBar* bar = GetToolBar();
  if (!bar || !window) return;
  const bool visible = !bar->isHidden();
  if (!bar->isWindow()) window->removeToolBar(bar);
  bar->setParent(window, Qt::Tool);
  bar->setOrientation((align & CBRS_ORIENT_VERT) && !(align & CBRS_ORIENT_HORZ) ? Qt::Vertical
                                                                               : Qt::Horizontal);
  ApplyGeometry();
  bar->move(screenPoint.x, screenPoint.y);
  bar->setVisible(visible);
}

void CToolBar::RemoveFromFrame(QMainWindow* window) {
  QToolBar* bar = GetToolBar();
  if (!bar || !window || bar->isWindow()) return;
  const bool visible = !bar->isHidden();
  window->removeToolBar(bar);
  bar->setVisible(visible);
}

UINT CToolBar::GetDockBarId() const {
  QToolBar* bar = GetToolBar();
  if (!bar || bar->isWindow() || !dockBarId_) return 0;
  // The user may have dragged the bar to another side since.
  if (auto* window = qobject_cast<QMainWindow*>(bar->parentWidget()))
    if (const UINT live = DockBarOfArea(window->toolBarArea(bar))) return live;
  return dockBarId_;
}

BOOL CFlatToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateEx(parent, TBSTYLE_FLAT, style | CBRS_GRIPPER, RECT{}, id);
}
