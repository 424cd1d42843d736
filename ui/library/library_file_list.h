#pragma once
// The preferences' list of library files, each with a check: the checked ones open with the
// library manager bar. A short-lived, fixed-size list that reads and writes one profile section.
#include <QString>
#include <vector>

class LibMgrBar;

struct LibraryFileEntry {
  QString path;  // empty: a free entry
  int checked = 0;
};

class CLibraryFileList {
 public:
  CLibraryFileList(int first, const QString& section, const QString& entryFormat, int size, int maxDisplayLength);
  virtual ~CLibraryFileList();

  virtual void Remove(int index);
  virtual void Add(const QString& path, int checked);
  virtual void ReadList();
  virtual void WriteList();

  int GetCount() const { return size_; }
  const LibraryFileEntry& GetEntry(int index) const { return entries_[size_t(index)]; }
  // The profile names of entry index (0-based).
  QString EntryName(int index) const;
  QString CheckName(int index) const;

 private:
  int size_;
  std::vector<LibraryFileEntry> entries_;
  QString section_;
  QString entryFormat_;
  int maxDisplayLength_;
};

inline constexpr char kLibraryListSection[] = "Preferences\\Libraries";

// Opens the checked libraries of the preferences' list on the bar; a file that is missing or
// fails to open is skipped and stays recorded.
void OpenRecordedLibraries(LibMgrBar* bar);
