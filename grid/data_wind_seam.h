#pragma once
// The data window until the data sheet's own exists: a tool window of class "EfxData" that a
// chart frame makes, places, shows, raises and destroys, holding the document's data sheet grid
// over the document's data manager, which fills it. The window's bars are not shown yet, and it
// has no always-open button, so it is never kept open.
#include <memory>

#include <QString>

#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

class CDocument;
class CFrameWnd;
class PWDocGridWindow;
class PWGridCtl;
class QWidget;

inline constexpr char kDataWindowClass[] = "EfxData";
inline constexpr UINT kDataWindowId = 1066;
// The data window's always-open button.
inline constexpr UINT kDataWindowKeepOpen = 32879;
// Shows a window without activating it.
inline constexpr int SW_SHOWNA = 8;

class DataWind : public CWnd {
 public:
  DECLARE_DYNAMIC(DataWind)
  DataWind();
  ~DataWind() override;
  DataWind(const DataWind&) = delete;
  DataWind& operator=(const DataWind&) = delete;

  // Registers the window class once; false when it cannot be registered.
  static bool RegisterWindowClass();
  // The window: a tool window (hidden) at rect (screen, frame included) kept above owner, and
  // its window of the class above with parent as its parent, and the grid in it; FALSE when the
  // class is missing or the window or its grid cannot be made.
  BOOL CreateEx(const QString& title, const RECT& rect, HWND parent, QWidget* owner = nullptr);
  BOOL IsWindow() const;
  // Destroys the window; the object stays.
  BOOL DestroyWindow();

  // Records the document shown; the previous one.
  CDocument* SetDocument(CDocument* doc);
  CDocument* GetDocument() const { return document_; }
  // The chart frame served: the given one, else none.
  void SetTargetFrame(CFrameWnd* frame);
  CFrameWnd* GetTargetFrame() const { return target_; }
  // The grid, made with the window on the document's data manager; null before, or when it could
  // not be made.
  PWGridCtl* GetGridCtl() const;
  // The grid as the document reaches it; null without a grid.
  PWDocGridWindow* GetDocGridWindow() const;
  // Repaints the window when it is visible.
  void RefreshGrid();
  int RefreshCount() const { return refreshes_; }
  // The always-open button's state; 0 without the button.
  BOOL IsKeptOpen() const { return FALSE; }
  // Negative: the window has no always-open button.
  int SetKeepOpen(BOOL pressed);

  void SetDlgCtrlID(UINT id) { id_ = id; }
  UINT GetDlgCtrlID() const { return id_; }
  void SetWindowText(const QString& text);
  QString GetWindowText() const;
  // Moves and sizes the window (screen coordinates of its frame).
  void MoveWindow(const RECT& rect);
  void GetWindowRect(RECT* rect) const;
  // SW_HIDE, SW_SHOWNA, SW_SHOWNORMAL and the like.
  void ShowWindow(int command);
  BOOL IsWindowVisible() const;
  // To the top of its owner's tool windows, or just below above when given.
  void Raise(QWidget* below = nullptr);
  QWidget* GetWidget() const;

 private:
  struct Window;
  struct Grid;
  bool MakeGrid();
  void ReleaseGrid();
  std::unique_ptr<Window> window_;
  std::unique_ptr<Grid> grid_;
  CDocument* document_ = nullptr;
  CFrameWnd* target_ = nullptr;
  UINT id_ = 0;
  int refreshes_ = 0;
};
