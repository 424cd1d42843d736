/*
 * Keeps a fixed number of library paths with their check marks, moves them to and from a profile
 * section, and opens the checked ones on the bar. An empty path marks a free entry throughout.
 * OpenRecordedLibraries works on a list of its own and does not call WriteList, so what it removes
 * there stays in the profile.
 */
#include "ui/library/library_file_list.h"

#include <QFileInfo>
#include <cstdio>

#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "ui/library/lib_mgr_bar.h"

namespace {

QString LoadTextOr(int id, const char* fallback) {
  const auto text = pwresources::LoadStringResource(id);
  return text ? *text : QString::fromUtf8(fallback);
}

QString FormatNumber(const QString& format, int n) {
  QString out = format;
  return out.replace(QLatin1String("%d"), QString::number(n));
}

}  // namespace

// size_ is declared before entries_ and so is set first, which lets entries_ take its length from
// it. A negative size becomes 0.
CLibraryFileList::CLibraryFileList(int /*first*/, const QString& section, const QString& entryFormat, int size,
                                   int maxDisplayLength)
    : size_(size < 0 ? 0 : size),
      entries_(size_t(size_)),
      section_(section),
      entryFormat_(entryFormat),
      maxDisplayLength_(maxDisplayLength) {}

CLibraryFileList::~CLibraryFileList() = default;

// Profile names count from 1: with the format "File%d", index 0 is "File1".
QString CLibraryFileList::EntryName(int index) const { return FormatNumber(entryFormat_, index + 1); }

// Built on the entry's name, so "%s_Checked" gives "File1_Checked" for index 0.
QString CLibraryFileList::CheckName(int index) const {
  QString format = LoadTextOr(4420, "%s_Checked");
  return format.replace(QLatin1String("%s"), EntryName(index));
}

// Later entries move down one place and the last becomes free, so the list keeps its size.
void CLibraryFileList::Remove(int index) {
  if (index < 0 || index >= size_) return;
  for (int i = index; i + 1 < size_; ++i) entries_[size_t(i)] = entries_[size_t(i + 1)];
  entries_[size_t(size_ - 1)] = LibraryFileEntry{};
}

void CLibraryFileList::Add(const QString& path, int checked) {
  for (LibraryFileEntry& entry : entries_) {
    if (!entry.path.isEmpty()) continue;
    // The limit below counts UTF-8 bytes, not characters, so accented letters use it up faster.
    const QString full = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (full.isEmpty() || full.toUtf8().size() >= 260) {
      std::printf("GetFullPathName failed with error %d.\n", full.isEmpty() ? 123 : 206);
      return;
    }
    entry.path = full;
    entry.checked = checked;
    return;
  }
}

void CLibraryFileList::ReadList() {
  for (int i = 0; i < size_; ++i) {
    entries_[size_t(i)].path = pwprofile::GetProfileString(section_, EntryName(i));
    entries_[size_t(i)].checked = pwprofile::GetProfileInt(section_, CheckName(i), 0);
  }
}

void CLibraryFileList::WriteList() {
  // The section is cleared first, or the keys of entries freed since the last write would remain.
  pwprofile::DeleteProfileSection(section_);
  for (int i = 0; i < size_; ++i) {
    const LibraryFileEntry& entry = entries_[size_t(i)];
    if (entry.path.isEmpty()) continue;
    pwprofile::WriteProfileString(section_, EntryName(i), entry.path);
    pwprofile::WriteProfileInt(section_, CheckName(i), int16_t(entry.checked));
  }
}

void OpenRecordedLibraries(LibMgrBar* bar) {
  if (!bar) return;
  const QString format = LoadTextOr(4421, "File%d");
  const int size = pwprofile::GetProfileInt(QStringLiteral("Preferences"), QStringLiteral("Libraries"), 0);
  if (size <= 0) return;
  CLibraryFileList list(0, QString::fromLatin1(kLibraryListSection), format, size, 30);
  list.ReadList();
  int i = 0;
  while (i < list.GetCount()) {
    const LibraryFileEntry entry = list.GetEntry(i);
    if (entry.checked == 0 || entry.path.isEmpty()) {
      ++i;
      continue;
    }
    // Past the menu's twelve places a library could not be chosen: the rest stay recorded.
    if (bar->GetOpenLibraryCount() >= kMaxOpenLibraries) return;
    if (QFileInfo::exists(entry.path) && bar->OpenLibrary(entry.path, false)) {
      ++i;
      continue;
    }
    // The next entry has moved into place i, so i is not advanced. The loop still ends, because
    // the places freed at the end are empty and are stepped over.
    list.Remove(i);
  }
}
