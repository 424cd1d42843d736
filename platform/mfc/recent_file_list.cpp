/*
 * Keeps a fixed number of path slots, newest first, with an empty string for an unused one.
 * Adding, removing and reading refill the slots without changing their number, so GetSize is the
 * capacity and not the count of used entries. ReadList brings paths in from the profile,
 * UpdateMenu shows them, and changes last only once WriteList is called.
 */
#include "platform/mfc/recent_file_list.h"

#include <algorithm>

#include <QAction>
#include <QMenu>

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/command_actions.h"
#include "platform/profile/profile.h"

CRecentFileList::CRecentFileList(UINT start, const QString& section, const QString& entryFormat,
                                 int size, int maxDisplayLength)
    : start_(start), section_(section), entryFormat_(entryFormat),
      maxDisplayLength_(maxDisplayLength), names_(size_t(std::max(size, 0))) {}

QString CRecentFileList::operator[](int index) const {
  return index >= 0 && index < GetSize() ? names_[size_t(index)] : QString();
}

void CRecentFileList::Add(const QString& path) {
  if (path.isEmpty() || names_.empty()) return;
  auto it = std::find(names_.begin(), names_.end(), path);
  // A path not in the list takes over the last slot. With A, B, C, adding C gives C, A, B, while
  // adding D gives D, A, B.
  if (it == names_.end()) it = names_.end() - 1;
  std::move_backward(names_.begin(), it, it + 1);
  names_.front() = path;
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= GetSize()) return;
  names_.erase(names_.begin() + index);
  // The empty slot keeps the capacity, which would otherwise shrink with each removal.
  names_.push_back(QString());
}

void CRecentFileList::ReadList() {
  for (int i = 0; i < GetSize(); ++i)
    names_[size_t(i)] = pwprofile::GetProfileString(section_, entryFormat_.arg(i + 1));
}

void CRecentFileList::WriteList() const {
  // Old keys go first, or an entry since removed would come back at the next ReadList.
  pwprofile::DeleteProfileSection(section_);
  for (int i = 0; i < GetSize(); ++i)
    if (!names_[size_t(i)].isEmpty())
      pwprofile::WriteProfileString(section_, entryFormat_.arg(i + 1), names_[size_t(i)]);
}

bool CRecentFileList::GetDisplayName(QString* name, int index) const {
  const QString path = (*this)[index];
  if (path.isEmpty()) return false;
  *name = AbbreviateFileName(path, maxDisplayLength_);
  return true;
}

void CRecentFileList::UpdateMenu(CCmdUI* ui) {
  if (!ui) return;
  // The first item's own text ("recent files") comes back when the list is empty.
  if (ui->m_pAction && originalText_.isEmpty() && !ui->m_pAction->text().startsWith('&'))
    originalText_ = ui->m_pAction->text();
  QMenu* menu = ui->m_pMenu;
  const UINT first = ui->m_nID;
  if (GetSize() == 0 || names_.front().isEmpty()) {
    if (menu)
      for (int i = 1; i < GetSize(); ++i) menu->removeAction(pwmfc::CommandAction(first + UINT(i)));
    if (!originalText_.isEmpty()) ui->SetText(originalText_);
    ui->Enable(FALSE);
    if (menu) ui->m_nIndexMax = UINT(menu->actions().size());
    return;
  }
  if (!menu) return;
  // The items of the last update go first, so that they are not counted in the insert position.
  // With m_nIndex 4 and three paths, the items land at 4, 5 and 6, and m_nIndex ends at 6.
  for (int i = 0; i < GetSize(); ++i) menu->removeAction(pwmfc::CommandAction(first + UINT(i)));
  UINT index = ui->m_nIndex;
  for (int i = 0; i < GetSize(); ++i) {
    QString name;
    if (!GetDisplayName(&name, i)) break;
    name.replace("&", "&&");
    QAction* action = pwmfc::CommandAction(first + UINT(i));
    // The name is joined after arg, so a "%1" in a path stays as it is. With start_ 0 the tenth
    // item is numbered 0.
    action->setText(QString("&%1 ").arg((i + 1 + int(start_)) % 10) + name);
    action->setEnabled(true);
    const QList<QAction*> items = menu->actions();
    menu->insertAction(int(index) < items.size() ? items[int(index)] : nullptr, action);
    ++index;
  }
  ui->m_nIndex = index - 1;  // the last item added: the menu's update goes on after it
  ui->m_nIndexMax = UINT(menu->actions().size());
  ui->m_bEnableChanged = TRUE;
}

QString AbbreviateFileName(const QString& path, int maxLength) {
  if (path.size() <= maxLength) return path;
  const int slash = path.lastIndexOf('/');
  const QString name = path.mid(slash + 1);
  if (slash < 0 || name.size() + 4 >= maxLength) return name;
  // The first folder stays, then as many of the last folders as fit after "...".
  const int firstEnd = path.indexOf('/', 1);
  // For "/home/docs/work/notes.txt" (25 characters) and maxLength 24, head is "/home/" and tail
  // grows to "/work/notes.txt": 6 + 3 + 15 = 24 fits, giving "/home/.../work/notes.txt".
  const QString head = path.left(firstEnd + 1);
  QString tail = path.mid(slash);
  int cut = slash;
  while (cut > firstEnd) {
    const int prev = path.lastIndexOf('/', cut - 1);
    if (prev <= firstEnd) break;
    const QString longer = path.mid(prev);
    if (head.size() + 3 + longer.size() > maxLength) break;
    tail = longer;
    cut = prev;
  }
  if (head.size() + 3 + tail.size() > maxLength) return name;
  return head + "..." + tail;
}
