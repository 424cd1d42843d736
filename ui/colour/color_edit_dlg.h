#pragma once
// The colour editor "色の編集": the sixteen scheme colours and the sixteen custom colours of a
// document as a grid of cells, each editable as four channels in the RGB, CMY, CMYK or HSL model,
// from the system colour dialog or from a colour book, loaded from and saved to palette files.
// It works on private copies and writes them to the document only on OK.
#include <array>
#include <memory>
#include <vector>

#include <QFont>
#include <QPointer>
#include <QRect>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "ui/colour/color_models.h"
#include "ui/colour/swatch_libraries.h"

class CDocument;
class CPWDoc;
class PWWinColorMgr;
class PWWinDocBridge;
class QWidget;

inline constexpr UINT kColorEditTemplate = 178;
inline constexpr int kColorEditHelpTopic = 178;
// Controls of the editor's template.
inline constexpr int kEditChannelLabel1 = 1075, kEditChannelLabel2 = 1076, kEditChannelLabel3 = 1077,
                     kEditChannelLabel4 = 1078;
inline constexpr int kEditChannel1 = 1079, kEditSpin1 = 1080, kEditChannel2 = 1081, kEditSpin2 = 1082,
                     kEditChannel3 = 1083, kEditSpin3 = 1084, kEditChannel4 = 1085, kEditSpin4 = 1086;
inline constexpr int kEditLoad = 1087, kEditSave = 1088, kEditColorName = 1089;
inline constexpr int kEditCustomRadio = 1090, kEditSchemeRadio = 1091, kEditModelList = 1092;
inline constexpr int kEditGridGroup = 1093, kEditGroup = 1103, kEditPercent = 1104, kEditHelp = 1106;
inline constexpr int kEditRGBCaption = 1125, kEditCMYKCaption = 1126, kEditMonitorCaption = 1127;
inline constexpr int kEditSystemColor = 525, kEditSwatchColor = 521;

inline constexpr char kColorEditorSection[] = "Color Editor";

// Tooltip items beside the cells 0 to 15.
inline constexpr int kItemMonitorSwatch = 16, kItemCMYKSwatch = 17, kItemRGBSwatch = 18;

// The message box of colour management statuses, at most once between two editor starts.
void ShowColorError(HWND owner, int code);
void ResetColorErrorFlag();

class CColorEditDlg : public CDialog {
 public:
  DECLARE_DYNAMIC(CColorEditDlg)
  // set 0 scheme, 1 custom, 2 the set of the last run; cell -1 the cell of the last run.
  CColorEditDlg(HWND parent, CDocument* doc, int set, int cell);
  ~CColorEditDlg() override;

  const DialogTemplate* GetTemplate() const override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;
  int GetKind() const { return m_requestedSet; }

  // Handlers, public for the widgets that carry the events.
  void OnSchemeColors();
  void OnCustomColors();
  void OnColorModelChange();
  void OnSystemColor();
  void OnSwatchColor();
  void OnLoadPalette();
  void OnSavePalette();
  void OnHelp();
  LRESULT OnChannelSpin(int channel, int delta);
  void OnChannelChange(int channel);
  void OnChannelKillFocus(int channel);
  void OnLButtonDown(QPoint point);
  bool OnMouseWheel(int distance);
  void Paint(QWidget* target);

  void SelectColor(int cell);
  void ApplyChannels(int cell, bool clearName);
  void LoadChannels();
  void ShowRGBSwatch(bool show);
  int CellFromPoint(QPoint point) const;
  QRect CellRect(int cell) const;
  int ItemFromPoint(QPoint point) const;
  QString GetToolTipText(int item);

  int GetCurrentCell() const { return m_currentCell; }
  int GetColorSet() const { return m_colorSet; }
  int GetColorModel() const { return m_colorModel; }
  const ChannelValues& GetChannels() const { return m_channels; }
  QRect GridRect() const { return m_grid; }
  QRect GridFrame() const { return m_gridFrame; }
  QRect RGBSwatch() const { return m_rgbSwatch; }
  QRect CMYKSwatch() const { return m_cmykSwatch; }
  QRect MonitorSwatch() const { return m_monitorSwatch; }
  bool HasProfiles() const;
  // Record index of cell i in the current set (90 to 121).
  int RecordIndex(int cell) const { return 90 + cell + (m_colorSet == 0 ? 16 : 0); }
  ColorRecord GetRecord(int cell) const;
  COLORREF GetDisplayColor(int cell) const;
  QWidget* Canvas() const { return m_canvas.data(); }

 private:
  void LoadSettings();
  void SaveSettings();
  void SetRecord(int cell, const ColorRecord& record);
  void RefreshSwatches();
  void InvalidateCell(int cell);
  void DrawCell(QPainter& painter, int cell);
  void DrawSchemeLabels(QPainter& painter);
  void DrawSwatches(QPainter& painter);
  void ReportColorError(int code);
  bool KeyOfCell(int cell, NamedColorKey* key) const;
  void CreateDisplayPalette();
  void FreeCopies();

  PWWinDocBridge* m_bridge = nullptr;
  CPWDoc* m_doc = nullptr;
  std::unique_ptr<PWWinColorMgr> m_manager;
  QFont m_labelFont;
  QFont m_verticalFont;
  int m_colorCount = 0;
  std::vector<COLORREF> m_displayColors;
  Handle m_records = nullptr;
  Handle m_keys = nullptr;
  Handle m_infos = nullptr;
  int m_currentCell = 0;
  QRect m_gridFrame, m_monitorSwatch, m_rgbSwatch, m_cmykSwatch, m_grid;
  int m_colorModel = 0;
  int m_colorSet = 0;
  int m_requestedSet = 2;
  int m_requestedCell = -1;
  int m_updating = 0;
  ChannelValues m_channels{0, 0, 0, 0};
  int m_cellSize = 24;
  QPointer<QWidget> m_canvas;
  CSpinButtonCtrl m_spins[4];
  CEdit m_fields[4];
  CComboBox m_modelList;
  CButton m_gridGroup;
  CStatic m_colorName;
  CStatic m_labels[4];
};
