/*
 * Registers page templates with the controls each keeps hidden, then prepares the created controls
 * and sorts their command messages. RegisterPage must run before HideTemplateHidden can find a
 * page's list, as both use one map keyed by template id.
 */
#include "ui/dialogs/options_page_kit.h"

#include <map>

#include <QComboBox>
#include <QLabel>

#include "platform/resources/string_table.h"

namespace optkit {

namespace {
// Built on first use, so a page can register even while other files' statics are being
// initialised.
std::map<UINT, std::vector<int>>& HiddenItems() {
  static std::map<UINT, std::vector<int>> hidden;
  return hidden;
}
}  // namespace

void RegisterPage(UINT id, const char* caption, std::vector<DialogItem> items, std::vector<int> hidden) {
  DialogTemplate t;
  t.cx = kPageWidth;
  t.cy = kPageHeight;
  t.caption = T(caption);
  t.items = std::move(items);
  RegisterDialogTemplate(id, std::move(t));
  HiddenItems()[id] = std::move(hidden);
}

void HideTemplateHidden(CDialog* page) {
  const auto it = HiddenItems().find(page->GetTemplateId());
  if (it == HiddenItems().end()) return;
  for (int id : it->second)
    if (QWidget* w = page->GetDlgItem(id)) w->hide();
}

void EtchLines(CDialog* page) {
  QWidget* root = page->GetSafeWidget();
  const DialogTemplate* t = page->GetTemplate();
  if (!root || !t) return;
  for (const DialogItem& item : t->items) {
    if (item.itemClass != DialogItemClass::Static || !item.text.isEmpty() || item.cy != 1) continue;
    const QRect place = MapDialogRect(QRect(item.x, item.y, item.cx, item.cy));
    // Labels are matched by mapped rectangle, not by id, so this has to run before anything moves
    // them.
    for (auto* label : root->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (label->geometry() != place || !label->text().isEmpty()) continue;
      label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
      label->setGeometry(place.x(), place.y(), place.width(), 2);
    }
  }
}

void FillList(CDialog* page, int id, std::initializer_list<const char*> items) {
  auto* combo = qobject_cast<QComboBox*>(page->GetDlgItem(id));
  // A list that already has entries is left alone, so a second call adds no duplicates.
  if (!combo || combo->count()) return;
  for (const char* item : items) combo->addItem(T(item));
}

bool IsValueCommand(WPARAM wParam, std::initializer_list<int> buttons, std::initializer_list<int> lists,
                    std::initializer_list<int> edits) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  auto in = [id](std::initializer_list<int> ids) {
    for (int i : ids)
      if (i == id) return true;
    return false;
  };
  // Id and notification must agree: an id listed only in edits gives false with BN_CLICKED.
  return (code == BN_CLICKED && in(buttons)) || (code == CBN_SELCHANGE && in(lists)) ||
         (code == EN_CHANGE && in(edits));
}

// Only ever checks the box; when the condition fails, its state stays as it was.
void DataOnlyRule(CDialog* page, int dataOnly, int dataOnlyBase, int transparent, int transparentId) {
  if (dataOnly && !dataOnlyBase && !transparent) page->CheckDlgButton(transparentId, TRUE);
}

QString LoadText(int id, const QString& fallback) {
  // A string that loads but is empty is kept; the fallback replaces only a missing value.
  return pwresources::LoadStringResource(id).value_or(fallback);
}

std::pair<QString, QString> SplitAtNewline(const QString& text) {
  // Only the first newline splits: "a\nb\nc" gives "a" and "b\nc".
  const qsizetype at = text.indexOf(QLatin1Char('\n'));
  if (at < 0) return {text, QString()};
  return {text.left(at), text.mid(at + 1)};
}

}  // namespace optkit
