/*
 * Builds the bar's windows, passes navigator messages on to the two trees and keeps the item
 * registry in step with what they show. Create nests the client widget, the tab window and the
 * trees; LayoutChildren sizes them from the outside in whenever the client changes size.
 * WindowProc is the entry for messages: each goes to one tree or both, and Prune runs only after
 * the trees have handled it, since it asks them which items they still show. Tab index 0 stands
 * for the slides tree and 1 for the data tree throughout.
 */
#include "ui/layout/navigator_bar.h"

#include <new>

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QResizeEvent>
#include <QWidget>

#include "core/intl_data_mgr.h"
#include "core/pwmessages.h"
#include "platform/fonts/fonts.h"
#include "platform/messages/window.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/layout/dn_data.h"
#include "ui/layout/dn_slides.h"

IMPLEMENT_DYNAMIC(PWNavigatorBar, CSizingControlBar)

namespace {

constexpr int kTopMargin = 4;
// These commands are shown greyed in the bar's own menu, because a click on the bar itself has no
// tree item to act on.
constexpr UINT kCmdCut = 57635, kCmdCopy = 57634, kCmdPaste = 57637, kCmdPasteColorSet = 32834,
               kCmdSetDefault = 32832;
// Change codes after which a chart's record may no longer be shown by either tree, so the relay
// prunes.
constexpr int kChangeDeleted = 4, kChangeComment = 7;

QString Text(int id, const char* fallback) {
  const auto text = pwresources::LoadStringResource(id);
  return text && !text->isEmpty() ? *text : QString::fromUtf8(fallback);
}

// The bar's client: it lays the tab window out on every size change and takes the bar's own
// right button.
class NavigatorClient : public QWidget {
 public:
  explicit NavigatorClient(PWNavigatorBar* bar) : bar_(bar) { setObjectName(QStringLiteral("DocNavigatorClient")); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // A collapsed client has no area to share out. LayoutChildren tests again, because it also
    // takes the top margin off the height.
    if (e->size().width() > 0 && e->size().height() > 0) bar_->LayoutChildren();
  }
  void contextMenuEvent(QContextMenuEvent* e) override { bar_->ShowBarMenu(e->globalPos()); }

 private:
  PWNavigatorBar* bar_;
};

LRESULT Send(DNTreeBase* tree, UINT message, WPARAM w, LPARAM l) {
  // A tree that is missing or has no window answers 0, so callers may relay at any time, also
  // after Create failed to make the trees.
  return tree && tree->m_hWnd ? pwmessages::SendMessage(tree->m_hWnd, message, w, l) : 0;
}

}  // namespace

PWNavigatorBar::PWNavigatorBar(CFrameWnd* frame) : frame_(frame) {}

PWNavigatorBar::~PWNavigatorBar() {
  // The windows go first, while the tree objects they belong to still exist. DestroyWindow returns
  // early when the bar has no window, so the fonts are deleted again at the end; handles already
  // freed are 0 and are skipped.
  DestroyWindow();
  delete slidesTree;
  slidesTree = nullptr;
  delete dataTree;
  dataTree = nullptr;
  delete tabWindow;
  tabWindow = nullptr;
  DeleteCaptionFonts();
}

BOOL PWNavigatorBar::Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id,
                            DWORD style) {
  // 1.
  if (!CSizingControlBar::Create(title, parent, defaultSize, gripper, id, style)) return FALSE;
  // 2. The trees and tab window of an earlier window of the bar went with it.
  delete slidesTree;
  delete dataTree;
  delete tabWindow;
  slidesTree = nullptr;
  dataTree = nullptr;
  auto* client = new NavigatorClient(this);
  client->setMinimumSize(60, 80);
  tabWindow = new PWTabWind3D;
  if (!tabWindow->CreateTabWindow(this, WS_CHILD | WS_VISIBLE | TabStyleTop | TabStyle3DBorder, kNavTabWindowId,
                                  client)) {
    // The client belongs to this method until SetContentWidget takes it below, so a failure here
    // has to delete it.
    delete client;
    return FALSE;
  }
  tabWindow->GetWidget()->setObjectName(QStringLiteral("DocNavigatorTabs"));
  SetContentWidget(client);
  // 3.
  try {
    slidesTree = new DNSlides;
    dataTree = new DNData;
    for (DNTreeBase* tree : {static_cast<DNTreeBase*>(slidesTree), static_cast<DNTreeBase*>(dataTree)}) {
      // Throwing brings a failed tree window to the same handler as any other standard exception,
      // which removes both trees. Both trees carry the same control id, so they are told apart by
      // pointer, not by id.
      if (!tree->Create(tabWindow->GetWidget(), kNavTreeId)) throw std::runtime_error("tree window");
      pwmessages::SetParent(tree->m_hWnd, tabWindow->m_hWnd);
      tree->GetTree()->setHeaderHidden(true);
    }
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is itself a std::exception, so this handler has to stand before the general
    // one for the resource text to be shown instead of what().
    pwui::MessageBox(m_hWnd, pwresources::LoadStringResource(3448).value_or(QStringLiteral("Out of memory")),
                     QString(), MB_OK | MB_ICONERROR);
    slidesTree = nullptr;
    dataTree = nullptr;
    pwmessages::ShowWindow(m_hWnd, SW_HIDE);
    return TRUE;
  } catch (const std::exception& e) {
    pwui::MessageBox(m_hWnd, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONERROR);
    delete slidesTree;
    delete dataTree;
    slidesTree = nullptr;
    dataTree = nullptr;
    pwmessages::ShowWindow(m_hWnd, SW_HIDE);
    return TRUE;
  }
  slidesTree->GetTree()->setObjectName(QStringLiteral("DocNavigatorSlides"));
  dataTree->GetTree()->setObjectName(QStringLiteral("DocNavigatorData"));
  // 4.
  const QString documents = Text(4390, "Documents"), data = Text(4391, "Data");
  // The order of these two calls fixes the tab indexes: OnTabSelected takes 0 for the slides and 1
  // for the data.
  tabWindow->AddPageWindow(slidesTree, documents, documents);
  tabWindow->AddPageWindow(dataTree, data, data);
  tabWindow->ShowPageAt(0);
  tabWindow->SetPageIconById(0, 316);
  tabWindow->SetPageIconById(1, 318);
  slidesTree->GetTree()->update();
  // 6. (The sizing edges of 5 are the kit's own.)
  if (InternationalDataMgr* intl = GetIntlDataMgr()) {
    // Without the data manager both handles keep their value, and DeleteCaptionFonts passes over
    // those that are 0.
    intl->CreateUIFont(&captionFonts_[0], 0);
    intl->CreateUIFont(&captionFonts_[1], 1);
  }
  SetCaptionFonts(captionFonts_[0], captionFonts_[1]);
  // 7.
  QString caption = pwresources::LoadStringResource(4520).value_or(QString());
  if (caption.isEmpty()) caption = pwresources::LoadStringResource(4521).value_or(QString());
  if (caption.isEmpty()) caption = QStringLiteral("Document Manager");
  SetWindowText(caption);
  // Size changes during creation could not place trees that did not exist yet, so everything is
  // laid out once more here.
  LayoutChildren();
  return TRUE;
}

BOOL PWNavigatorBar::DestroyWindow() {
  if (!IsWindow()) return FALSE;
  // The registry is emptied before the trees lose their windows. Record pointers obtained earlier
  // from GetNavItemData are invalid from here on.
  RemoveAllNavItems();
  if (slidesTree) slidesTree->DestroyWindow();
  if (dataTree) dataTree->DestroyWindow();
  const BOOL done = CSizingControlBar::DestroyWindow();
  // The bar gives up the font handles before they are deleted, so it is never left holding a freed
  // one.
  SetCaptionFonts(0, 0);
  DeleteCaptionFonts();
  return done;
}

void PWNavigatorBar::DeleteCaptionFonts() {
  for (HFONT& font : captionFonts_) {
    if (font) pwfonts::DeleteFont(font);
    font = 0;
  }
}

void PWNavigatorBar::LayoutChildren() {
  if (!tabWindow || !tabWindow->m_hWnd) return;
  QWidget* client = GetContentWidget();
  if (!client) return;
  const int width = client->width(), height = client->height() - kTopMargin;
  if (width <= 0 || height <= 0) return;
  // The tab window is moved first because its page rectangle, read next, follows from its size. A
  // client of 200 by 300 gives it 200 by 296 at (0, 4), and both trees then get the same page
  // rectangle, one over the other.
  pwmessages::MoveWindow(tabWindow->m_hWnd, 0, kTopMargin, width, height, true);
  RECT page{};
  tabWindow->GetPageRect(&page);
  for (DNTreeBase* tree : {static_cast<DNTreeBase*>(slidesTree), static_cast<DNTreeBase*>(dataTree)})
    if (tree && tree->m_hWnd)
      pwmessages::MoveWindow(tree->m_hWnd, page.left, page.top, page.right - page.left, page.bottom - page.top, true);
  pwmessages::MoveWindow(tabWindow->m_hWnd, 0, kTopMargin, width, height, true);
}

void PWNavigatorBar::OnDockStateChanged() {
  if (IsFloating()) return;
  const UINT side = GetDockBarId();
  // Only tabs that already stand at a side are moved: a bar docked left gets them on its right, a
  // bar docked elsewhere on its left. Tabs at the top stay as they are.
  if (tabWindow && (tabWindow->GetTabFlags() & (TabStyleLeft | TabStyleRight)))
    tabWindow->SetTabFlags(side == AFX_IDW_DOCKBAR_LEFT ? TabStyleRight : TabStyleLeft);
  DWORD style = GetBarStyle();
  CFrameWnd* site = m_pDockSite ? m_pDockSite : frame_;
  // Docked left, the bar trades its left alignment for the right one; docked right, it only gains
  // the right one. The frame is laid out again so that the new style takes effect. At other sides
  // the style is left alone.
  if (side == AFX_IDW_DOCKBAR_LEFT) {
    SetBarStyle((style & ~DWORD(CBRS_ALIGN_LEFT)) | CBRS_ALIGN_RIGHT);
    if (site) site->RecalcLayout();
  } else if (side == AFX_IDW_DOCKBAR_RIGHT) {
    SetBarStyle(style | CBRS_ALIGN_RIGHT);
    if (site) site->RecalcLayout();
  }
}

void PWNavigatorBar::OnCollapse(BOOL collapsed) {
  if (collapsed) return;
  LayoutChildren();
  SwitchToSelectedTab(FALSE);
}

int PWNavigatorBar::SwitchToSelectedTab(BOOL reportOnly) {
  if (!tabWindow) return -1;
  int index = -1;
  if (!tabWindow->GetSelectedTab(&index)) return -1;
  if (reportOnly) return index;
  // Any other index is returned to the caller without a change to the trees.
  if (index == 0 || index == 1) OnTabSelected(index);
  return index;
}

void PWNavigatorBar::OnTabSelected(int index) {
  DNTreeBase* shown = index == 0 ? static_cast<DNTreeBase*>(slidesTree) : static_cast<DNTreeBase*>(dataTree);
  DNTreeBase* hidden = index == 0 ? static_cast<DNTreeBase*>(dataTree) : static_cast<DNTreeBase*>(slidesTree);
  if (index != 0 && index != 1) return;
  // The trees share one rectangle, so the one leaving must be hidden or it could cover the other.
  if (hidden && hidden->GetTree()) hidden->GetTree()->hide();
  if (shown && shown->GetTree()) {
    shown->GetTree()->show();
    shown->GetTree()->update();
  }
}

void PWNavigatorBar::ShowBarMenu(QPoint screen) {
  const auto items = pwresources::LoadMenuResource(int32_t(kDNContextMenu));
  // The commands are the children of the resource's first entry, which has to be a popup;
  // otherwise no menu appears. Submenus inside it are passed over by the loop below.
  if (!items || items->empty() || items->front().kind != pwresources::MenuResourceItem::Popup) return;
  QMenu popup(GetContentWidget());
  popup.setObjectName(QStringLiteral("DocNavigatorBarMenu"));
  for (const auto& entry : items->front().children) {
    if (entry.kind == pwresources::MenuResourceItem::Separator) {
      popup.addSeparator();
    } else if (entry.kind == pwresources::MenuResourceItem::Item) {
      QAction* action = popup.addAction(entry.text);
      // The action carries its command id, from which the WM_COMMAND is made once exec returns the
      // chosen action.
      action->setData(uint(entry.id));
      const UINT id = entry.id;
      if (id == kCmdCut || id == kCmdCopy || id == kCmdPaste || id == kCmdPasteColorSet || id == kCmdSetDefault)
        action->setEnabled(false);
    }
  }
  QAction* chosen = popup.exec(screen);
  // The bar handles no command: a chosen one goes on to its owner, as for control bars.
  if (chosen && chosen->isEnabled())
    if (CWnd* owner = frame_ ? static_cast<CWnd*>(frame_) : nullptr; owner && owner->m_hWnd)
      pwmessages::SendMessage(owner->m_hWnd, WM_COMMAND, WPARAM(chosen->data().toUInt()), 0);
}

void PWNavigatorBar::Prune() { PruneNavItems(slidesTree, dataTree); }

LRESULT PWNavigatorBar::RelayDocumentEvent(WPARAM wParam, LPARAM lParam) {
  int32_t id = int32_t(wParam);
  // This call is made for its effect on id: an id of 0 gets a new record and its number is written
  // back, so both trees receive a usable id. Any other id stays as it is.
  GetNavItemData(&id);
  Send(slidesTree, PWM_NAVIGATORNOTICE, WPARAM(id), lParam);
  Send(dataTree, PWM_NAVIGATORNOTICE, WPARAM(id), lParam);
  if (const auto* event = reinterpret_cast<const DNDocumentEvent*>(lParam); event && event->event == kDNDocClosed)
    Prune();
  return 1;
}

LRESULT PWNavigatorBar::RelayChartEvent(WPARAM wParam, LPARAM lParam) {
  int32_t id = int32_t(wParam);
  // Id 0 is kept from GetNavItemData, which would make a new record for it. The change code is
  // read before the relay, so the test after it does not depend on the record having survived the
  // trees' handling.
  DNItemDataStruct* record = id ? GetNavItemData(&id) : nullptr;
  const int code = record && record->event ? record->event->code : -1;
  Send(slidesTree, PWM_NAVCHARTEVENT, wParam, lParam);
  Send(dataTree, PWM_NAVCHARTEVENT, wParam, lParam);
  if (code == kChangeDeleted || code == kChangeComment) Prune();
  return 0;
}

LRESULT PWNavigatorBar::RelayToOther(UINT message, WPARAM sender, LPARAM id) {
  DNTreeBase* from = reinterpret_cast<DNTreeBase*>(sender);
  // A sender other than the slides tree is taken for the data tree, so its message goes to the
  // slides. A renamed chart arrives there as a chart event, a renamed sheet as a sheet message
  // with 2 in wParam. It goes straight to the tree, so nothing is pruned.
  DNTreeBase* other = from == slidesTree ? static_cast<DNTreeBase*>(dataTree) : static_cast<DNTreeBase*>(slidesTree);
  if (!other) return 0;
  if (message == PWM_NAVRENAMEDCHART) return Send(other, PWM_NAVCHARTEVENT, WPARAM(id), 0);
  return Send(other, PWM_NAVIGATORSHEET, 2, id);
}

LRESULT PWNavigatorBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_NAVIGATORNOTICE:
      return RelayDocumentEvent(wParam, lParam);
    case PWM_NAVSLIDESHOWN:
      Send(slidesTree, message, wParam, lParam);
      return 0;
    case PWM_NAVIGATORREMOVEITEM:
      Send(slidesTree, message, wParam, lParam);
      Prune();
      return 0;
    case PWM_NAVCHARTEVENT:
      return RelayChartEvent(wParam, lParam);
    case PWM_NAVIGATORNOTIFY:
      Send(slidesTree, message, wParam, lParam);
      return 0;
    case PWM_NAVIGATORSHEET: {
      const LRESULT slides = slidesTree ? Send(slidesTree, message, wParam, lParam) : 0;
      const LRESULT data = dataTree ? Send(dataTree, message, wParam, lParam) : 0;
      if (wParam == 0) Prune();
      // The answers are combined bit by bit: 1 and 1 give 1, but 1 and 0 give 0. A missing tree
      // therefore makes the whole answer 0.
      return slides & data;
    }
    case PWM_NAVRENAMEDCHART:
    case PWM_NAVRENAMEDSHEET:
      return RelayToOther(message, wParam, lParam);
    case PWM_TABSELECTED:
      OnTabSelected(int(wParam));
      return 0;
    case PWM_NAVUNUSED:
      Send(dataTree, 35940, wParam, lParam);
      Send(slidesTree, 35941, wParam, lParam);
      return 0;
    default:
      return CSizingControlBar::WindowProc(message, wParam, lParam);
  }
}
