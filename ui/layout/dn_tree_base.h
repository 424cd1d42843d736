#pragma once
// The tree control under both trees of the document navigator: the root and one item per open
// document, two flags per item (label may be edited, item may be dragged), dragging items inside
// the tree with automatic expanding and scrolling and onto other windows, label editing,
// information tips, the keys and context menu of the edit commands, and the document events
// (message 35942). Every item's data is a navigator item id (0 for the root); what an item means
// and what cut, copy, paste and drop do with it is left to the derived trees.
#include <unordered_map>

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include "platform/mfc/image_list.h"
#include "platform/mfc/wnd.h"
#include "ui/layout/navigator_items.h"

class CDocument;
class QMenu;
class DNTreeBase;

// The tree's timers while an item is dragged.
inline constexpr uintptr_t kDNExpandTimer = 0xFFF1;
inline constexpr uintptr_t kDNScrollTimer = 0xFFF2;
inline constexpr UINT kDNExpandDelayMs = 1500;
inline constexpr UINT kDNScrollDelayMs = 50;

// The strip of the navigator's fourteen images (BITMAP/182 is a wizard band picture here).
inline constexpr UINT kDNNavigatorBitmap = 18200;
inline constexpr int kDNImageCount = 14;
inline constexpr UINT kDNContextMenu = 241;
inline constexpr UINT kCmdRenameNavItem = 33077;
inline constexpr int kDNImageSlidesRoot = 0;
inline constexpr int kDNImageDocument = 1;
inline constexpr int kDNImageDataSheet = 12;
inline constexpr int kDNImageDataRoot = 13;

// The events of message 35942.
inline constexpr int kDNDocNew = 0;
inline constexpr int kDNDocActivate = 1;
inline constexpr int kDNDocSaved = 2;
inline constexpr int kDNDocClosed = 3;
inline constexpr int kDNDocOpened = 4;

// LPARAM of message 35942; WPARAM is the document's navigator item id (kind 2).
struct DNDocumentEvent {
  int32_t event = 0;
  CDocument* document = nullptr;
  QString text;  // the title for 2, the opened path for 4, mostly empty otherwise
};

// The clipboard formats the trees read, registered by name on the first tree's construction.
struct DNClipboardFormats {
  UINT gridCells = 0;     // "Plotwell Grid Cell Format"
  UINT library = 0;       // "CF_PW60Library"
  UINT drawing = 0;       // "CF_PW60Drawing"
  UINT linkSource = 0;    // "Link Source"
  UINT biff5 = 0;         // "Biff5"
  UINT colorsCustom = 0;  // "CF_PW60ColorsCustom"
  UINT colorsScheme = 0;  // "CF_PW60ColorsScheme"
  UINT chartNotes = 0;    // "CF_PW60ChartNotesFormat"
};

// The label of a document item for an event: the title of the record's document, or the saved
// or opened text; ".PW5" cut in any case and only what follows the last "\" or "/".
QString DNDocumentLabel(const DNItemDataStruct* record, int event, const QString& text);

// What the tree asks of the data sheet grid of a record's frame.
class DNSheetGrid {
 public:
  virtual ~DNSheetGrid() = default;
  // The tab bound to a core data sheet number, -1 when none.
  virtual int FindSheetByNumber(int number) = 0;
  virtual int GetSheetCount() = 0;
  // 0 and the tab's name; 1 for an index out of range.
  virtual int GetSheetNameAt(int index, QString* name) = 0;
  // The number on success, 0 for an index out of range or a tab without sheet.
  virtual int SetSheetData(int index, int number, const QString* name, BOOL tellAfter) = 0;
  virtual void HighlightSheetTab(int index, BOOL select) = 0;
  // What the data tree's clipboard commands do in the grid: all used cells of the current sheet
  // selected, a command sent to the grid, a sheet removed (asking first) or added, the current
  // cell moved to the first cell of the current sheet.
  virtual void SelectAllCells() {}
  virtual void SendGridCommand(UINT /*command*/) {}
  virtual void DeleteSheet(int /*index*/) {}
  virtual void AddSheet() {}
  virtual void MoveToFirstCell() {}
  // The frame's data window toggled on when it is off (else made to show this document's
  // data); always is false for the copy and paste, which only turn it on.
  virtual void ShowDataWindow(bool always) { (void)always; }
};
// The grid of the frame that shows an owner window; installed at start-up.
using DNGridLookup = DNSheetGrid* (*)(CWnd* owner);
DNGridLookup SetNavigatorGridLookup(DNGridLookup lookup);

// The tree control itself: its input goes to its DNTreeBase first.
class DNTreeWidget : public QTreeWidget {
 public:
  explicit DNTreeWidget(DNTreeBase* owner, QWidget* parent = nullptr);
  // Deleted with its parent widget, the control lets its tree forget its items first.
  ~DNTreeWidget() override;
  DNTreeBase* Owner() const { return owner_; }
  // The label editor while a label is edited, else null.
  QWidget* LabelEditor() const { return editor_; }
  bool IsEditingLabel() const { return editor_ != nullptr; }
  QTreeWidgetItem* DropHighlight() const { return dropHighlight_; }
  void SetDropHighlight(QTreeWidgetItem* item);
  using QTreeWidget::itemFromIndex;
  using QTreeWidget::indexFromItem;

 protected:
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  // The right press showed the item's menu; the context-menu event of the same click must not
  // go on to the bar, whose own menu is for the bar outside the trees.
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* e) override;

 private:
  friend class DNTreeBase;
  friend class DNLabelDelegate;
  DNTreeBase* owner_;
  QPointer<QWidget> editor_;
  QTreeWidgetItem* dropHighlight_ = nullptr;
  QTreeWidgetItem* pressItem_ = nullptr;
  QPoint pressPos_;
};

class DNTreeBase : public CWnd {
 public:
  DECLARE_DYNAMIC(DNTreeBase)
  DNTreeBase();
  ~DNTreeBase() override;
  DNTreeBase(const DNTreeBase&) = delete;
  DNTreeBase& operator=(const DNTreeBase&) = delete;

  // The control as a child of parent, with information tips; then the image list. FALSE (and
  // nothing loaded) when the window cannot be made.
  BOOL Create(QWidget* parent, UINT id);
  // Removes the root's subtree (the records stay) and destroys the window.
  virtual BOOL DestroyWindow();
  DNTreeWidget* GetTree() const { return tree_; }
  static const DNClipboardFormats& ClipboardFormats();
  const CImageList& GetImageList() const { return imageList; }

  // --- The operations in their slot order ---
  virtual BOOL RenameItem(QTreeWidgetItem* item, const QString& text);                 // 1
  virtual BOOL OpenItem(QTreeWidgetItem* item, int32_t id);                            // 2
  virtual void PopulateDocumentItem(DNItemDataStruct* record, QTreeWidgetItem* item);  // 3
  virtual UINT GetContextMenuId();                                                      // 4
  virtual void SetContextMenuId(UINT id);                                               // 5
  virtual void OnCut(DNItemDataStruct* record, QTreeWidgetItem* item) = 0;              // 6
  virtual void OnCopy(DNItemDataStruct* record, QTreeWidgetItem* item) = 0;             // 7
  virtual void OnPaste(DNItemDataStruct* record, QTreeWidgetItem* item) = 0;            // 8
  virtual void OnPasteColorSet(DNItemDataStruct* record, QTreeWidgetItem* item) = 0;    // 9
  virtual void OnSetDefault(DNItemDataStruct* record, QTreeWidgetItem* item) = 0;       // 10
  virtual void OnClear(DNItemDataStruct* record, QTreeWidgetItem* item) = 0;            // 11
  virtual BOOL CanDeleteItem(DNItemDataStruct* record, QTreeWidgetItem* item) = 0;      // 12
  virtual void DropOnWindow(DNItemDataStruct* dragged, HWND window) = 0;                // 13
  virtual QString GetInfoTip(DNItemDataStruct* record, int maxChars);                   // 14
  virtual QTreeWidgetItem* FindChildByText(const QString& text, QTreeWidgetItem* start);  // 15
  virtual void OnBeginDragItem(QTreeWidgetItem* item, DNItemDataStruct* record, int32_t id);  // 16
  virtual int GetDropEffect(DNItemDataStruct* dragged, DNItemDataStruct* target);       // 17
  virtual BOOL DropOnItem(DNItemDataStruct* dragged, DNItemDataStruct* target);         // 18
  virtual void AdjustContextMenu(QMenu* popup);                                         // 19
  virtual void ShowChartData(DNItemDataStruct* record, BOOL select);                    // 20
  virtual void ShowChartDataAndSelect(DNItemDataStruct* record);                        // 21
  // A click on an item, after any drop; the base does nothing.
  virtual void OnItemClicked(QTreeWidgetItem* item);
  virtual QTreeWidgetItem* FindDataSheetItem(DNItemDataStruct* record);                 // 22

  // --- What the derived trees use ---
  QTreeWidgetItem* InsertNavItem(const QString& text, int image, int selectedImage, QTreeWidgetItem* parent,
                                 BOOL editable, BOOL draggable, QTreeWidgetItem* after = nullptr);
  QTreeWidgetItem* InsertNavItemRes(UINT stringId, int image, int selectedImage, QTreeWidgetItem* parent,
                                    BOOL editable, BOOL draggable, QTreeWidgetItem* after = nullptr);
  void SetItemTextRes(QTreeWidgetItem* item, UINT stringId);
  // Depth first from start (the root when null): the first item whose data is id.
  QTreeWidgetItem* FindItemByData(QTreeWidgetItem* start, int32_t id) const;
  QTreeWidgetItem* FindDocumentItem(CDocument* document) const;
  BOOL IsItemEditable(QTreeWidgetItem* item) const;
  BOOL IsItemDraggable(QTreeWidgetItem* item) const;
  void RemoveSubtree(QTreeWidgetItem* item, BOOL unregister);
  void ActivateDocument(CDocument* document, int32_t id);
  DNSheetGrid* GetDataGrid(DNItemDataStruct* record) const;
  BOOL GetSheetName(DNItemDataStruct* record, QString* name) const;
  // Point in the tree's client (viewport) coordinates; (-1, -1): the tree's corner moved by 5.
  void ShowContextMenu(QPoint point);
  BOOL RenameDataSheet(int32_t id, const QString& text, BOOL tellAfter);
  BOOL RenameChart(int32_t id, const QString& text);
  // The item's id and record; 0 and null for none.
  static int32_t ItemId(const QTreeWidgetItem* item);
  static DNItemDataStruct* ItemRecord(const QTreeWidgetItem* item);
  QTreeWidgetItem* GetRoot() const;
  QTreeWidgetItem* GetSelectedItem() const;
  // The information tip of an item: none during a drag or for an item without a record.
  QString InfoTipOf(QTreeWidgetItem* item);
  // Starts editing the selected item's label (command 33077, F2); false when it is not editable.
  bool EditSelectedLabel();

  // --- Message handlers ---
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDocumentEvent(int32_t id, const DNDocumentEvent* event);
  void OnTimer(uintptr_t id);

  // The drag's state, for its feedback.
  bool IsDragging() const { return dragging; }
  QTreeWidgetItem* GetDragItem() const { return dragItem; }
  QTreeWidgetItem* GetDropItem() const { return dropItem; }
  QTreeWidgetItem* GetExpandItem() const { return expandItem; }
  QTreeWidgetItem* GetScrollItem() const { return scrollItem; }

 protected:
  // The navigator bar above the tree (the parent of its parent window), 0 when none.
  HWND GetNavigatorBarWindow() const;
  // The frame that shows an owner window brought forward (restored when minimised).
  void ActivateOwnerFrame(CWnd* owner);

 private:
  friend class DNTreeWidget;
  friend class DNLabelDelegate;
  // Input of the control, before its own handling; true when consumed.
  bool PreTranslateKey(QKeyEvent* e);
  void OnKeyDown(QKeyEvent* e);
  void OnBeginDrag(QTreeWidgetItem* item);
  void OnDragMove(QPoint viewportPos, QPoint globalPos);
  void OnDrop(QPoint globalPos);
  void OnRightButtonDown(QPoint viewportPos);
  bool OnDoubleClick();
  // The end of a label edit with text: accepted when RenameItem accepts it.
  bool OnEndLabelEdit(QTreeWidgetItem* item, const QString& text);
  void SetDropCursor(int code);
  bool IsUnder(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) const;
  void ForgetFlags(QTreeWidgetItem* item);

  QTreeWidgetItem* scrollItem = nullptr;
  QTreeWidgetItem* expandItem = nullptr;
  bool dragging = false;
  std::unordered_map<const QTreeWidgetItem*, bool> editable;
  std::unordered_map<const QTreeWidgetItem*, bool> draggable;
  CImageList imageList;
  QTreeWidgetItem* dragItem = nullptr;
  QTreeWidgetItem* dropItem = nullptr;
  DNItemDataStruct* dragRecord = nullptr;
  UINT contextMenuId = kDNContextMenu;

  QPointer<DNTreeWidget> tree_;
  bool leftDown_ = false;
  bool forwardingKey_ = false;
  bool inWidgetDestructor_ = false;
};
