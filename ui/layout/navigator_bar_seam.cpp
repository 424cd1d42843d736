#include "ui/layout/navigator_bar_seam.h"

#include <map>
#include <memory>
#include <tuple>

#include <QTreeWidget>

#include "platform/bytes.h"
#include "platform/mfc/document.h"

#include "core/pwmessages.h"

IMPLEMENT_DYNAMIC(PWNavigatorBar, CSizingControlBar)

namespace {
// The view's notices to the navigator (items added, renamed, removed, documents finished).
constexpr UINT kNavigatorNotices[] = {PWM_NAVIGATORNOTICE, 35946, PWM_NAVIGATORREMOVEITEM, 35948,
                                      PWM_NAVIGATORNOTIFY};
}  // namespace

PWNavigatorBar::PWNavigatorBar(CFrameWnd* frame) : frame_(frame) {}

PWNavigatorBar::~PWNavigatorBar() = default;

BOOL PWNavigatorBar::Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id,
                            DWORD style) {
  if (!CSizingControlBar::Create(title, parent, defaultSize, gripper, id, style)) return FALSE;
  auto* tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  SetContentWidget(tree);
  return TRUE;
}

QTreeWidget* PWNavigatorBar::GetTree() const { return qobject_cast<QTreeWidget*>(GetContentWidget()); }

LRESULT PWNavigatorBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  for (UINT notice : kNavigatorNotices) {
    if (message == notice) {
      lastNotice_ = message;
      lastNoticeItem_ = wParam;
      return 0;
    }
  }
  return CSizingControlBar::WindowProc(message, wParam, lParam);
}

namespace {
std::map<int32_t, std::unique_ptr<DNItemDataStruct>>& NavItems() {
  static std::map<int32_t, std::unique_ptr<DNItemDataStruct>> items;
  return items;
}

int32_t NewNavItemId() {
  static int32_t next = 0;
  return ++next;
}
}  // namespace

DNItemDataStruct* GetNavItemData(int32_t* id) {
  if (!id) return nullptr;
  auto& items = NavItems();
  if (*id == 0) {
    const int32_t made = NewNavItemId();
    auto record = std::make_unique<DNItemDataStruct>();
    record->id = uint32_t(made);
    *id = made;
    return items.emplace(made, std::move(record)).first->second.get();
  }
  const auto it = items.find(*id);
  return it == items.end() ? nullptr : it->second.get();
}

int32_t GetNavItemId(int kind, CDocument* doc, CView* view, const void* bag, const uint8_t* record,
                     int flags) {
  using Key = std::tuple<int, const void*, const void*, const void*, int, int, int>;
  static std::map<Key, int32_t> ids;
  int canvas = 0, sheet = 0;
  if (kind != kNavItemCanvas && kind != kNavItemBackground && record) {
    canvas = pwbytes::GetI16LE(record + kNavRecordIndexOffset);
    sheet = pwbytes::GetI16LE(record + kNavRecordSheetOffset);
  }
  // A data sheet, background or layout is told apart by its number; a data sheet without one
  // is a new item every time.
  const bool byValue = kind == kNavItemDataSheet || kind == kNavItemBackground || kind == kNavItemLayout;
  int32_t fresh = 0;
  int32_t* id = &fresh;
  if (!(kind == kNavItemDataSheet && flags == 0)) {
    const Key key{kind, doc, view, bag, canvas, sheet, byValue ? flags : 0};
    auto [it, made] = ids.try_emplace(key, 0);
    if (!made) return it->second;
    id = &it->second;
  }
  DNItemDataStruct* item = GetNavItemData(id);
  item->kind = uint8_t(kind);
  item->document = doc;
  item->owner = view;
  item->page = bag;
  item->value = flags;
  return *id;
}
