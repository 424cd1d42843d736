#pragma once
// The background editing window of a document view: a drawing window that, while a background
// is edited, lies over the slide's drawing window and shows the background's drawing on its own
// canvas, with the frame in background mode (title, bars, menu, command locks). It also answers
// the view's questions about the document's backgrounds by position and renames and deletes them.
#include <cstdint>
#include <map>

#include <QString>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"
#include "views/drawing_wnd.h"

struct PageEntry;
class CChildFrame;
class CLytApplyView;

// The menu installed while a background is edited.
inline constexpr UINT kBackgroundEditMenu = 276;
// The window posts itself this when its view had no document at creation.
inline constexpr UINT kAttachCommonBackgroundMessage = 36906;
// Positions skip the backgrounds whose drawing carries this (the blank background).
inline constexpr uint32_t kBackgroundListExclusion = 0x200000;

// Whether a background is being edited in any view: set when an edit begins, cleared when it
// ends (left set, it would outlive the edit).
bool IsBackgroundEditingActive();

class CBkDrawingWnd : public CDrawingWnd {
 public:
  DECLARE_DYNAMIC(CBkDrawingWnd)
  CBkDrawingWnd() = default;
  ~CBkDrawingWnd() override;

  int OnCreate() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DestroyWindow() override;

  // Starts editing that background, or switches to it; nothing when it is edited already or
  // cannot be found. 0.
  virtual int EditBackground(int16_t backgroundId);
  virtual void EndBackgroundEdit();
  virtual BOOL IsEditing() const { return m_bEditing ? TRUE : FALSE; }

  // Positions count the pages with the background flag in page order, skipping those whose
  // drawing carries a flag of exclusion.
  virtual int GetBackgroundCount(uint32_t exclusion);
  // The position of the edited background, -1 when it is not among them.
  virtual int GetBackgroundIndex(uint32_t exclusion);
  // 1 with *entry set to the page's entry (valid until the page list moves).
  int GetNthBackground(int position, uint32_t exclusion, PageEntry** entry);
  int GetBackgroundPosition(uint32_t exclusion, const PageEntry* entry);
  // Edits the background at that position (the blank one skipped); 1 when found.
  int SelectNthBackground(int position);
  // The name into a buffer of 256 characters, NUL-terminated; 1 when found.
  int GetNthBackgroundName(int position, char16_t* buffer);
  // 1 renamed, 0 refused (the common and blank ones, and their reserved names with a beep).
  int RenameBackground(int position, const QString& name);
  // Position -1 is the edited one. The page removal's status; 0 when refused.
  virtual int DeleteBackground(int position);
  int DeleteBackgroundById(int16_t id);

  // The layouts of the document's layout list, by id, for the navigator: the list's answers, 0
  // without a list.
  int RenameLayout(int16_t id, const QString& name);
  int DeleteLayout(int16_t id);

  int16_t GetEditedBackgroundId() const { return m_nBackgroundId; }
  Handle GetEditedBackground() const { return m_hBackground; }
  // The layouts whose thumbnails are redrawn when the edit ends, by page id.
  const std::map<int16_t, Handle>& GetLayoutsToRefresh() const { return m_mapLayoutsToRefresh; }

 protected:
  void OnPaint() override;

 private:
  Handle DocRecord() const;
  CChildFrame* Frame() const;
  // The chart document the window serves: its own, else its view's.
  CPWDoc* OwnerDoc() const;
  CLytApplyView* LayoutList() const;
  // Layout pages (not the blank layout) whose link names the background by id or drawing.
  void CollectLayoutsUsing(int16_t id, Handle drawing);
  // The edited background, when changed, marks the layouts using it and loses the mark.
  void NoteEditedChanges();
  // The backgrounds bar, when shown, lists the backgrounds afresh.
  void RefreshBackgroundsBar();
  void AttachCommonBackgroundToLayoutDoc();
  void ShowBar(bool backgrounds, bool show);

  int m_bEditing = 0;
  Handle m_hSlideDrawing = nullptr;
  Handle m_hBackground = nullptr;
  int16_t m_nBackgroundId = 0;
  HMENU m_hMenu = 0;
  HMENU m_hSavedMenu = 0;
  int m_bDataWindowWasShown = 0;
  int m_bLayoutWindowWasShown = 0;
  std::map<int16_t, Handle> m_mapLayoutsToRefresh;
};
