#pragma once
// The navigator's data tab: for every open document its data sheets, and under each sheet the
// charts that draw from it. Sheets come from the data window's sheet events, charts from the
// views' chart events, both relayed by the navigator bar.
#include "ui/layout/dn_tree_base.h"

// Clipboard contents as the data tree classes them.
inline constexpr int kDNClipGridCells = 1;
inline constexpr int kDNClipLibrary = 2;
inline constexpr int kDNClipDrawing = 4;
inline constexpr int kDNClipLinkSource = 8;
inline constexpr int kDNClipBiff5 = 16;

inline constexpr int kDNImageChart = 4;

// The bits of what the clipboard holds now.
int DNClipboardBits();

class DNData : public DNTreeBase {
 public:
  DECLARE_DYNAMIC(DNData)
  DNData();

  BOOL RenameItem(QTreeWidgetItem* item, const QString& text) override;
  BOOL OpenItem(QTreeWidgetItem* item, int32_t id) override;
  void PopulateDocumentItem(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void OnCut(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void OnCopy(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void OnPaste(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void OnPasteColorSet(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnSetDefault(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnClear(DNItemDataStruct*, QTreeWidgetItem*) override {}
  BOOL CanDeleteItem(DNItemDataStruct*, QTreeWidgetItem*) override { return FALSE; }
  void DropOnWindow(DNItemDataStruct*, HWND) override {}
  void OnBeginDragItem(QTreeWidgetItem* item, DNItemDataStruct* record, int32_t id) override;
  int GetDropEffect(DNItemDataStruct* dragged, DNItemDataStruct* target) override;
  BOOL DropOnItem(DNItemDataStruct* dragged, DNItemDataStruct* target) override;
  void AdjustContextMenu(QMenu* popup) override;
  QTreeWidgetItem* FindDataSheetItem(DNItemDataStruct* record) override;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // 35961: 0 removed, 1 added, 2 name changed; 1 done, 0 not done.
  LRESULT OnSheetEvent(int event, int32_t id);
  // 35948: 1 done, 0 when the document or sheet item is missing.
  LRESULT OnChartEvent(int32_t id);
};
