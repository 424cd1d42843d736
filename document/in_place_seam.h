#pragma once
// What in-place activation needs of a container and of the frame the document is active in.
// There is no OLE server here, so nothing makes these in the program; the document's in-place
// hooks work on whatever is given, and tests give fakes.
#include <QString>
#include <QStringList>

#include "platform/win32/types.h"

class PWDocViewWindow;

// The container's in-place site and its frame window's border negotiation.
class PWInPlaceSite {
 public:
  virtual ~PWInPlaceSite() = default;
  // The object is to move to rect.
  virtual void OnPosRectChange(const RECT& rect) = 0;
  virtual void Release() {}
  // The rectangle the container offers for bars; false when it gives none.
  virtual bool GetBorder(RECT* border) = 0;
  // Whether the container grants this much room on each side.
  virtual bool RequestBorderSpace(const RECT& widths) = 0;
  // Null: no border space at all.
  virtual void SetBorderSpace(const RECT* widths) = 0;
};

// A frame that holds control bars: the in-place frame's main frame or its document frame.
class PWBarFrame {
 public:
  virtual ~PWBarFrame() = default;
  // The room the bars leave inside border (the class library's reposition with the query flag,
  // every bar, stretched).
  virtual RECT QueryBarRoom(const RECT& border) = 0;
  // The bars laid out in border.
  virtual void PlaceBars(const RECT& border) = 0;
  virtual int ControlBarCount() = 0;
  // Every bar that is not floating is drawn again.
  virtual void RepaintDockedBars() = 0;
  virtual void ShowControlBars(bool show) = 0;
};

// The library manager bar: its libraries' paths in its order, and its sizes and collapsed state
// saved under a profile name.
class PWLibraryBarSeam {
 public:
  virtual ~PWLibraryBarSeam() = default;
  virtual QStringList LibraryPaths() = 0;
  virtual void SaveBarState(const QString& profileName) = 0;
};

// The in-place frame the document is active in.
class PWInPlaceFrameSeam {
 public:
  virtual ~PWInPlaceFrameSeam() = default;
  virtual HWND GetSafeHwnd() = 0;
  virtual PWBarFrame* MainFrame() = 0;
  virtual PWBarFrame* DocFrame() = 0;
  virtual PWLibraryBarSeam* GetLibraryBar() = 0;
  virtual PWDocViewWindow* GetActiveView() = 0;
  virtual void HideDataAndLayoutWindows() = 0;
  virtual void DestroyBars() = 0;
  // The frame's docking state into the profile.
  virtual void SaveDockState() = 0;
  // The class library's own handling of the activation and of its end.
  virtual void OnFrameWindowActivate(bool activate) = 0;
  virtual void OnDeactivateUI(bool undoable) = 0;
  virtual void Deactivate() = 0;
};
