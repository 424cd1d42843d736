/*
 * Fills a check list from two sources and saves it as one. OnInitDialog first lists the library
 * folder's files unchecked, then lays the stored profile entries over them, so a stored check
 * replaces that default. Additions go through AddLibrary, which turns away a library already
 * listed by its bare name or full path. OnApply stores the rows as they stand together with their
 * count, which the next OnInitDialog needs to size its reading.
 */
#include "app/library_prefs_page.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include "platform/file/data_folder.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/file_dialog.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "ui/library/library_file_list.h"

IMPLEMENT_DYNAMIC(CLibraryPrefsPage, CPropertyPage)

namespace {

constexpr int kFrameId = -1;
const QString kSection = QStringLiteral("Preferences");
const QString kCountKey = QStringLiteral("Libraries");

// The fallback serves only when the resource is missing; a resource that is present but empty is
// returned empty.
QString Loaded(int id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

bool IsBare(const QString& text) { return !text.contains(u'/') && !text.contains(u'\\'); }

QString FullPath(const QString& text) {
  return IsBare(text) ? QDir(CLibraryPrefsPage::LibraryFolder()).filePath(text) : text;
}

void RegisterTemplate() {
  if (FindDialogTemplate(kLibraryPrefsTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 252;
  t.cy = 180;
  t.caption = QStringLiteral("ライブラリ");
  t.items = {
      {C::Button, kFrameId, QStringLiteral(" 起動時の自動読み込み "), 7, 4, 238, 170, BS_GROUPBOX},
      {C::Static, kFrameId, QStringLiteral("使用可能なライブラリ :"), 14, 17, 120, 9, SS_LEFT},
      {C::ListBox, kLibraryPrefsList, QString(), 14, 28, 224, 120, LBS_SORT | LBS_NOTIFY | WS_TABSTOP},
      {C::Button, kLibraryPrefsBrowse, QStringLiteral("参照(&B)..."), 188, 154, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kLibraryPrefsTemplate, std::move(t));
}

}  // namespace

CLibraryPrefsPage::CLibraryPrefsPage() : CPropertyPage(kLibraryPrefsTemplate) { RegisterTemplate(); }

QString CLibraryPrefsPage::LibraryFolder() {
  // The installation keeps its starter libraries in the data folder.
  QString tail = Loaded(4422, "\\Libraries\\");
  tail.replace(u'\\', u'/');
  // With the fallback tail the joined text holds a double slash and a trailing one; cleanPath
  // drops both, so "/data" gives "/data/Libraries".
  return QDir::cleanPath(pwfile::DataFolder() + u'/' + tail);
}

bool CLibraryPrefsPage::SameLibrary(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  // Both sides are expanded first, so "a.lb6" matches "/data/Libraries/A.LB6" when
  // "/data/Libraries" is the library folder.
  return QDir::cleanPath(FullPath(a)).compare(QDir::cleanPath(FullPath(b)), Qt::CaseInsensitive) == 0;
}

// Null while the control does not exist or is no list widget, so callers test it before use.
QListWidget* CLibraryPrefsPage::List() const { return qobject_cast<QListWidget*>(GetDlgItem(kLibraryPrefsList)); }

int CLibraryPrefsPage::FindLibrary(const QString& text) const {
  QListWidget* list = List();
  if (!list) return -1;
  for (int i = 0; i < list->count(); ++i)
    if (SameLibrary(list->item(i)->text(), text)) return i;
  return -1;
}

int CLibraryPrefsPage::AddLibrary(const QString& text, bool checked) {
  QListWidget* list = List();
  if (!list || text.isEmpty() || FindLibrary(text) >= 0) return -1;
  auto* item = new QListWidgetItem(text);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  const QSignalBlocker quiet(list);
  list->addItem(item);
  // The row is asked of the list, not taken as the last one, since a sorted list may place the
  // item elsewhere.
  return list->row(item);
}

BOOL CLibraryPrefsPage::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  QListWidget* list = List();
  if (!list) return TRUE;
  // A check clicked is a change of the choice, as a selection change is.
  QObject::connect(list, &QListWidget::itemChanged, list, [this] { SetModified(TRUE); });
  // 2.
  const QStringList files = QDir(LibraryFolder()).entryList({QStringLiteral("*.lb6")}, QDir::Files, QDir::Name);
  for (const QString& name : files)
    if (name.endsWith(QLatin1String(".lb6"), Qt::CaseInsensitive)) AddLibrary(name, false);
  // 3.
  const int count = pwprofile::GetProfileInt(kSection, kCountKey, 0);
  // Nothing stored: the folder's files stay listed, all unchecked.
  if (count <= 0) return TRUE;
  CLibraryFileList stored(0, QString::fromLatin1(kLibraryListSection), Loaded(4421, "File%d"), count, 30);
  stored.ReadList();
  // 4.
  for (int i = 0; i < stored.GetCount(); ++i) {
    const LibraryFileEntry& entry = stored.GetEntry(i);
    if (entry.path.isEmpty()) continue;
    int row = FindLibrary(entry.path);
    // An entry with a path that matches no row is listed only if checked. An unchecked library
    // from outside the folder is thus dropped when the page opens again, and the next OnApply no
    // longer stores it.
    if (row < 0 && (IsBare(entry.path) || entry.checked)) row = AddLibrary(entry.path, entry.checked != 0);
    if (row < 0) continue;
    // itemChanged is already connected, so without the blocker restoring a check would mark the
    // page modified before the user touched it.
    const QSignalBlocker quiet(list);
    list->item(row)->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
  }
  // 5.
  return TRUE;
}

void CLibraryPrefsPage::OnBrowse() {
  CFileDialog dialog(TRUE, QStringLiteral("lb7"), QString(), OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY,
                     ParseFilterString(Loaded(3866, "Library (*.lb7)|*.lb7|(*.lb6)|*.lb6|(*.lbr)|*.lbr||")));
  dialog.m_title = Loaded(3868, "ライブラリを開く");
  if (dialog.DoModal() != IDOK) return;
  // Added unchecked, so the user still has to tick it; a library already listed keeps its row and
  // check.
  AddLibrary(dialog.GetPathName(), false);
}

BOOL CLibraryPrefsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kLibraryPrefsBrowse && code == BN_CLICKED) {
    OnBrowse();
    return TRUE;
  }
  if (id == kLibraryPrefsList && code == LBN_SELCHANGE) {
    SetModified(TRUE);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CLibraryPrefsPage::OnApply() {
  // 1.
  QListWidget* list = List();
  const int count = list ? list->count() : 0;
  // 2.
  CLibraryFileList stored(0, QString::fromLatin1(kLibraryListSection), Loaded(4421, "File%d"), count, 30);
  for (int i = 0; i < count; ++i) {
    QListWidgetItem* item = list->item(i);
    // Bare names are stored as absolute paths; FindLibrary leads them back to their bare rows at
    // the next opening. Unchecked rows are stored too, with 0.
    stored.Add(QFileInfo(FullPath(item->text())).absoluteFilePath(), item->checkState() == Qt::Checked ? 1 : 0);
  }
  // 3.
  stored.WriteList();
  // 4.
  pwprofile::WriteProfileInt(kSection, kCountKey, count);
  SetModified(FALSE);
  return CPropertyPage::OnApply();
}
