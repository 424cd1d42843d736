#pragma once
// A page of a wizard: a band at the left with a one-line description at its top, a picture and a
// caption beside it, all taken from the option chosen on the panel; the page's own controls
// stand right of the band. The panel reads its options from the sheet's options database by its
// panel id (its template id), remembers the chosen option there, and on Next marks the panel
// that option governs as stale, so that it reloads its options when it next shows.
// WzdBaseOptionPickPanel lets the user pick one option from a list.
#include <vector>

#include <QPointer>
#include <QRect>
#include <QString>

#include "platform/mfc/property_sheet.h"
#include "platform/win32/types.h"

class QLabel;
class QListWidget;
class QObject;
class QPainter;
class OptionLocus;
class WzdBaseWizardSheet;

inline constexpr int kPanelCaptionStaticId = 18917;
inline constexpr int kPanelDescriptionStaticId = 18918;

class WzdBaseWizardPanel : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(WzdBaseWizardPanel)
  explicit WzdBaseWizardPanel(UINT templateId);
  ~WzdBaseWizardPanel() override;

  // Slot order after the property page's.
  virtual UINT GetPanelID() = 0;
  // Finish only; concrete panels give their own masks.
  virtual void UpdateWizardButtons();
  virtual std::vector<OptionLocus*>* GetOptions();
  virtual void SetOptionsStale(BOOL stale) { optionsStale_ = stale; }
  virtual QSize GetPictureSize() { return QSize(92, 90); }
  virtual void SaveToSheet() {}
  virtual void LayoutControls() {}
  virtual void EnableWizardButtons(UINT flags);
  virtual void UpdateDescription();
  virtual void SelectOption(OptionLocus* option);
  virtual void SetDescriptionID(UINT id) { descriptionId_ = id; }
  // The extent of "Fooj" in the page's font; (0, 0) without a window.
  virtual QSize GetTextSize();

  BOOL GetCurrentOption(OptionLocus** out);
  BOOL SetCurrentOption(OptionLocus* option);
  // A profile value in the panel's own section ("Wzd Panel: " and the panel id); FALSE while the
  // sheet has no window.
  BOOL ReadPanelSetting(const QString& key, QString& value);
  BOOL WritePanelSetting(const QString& key, const QString& value);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void OnCancel() override;

  // The place the sheet's layout gives every page, applied when the page becomes active.
  void SetPlacement(const QRect& placement) { placement_ = placement; }
  const QRect& GetPlacement() const { return placement_; }
  WzdBaseWizardSheet* GetWizardSheet();
  BOOL AreOptionsStale() const { return optionsStale_; }
  BOOL IsLaidOut() const { return laidOut_; }
  OptionLocus* GetShownOption() const { return current_; }
  const QRect& GetBand() const { return band_; }
  const QRect& GetControlArea() const { return controlArea_; }
  UINT GetPictureID() const { return pictureId_; }
  UINT GetCaptionID() const { return captionId_; }
  UINT GetDescriptionID() const { return descriptionId_; }
  QLabel* GetCaptionStatic() const { return captionStatic_.data(); }
  QLabel* GetDescriptionStatic() const { return descriptionStatic_.data(); }
  // The parts of the page SelectOption asked to redraw last (a null rectangle: all of it).
  const std::vector<QRect>& GetRedrawLog() const { return redraws_; }
  void ClearRedrawLog() { redraws_.clear(); }
  // The colours the picture's magenta, white and dark green become.
  static void PictureColourMap(COLORREF source[3], COLORREF target[3]);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  void OnLayoutPanel();
  void OnDestroy();
  void Redraw(const QRect& rect);
  // A picture of the page's own in place of the shown option's, redrawn at the next paint.
  void SetPictureID(UINT id) {
    pictureId_ = id;
    Redraw(QRect());
  }

 private:
  friend class PanelEvents;
  WzdBaseWizardSheet* sheet_ = nullptr;
  std::vector<OptionLocus*> options_;
  OptionLocus* current_ = nullptr;
  QRect band_, controlArea_;
  BOOL laidOut_ = FALSE;
  BOOL optionsStale_ = TRUE;
  QPointer<QLabel> captionStatic_, descriptionStatic_;
  UINT pictureId_ = 0, captionId_ = 0, descriptionId_ = 0;
  UINT panelId_;
  QRect placement_;
  int pictureLeft_ = 2, pictureTop_ = 11;
  QPainter* painter_ = nullptr;  // while the page's paint event runs
  QPointer<QObject> events_;
  std::vector<QRect> redraws_;
};

class WzdBaseOptionPickPanel : public WzdBaseWizardPanel {
 public:
  DECLARE_DYNAMIC(WzdBaseOptionPickPanel)
  explicit WzdBaseOptionPickPanel(UINT templateId) : WzdBaseWizardPanel(templateId) {}

  // Shows the list's selected option (through SelectOption).
  virtual BOOL ApplyListSelection() = 0;
  virtual QListWidget* GetOptionList() = 0;
  // One item per option, its text from the option's text id and its data the option; FALSE at
  // the first option without a text (the items so far stay) or without any option.
  virtual BOOL FillOptionList(QListWidget* list);

  BOOL OnSetActive() override;
  // The option an item of the list stands for.
  static OptionLocus* OptionOfItem(QListWidget* list, int row);
};
