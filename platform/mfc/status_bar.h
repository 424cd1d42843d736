#pragma once
// The class library's status bar on a QStatusBar: one label per pane, in the order of the
// indicators; a pane with SBPS_STRETCH takes the room the others leave. In a frame it is the
// QMainWindow's status bar.
#include <vector>

#include <QString>

#include "platform/mfc/control_bar.h"

class QLabel;
class QStatusBar;

inline constexpr UINT ID_SEPARATOR = 0;
// Pane styles.
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_OWNERDRAW = 0x1000;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
 public:
  DECLARE_DYNAMIC(CStatusBar)
  CStatusBar();
  ~CStatusBar() override;

  // Makes the bar as a child of parent; FALSE when parent has no widget.
  virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM,
                      UINT id = AFX_IDW_STATUS_BAR);
  QStatusBar* GetStatusBar() const;

  // One pane per id, replacing the panes before; a pane whose id has a string in the string
  // table starts with that text and that text's width, the others empty and of width 0; a
  // separator id (0) first becomes the stretching pane without borders. FALSE for a null list
  // with count > 0 or without a window.
  BOOL SetIndicators(const UINT* ids, int count);

  int GetCount() const { return int(panes_.size()); }
  // The index of the pane of id; -1 when none.
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  QString GetPaneText(int index) const;
  BOOL SetPaneText(int index, const QString& text, BOOL update = TRUE);
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  // The width of text in the panes' font, in pixels.
  int GetTextWidth(const QString& text) const;
  // The label of pane index; null out of range.
  QLabel* GetPaneLabel(int index) const;

  BOOL DestroyWindow() override;

 private:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    QString text;
    QLabel* label = nullptr;  // owned by the QStatusBar
  };
  void ApplyPane(int index);
  std::vector<Pane> panes_;
};
