#pragma once
// The class library's recent-file list: the paths of the last documents opened, newest first,
// kept in a profile section as "File1", "File2", ... and shown as numbered items of the File
// menu from the first recent-file command on.
#include <vector>

#include <QString>

#include "platform/win32/types.h"

class CCmdUI;

class CRecentFileList {
 public:
  // start: the number of the first item less one (0 numbers from "&1"); size: the entries kept.
  CRecentFileList(UINT start, const QString& section, const QString& entryFormat, int size,
                  int maxDisplayLength = 30);

  int GetSize() const { return int(names_.size()); }
  // Where the list keeps its entries: the profile section and the key format ("%1" the number).
  const QString& Section() const { return section_; }
  const QString& EntryFormat() const { return entryFormat_; }
  // The path of an entry, empty when the entry is unused or out of range.
  QString operator[](int index) const;
  // Puts the path first, taking it out of a later place; the oldest falls off the end.
  void Add(const QString& path);
  void Remove(int index);

  void ReadList();
  // Rewrites the section with the used entries only.
  void WriteList() const;

  // The entry as the menu shows it: the path shortened to the display length, keeping at least
  // the file name. False for an unused entry.
  bool GetDisplayName(QString* name, int index) const;
  // Puts the used entries into the menu at the item being updated, numbered "&1 " on; with no
  // entries the first item keeps its original text and is disabled.
  void UpdateMenu(CCmdUI* cmdUI);

 private:
  UINT start_;
  QString section_;
  QString entryFormat_;
  int maxDisplayLength_;
  std::vector<QString> names_;
  QString originalText_;
};

// The path shortened to maxLength characters with "..." for the folders left out; the file name
// is always kept whole.
QString AbbreviateFileName(const QString& path, int maxLength);
