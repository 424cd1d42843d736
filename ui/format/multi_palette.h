#pragma once
// The cascading palette: one column of labelled entries, each with a submenu arrow and a child
// palette of its own that opens beside the entry while the mouse rests on it. The choice is made
// in a child and reported to the palette's owner as WM_MULTIPALETTE_CHOICE (the cell, the address
// of the entry), posted once both loops have ended. CMultiButton is the palette button that owns
// one, remembers the entry of the last choice and passes the choice on to its own owner.
#include <QString>

#include <memory>

#include "platform/win32/types.h"
#include "ui/format/palette_button.h"
#include "ui/format/palette_menu.h"

inline constexpr UINT kMultiPaletteArrowBitmap = 333;
inline constexpr int kMultiPaletteDefaultWidth = 144;

struct MultiPaletteEntry {
  CPaletteMenu* child = nullptr;  // owned
  void* data = nullptr;           // the caller's, not owned
  int value = -1;                 // the cell last chosen in the child
  QString text;
};

class CMultiPalette : public CPaletteMenu {
 public:
  CMultiPalette();
  ~CMultiPalette() override;

  void BuildItems(int mode) override;
  // The base's answer: never a cell of the palette itself; the choice comes as a message.
  int TrackPopup(CWnd* owner, POINT* at, int* selection) override;
  void SelectItem(int index) override;
  void HoverItem(int index) override;
  void DrawCell(HDC dc, int index, const RECT& inner) override;
  void DrawItem(HDC dc, int previous, int index, int frameMode) override;

  void SetItemWidth(int width) { entryWidth_ = width; }
  void SetCount(int n);
  // Ownership of child passes to the palette when TRUE comes back.
  BOOL SetEntry(int index, CPaletteMenu* child, const QString& text, void* data);
  void CloseChildren();
  void FreeEntries();
  int GetCount() const { return count_; }

  MultiPaletteEntry* Entry(int index) const { return index >= 0 && index < count_ ? &entries_[size_t(index)] : nullptr; }
  int EntryWidth() const { return entryWidth_; }
  HBITMAP ArrowBitmap(bool highlighted) const { return highlighted ? arrowHighlight_ : arrow_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnOpenChild(int index);
  LRESULT OnChildChoice(WPARAM cell);
  void OnMultiMouseMove(WPARAM keys, POINT pt);
  void OnMultiLButtonUp(POINT pt);
  void EndLoop();

  std::unique_ptr<MultiPaletteEntry[]> entries_;
  int count_ = 0;
  int entryWidth_ = 0;
  HBITMAP arrow_ = 0;
  HBITMAP arrowHighlight_ = 0;
};

class CMultiButton : public CPaletteButton {
 public:
  CMultiButton();
  ~CMultiButton() override;

  CPaletteMenu* GetPalette() override;
  // Opens the palette under the button, its left edge at the button's.
  BOOL DropDown(int mouseButton) override;
  int GetCount() const { return multiPalette_.GetCount(); }
  void ClearChoice();

  CMultiPalette& MultiPalette() { return multiPalette_; }
  MultiPaletteEntry* CurrentEntry() const { return current_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The choice: stores the entry and tells the owner.
  LRESULT OnMultiChoice(WPARAM wParam, LPARAM lParam);

 private:
  CMultiPalette multiPalette_;
  MultiPaletteEntry* current_ = nullptr;
};
