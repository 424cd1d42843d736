#pragma once
// The symbol dialog's library picture button: its pop-up has one sub-palette per open library
// that holds pictures, each showing the library's pictures as 48 x 48 thumbnails over their
// names. The owner learns a choice as WM_MULTIPALETTE_CHOICE, the entry's data naming the
// library and its value the index of the picture among the library's pictures.
#include <QString>
#include <vector>

#include "ui/dialogs/imagelist_button.h"
#include "ui/format/multi_palette.h"
#include "ui/library/library_format.h"

class CPWLibrary;
class CPWWinLibrary;
class LibMgrBar;

inline constexpr int kLibPictoSide = 48;
inline constexpr int kLibPictoCellWidth = 52, kLibPictoCellHeight = 81;
inline constexpr int kLibPictoMaxColumns = 3;

// The picture items of a library: its templates other than chart templates (kinds 3 and 4) and
// not deleted, in record order. Cell n of a sub-palette is the n-th of them.
std::vector<LibraryTemplate> LibraryPictureItems(const CPWLibrary* library);

class CLibPictoPalette : public CImagelistPalette {
 public:
  CLibPictoPalette(LibMgrBar* bar, CPWWinLibrary* library);
  ~CLibPictoPalette() override;

  // Reads the pictures (a read-only library is opened for reading around the reads) and lays
  // out the cells.
  void BuildItems(int mode) override;
  void DrawCell(HDC dc, int index, const RECT& inner) override;
  void SelectItem(int index) override;

  const std::vector<QString>& Names() const { return names_; }
  CPWWinLibrary* Library() const { return library_; }
  bool IsChanged() const { return changed_; }

 private:
  void FillImages();

  std::vector<QString> names_;
  LibMgrBar* bar_ = nullptr;
  CPWWinLibrary* library_ = nullptr;
  bool changed_ = false;
};

class CLibPictoButton : public CMultiButton {
 public:
  static constexpr UINT kStrMakeSelection = 2526;

  CLibPictoButton();
  ~CLibPictoButton() override;

  // Fills the pop-up from the bar's open libraries; false when the bar has no window or no
  // library holds pictures.
  bool Init(LibMgrBar* bar);
  bool AddLibrarySubPalette(int index, CPWWinLibrary* library);
  void OnChoiceChanged(MultiPaletteEntry* choice);
  void DrawButtonText(HDC dc, const RECT& rect);
  void DrawFace(HDC dc, const RECT& face) override;

  // The face's text: the chosen picture's name, or the prompt before a choice.
  QString ButtonText() const;
  bool IsInitialised() const { return initialised_; }
  bool HasItems() const { return GetCount() > 0; }
  LibMgrBar* Bar() const { return bar_; }
  // The library and the picture index of the current choice; false without one.
  bool Choice(CPWWinLibrary** library, int* index) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  QString name_;
  LibMgrBar* bar_ = nullptr;
  bool initialised_ = false;
};
