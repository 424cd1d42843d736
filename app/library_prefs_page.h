#pragma once
// The libraries page of the preferences sheet: the libraries the library manager opens at start-
// up, offered from the installation's library folder and any the user adds, each with a check,
// kept in the profile.
#include <QString>

#include "platform/mfc/property_sheet.h"

class QListWidget;

inline constexpr UINT kLibraryPrefsTemplate = 368;
inline constexpr int kLibraryPrefsList = 698;
inline constexpr int kLibraryPrefsBrowse = 700;

class CLibraryPrefsPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CLibraryPrefsPage)
  CLibraryPrefsPage();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnBrowse();

  // The folder whose "*.lb6" files are offered by their bare names.
  static QString LibraryFolder();
  // Whether two item texts name the same library: bare names within the library folder, the
  // letter case left out; an empty text names none.
  static bool SameLibrary(const QString& a, const QString& b);
  // Adds the text with its check unless a listed item names the same library; the item's row,
  // or -1 when it was listed already.
  int AddLibrary(const QString& text, bool checked);

  QListWidget* List() const;
  // The item naming the same library as the text; -1 when none.
  int FindLibrary(const QString& text) const;
};
