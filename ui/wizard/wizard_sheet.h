#pragma once
// The base of every wizard: a modeless sheet in the wizard form that hosts wizard panels, owns
// the wizard's options database, holds its finish action and, while shown, gives the application
// its idle passes. It lays itself out: at the foot of the screen's work area, centred, a fixed
// number of text lines high, with Help, Cancel, Back, Next and Finish in one row (Back and Next
// side by side), and a tip over Finish with a summary the derived wizard gives.
#include <array>
#include <memory>

#include <QPointer>
#include <QRect>
#include <QString>

#include "platform/mfc/property_sheet.h"
#include "platform/win32/types.h"
#include "ui/controls/cb_tooltip.h"

class CObject;
class QObject;
class QTimer;
class OptionsManager;
class WzdFinish;

// What the opener fills in for the sheet's constructor.
struct WzdLaunchInfo {
  // The package's path, or empty for a stand-alone options file.
  char16_t optionsFile[260] = {};
  // The internal stream inside the package, or the path of the stand-alone file.
  char16_t optionsStream[260] = {};
  WzdFinish* finish = nullptr;
  UINT caption = 0;
  CWnd* parent = nullptr;
  CObject* owner = nullptr;
  UINT firstPage = 0;

  // Copies text into one of the two fields, cut to 259 units.
  static void SetText(char16_t (&field)[260], const QString& text);
  static QString TextOf(const char16_t (&field)[260]);
};

inline constexpr UINT WM_KICKIDLE = 0x036A;
inline constexpr uintptr_t kWizardAppInstance = 0x00400000;

// Enables Back, Next and Finish of the sheet by the bits 1, 2 and 4; FALSE at the first of them
// that does not exist.
BOOL EnableWizardButtons(CWnd* sheet, UINT flags);

class WzdBaseWizardSheet : public CPropertySheet {
 public:
  DECLARE_DYNAMIC(WzdBaseWizardSheet)
  // The idle passes while shown, and the tip's activation every tenth of them.
  static constexpr int kPassIntervalMs = 50;
  static constexpr int kPassesPerTipActivation = 10;

  explicit WzdBaseWizardSheet(const WzdLaunchInfo& info);
  ~WzdBaseWizardSheet() override;

  // Slot order after the property sheet's.
  // FALSE (and nothing changed) for an id no page has.
  virtual BOOL InvalidatePanelOptions(UINT panel, BOOL invalid);
  virtual void AddPanels() = 0;
  virtual BOOL OnFinish() = 0;
  virtual int GetWizardHeight();
  virtual void GetFinishTipText(QString& text);
  virtual int FindPanelIndex(UINT panel);
  virtual void ShowPanelHelp(CPropertyPage* page);
  virtual CObject* GetOwnerObject();
  virtual CObject* SetOwnerObject(CObject* owner);
  virtual void LayoutWizard();

  // AddPanels, then the modeless window; the derived wizard calls it at the end of its
  // constructor.
  BOOL CreateWizard();
  // Throws CInvalidArgException for an index outside the pages.
  CPropertyPage* GetPanel(int index);
  OptionsManager* GetOptionsManager() const { return options_; }
  WzdFinish* GetFinishAction() const { return finish_; }
  // The opener's variable that holds this sheet: with it set, the sheet owns itself (and its
  // finish action) and clears the variable when it goes.
  void SetOwnerSlot(WzdBaseWizardSheet** slot);
  BOOL IsSelfOwning() const { return selfOwning_; }
  // The button row's area in client coordinates, computed once.
  RECT GetButtonArea();
  void HideFinishTip();
  CBToolTip& GetToolTip() { return tip_; }
  BOOL IsLoopRunning() const { return loopRunning_; }
  BOOL IsLaidOut() const { return laidOut_; }
  int GetPassCount() const { return passes_; }
  // Forgets the cached button area, so that the next use computes it again.
  void ClearButtonArea() { buttonArea_ = RECT{0, 0, 0, 0}; }
  // The modal result WM_CLOSE left.
  int GetCloseResult() const { return closeResult_; }
  // The factor of the sheet's height in text lines for a dialog base-unit height.
  static int WizardHeightFactor(int baseUnitHeight) { return baseUnitHeight < 19 ? 18 : 16; }
  // Where the five buttons go from the row's left, for a row and button width.
  static std::array<int, 5> ButtonRowOffsets(int rowWidth, int buttonWidth);
  // The sheet's rectangle of a control in client coordinates; empty when it is missing.
  QRect ControlRect(int id) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void BuildWindow() override;
  BOOL OnInitDialog() override;
  // Whether the main window is the in-place frame of a container. There is no object server on
  // Linux, so the base answers FALSE.
  virtual BOOL IsMainWindowInPlace() { return FALSE; }
  // Deletes a self-owning sheet once its window is gone; the caller touches nothing after it.
  virtual void PostNcDestroy();
  LRESULT OnShowWindow(BOOL show);
  LRESULT OnPlaceButtons();
  LRESULT OnRunLoop();
  LRESULT OnNotify(WPARAM wParam, LPARAM lParam, bool* handled);
  void RunLoopPass();
  // The window and the pages' windows go; a self-owning sheet then deletes itself.
  void DestroyWizardWindow();
  // The registry window follows the dialog's place and size.
  void SyncWindowGeometry();
  RECT AreaOfRow(const QRect& help);

 private:
  friend class WizardSheetEvents;
  CObject* owner_ = nullptr;
  RECT buttonArea_{0, 0, 0, 0};
  WzdFinish* finish_ = nullptr;
  OptionsManager* options_ = nullptr;
  WzdBaseWizardSheet** slot_ = nullptr;
  BOOL selfOwning_ = FALSE;
  BOOL laidOut_ = FALSE;
  CBToolTip tip_;
  QString tipText_;
  BOOL toolRegistered_ = FALSE;
  BOOL loopRunning_ = TRUE;
  int passes_ = 0;
  int closeResult_ = 0;
  std::unique_ptr<QTimer> passTimer_;
  QPointer<QObject> events_;
};
