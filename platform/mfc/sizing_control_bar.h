#pragma once
// The sizing control bar kit on a QDockWidget: a bar with a title that the user sizes, docks
// at a side of its frame or floats, holding one content widget. Its sizes (horizontal,
// vertical, floating) and its collapsed flag are kept in the profile section
// "<profile name>-SCBar-<bar id>", as the kit keeps them.
#include <QSize>
#include <QString>

#include "platform/mfc/control_bar.h"

class QDockWidget;

class CSizingControlBar : public CControlBar {
 public:
  DECLARE_DYNAMIC(CSizingControlBar)
  CSizingControlBar();
  ~CSizingControlBar() override;

  // Makes the dock widget as a child of parent with the title, the default size for every
  // state, a gripper (title bar) or not, the id and the window style's bar bits. FALSE when
  // parent has no widget or the window cannot be made.
  virtual BOOL Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id,
                      DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP);
  QDockWidget* GetDockWidget() const;

  // The widget the bar shows; the bar owns it from then on (the previous one is deleted).
  void SetContentWidget(QWidget* content);
  QWidget* GetContentWidget() const;

  QSize GetHorzSize() const { return sizeHorz_; }
  QSize GetVertSize() const { return sizeVert_; }
  QSize GetFloatSize() const { return sizeFloat_; }
  // The size the bar takes in the state it is in now.
  QSize GetCurrentSize() const;
  void SetSizes(QSize horz, QSize vert, QSize floating);

  // Collapsed: only the title shows.
  BOOL IsCollapsed() const { return collapsed_; }
  void Collapse(BOOL collapse);

  // The caption's fonts: horz while the title runs across the bar, vert while it runs down its
  // side; 0 keeps the widget's own. The bar keeps owning them.
  void SetCaptionFonts(HFONT horz, HFONT vert);

  // The sizes and flag from, and to, the kit's profile section; LoadState keeps what it has for
  // values that are missing. FALSE without a profile name.
  virtual BOOL LoadState(const QString& profileName);
  virtual BOOL SaveState(const QString& profileName);
  // The profile section of a profile name for this bar.
  QString StateSection(const QString& profileName) const;

  BOOL DestroyWindow() override;
  void OnSizeParent(AFX_SIZEPARENTPARAMS* params) override;
  UINT GetDockBarId() const override;
  BOOL IsFloating() const override;

 protected:
  // Told after the bar docks at another side, floats or docks again, once the move is done.
  virtual void OnDockStateChanged() {}
  // Told after every Collapse, with the new state.
  virtual void OnCollapse(BOOL /*collapsed*/) {}

  void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;
  void PlaceInFrame(QMainWindow* window, UINT dockBarId, const RECT* screenRect) override;
  void FloatInFrame(QMainWindow* window, POINT screenPoint, DWORD align) override;
  void RemoveFromFrame(QMainWindow* window) override;

 private:
  void ApplySize();
  void ApplyCaptionFont();
  void NoteDockMoved();
  bool dockNoticePending_ = false;
  HFONT captionHorz_ = 0, captionVert_ = 0;
  QSize sizeHorz_, sizeVert_, sizeFloat_;
  bool collapsed_ = false;
};
