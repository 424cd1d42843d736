#pragma once
// The document of a chart file. It holds no chart data itself: it owns the core's document record
// through its document bridge and the document's data manager, and connects them to its views,
// its child frame with the data window, the undo history and the layout document.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include "data/data_mgr.h"
#include "document/doc_windows.h"
#include "document/in_place_seam.h"
#include "document/pw_cntr_item.h"
#include "platform/mfc/ole_document.h"
#include "toolbox/mactypes.h"

class CDockState;
class CPWGridCntrItem;
class CPWWinUndoMgr;
class PWDataBridge;
class PWWinDocBridge;

struct InPlaceLink {
  int active = 0;
  CPWDoc* document = nullptr;
  void* mainWnd = nullptr;
  PWDocFrameWindow* childFrame = nullptr;
  void* inPlaceFrame = nullptr;
};

// Kinds of container by class identifier.
inline constexpr int kContainerOther = 0;
inline constexpr int kContainerWord = 1;
inline constexpr int kContainerExcel = 2;
inline constexpr int kContainerPowerPoint = 3;
int ContainerKindOf(const CLSID& classId);

inline constexpr int32_t kDocUndoLimit = 10;
// The last item number the document's counter hands out.
inline constexpr int16_t kLastCountedItemNumber = 0x7FFE;
inline constexpr char kDataWindowSection[] = "PW Data Window";

class CPWDoc : public COleServerDoc {
 public:
  DECLARE_DYNAMIC(CPWDoc)
  CPWDoc();
  ~CPWDoc() override;

  BOOL CreateDocBridge(Handle record = nullptr);
  BOOL CreateDataMgr();

  BOOL OnNewDocument() override;
  void OnNewEmbedding();
  // No in-place frame without OLE.
  void* CreateInPlaceFrame(void* parent);
  // Another frame on this document, made by the document's template (other: the frame it is
  // made beside) and given its first update, shown; null when the template makes none.
  virtual void* CreateDocumentFrame(void* other);
  BOOL OnUpdateDocument();

  PWDocViewWindow* GetDocView();
  PWDocFrameWindow* GetChildFrame();
  PWDocGridWindow* GetGridCtl();
  PWDataBridge* GetDataBridge();
  void* GetDocLayoutDoc() const { return layoutDoc; }
  BOOL AttachLayoutDoc();
  BOOL IsOpenInOwnWindow();

  BOOL MakeCurrent();
  // Once the view of a document just read had its first update: every page of the live record,
  // in page-list order, is attached to the view's canvases (the first made current); the pages
  // sent.
  int AttachReadPages();
  // The pages just read wait for AttachReadPages; a finish asked for meanwhile is put off until
  // they are attached (the view is sent it then).
  bool ArePagesPending() const { return readPagesPending != 0 || attachingPages != 0; }
  void DeferFinish() { finishDeferred = 1; }
  void UpdateAfterDataChange(int16_t sheet, BOOL full);
  void RefreshDocColors();

  int EnableGridUpdate(BOOL on);
  int SetGridSheetCount(int count);
  int AddGridSheet();
  int SelectGridSheet(int index, BOOL redraw);
  int RedrawGrid();
  int DestroyDataWindow();

  void SaveDataWindowVisibility(BOOL hide);
  void RestoreDataWindowVisibility();

  BOOL GetContainerClassId(CLSID& out);
  int GetContainerKind();
  BOOL IsInOfficeContainer();
  BOOL IsInExcelContainer();
  BOOL IsInWordContainer();

  // 1, or 0 when an OLE object names an item the document does not have.
  int16_t BindPageOleItems(GrafPtr port, int16_t page, Handle objectList);
  // The document's page items by item number (not owned).
  void AddPageItem(int16_t number, CPWCntrItem* item) { pageItems[number] = item; }
  void RemovePageItem(int16_t number) { pageItems.erase(number); }
  CPWCntrItem* FindPageItem(int16_t number) const;
  // The item list, which owns its items: page items (by their item id), items of the earlier
  // documents and data-sheet items.
  void AddItem(COleClientItem* item);
  // Deletes the item and forgets it everywhere.
  void RemoveItem(COleClientItem* item);
  // Forgets the item everywhere without deleting it; false when the document did not hold it.
  bool DetachItem(COleClientItem* item);
  const std::vector<COleClientItem*>& Items() const { return itemList; }
  void DeleteAllItems();
  // The number for a new item: the counter's next one, or once it is spent the first free number
  // after a gap in the items' numbers; 0 when there is none ("no item").
  int16_t GetNextItemId();
  // The 40-byte record of the item with that number; FALSE when none has it.
  BOOL GetItemRecord(int16_t number, uint8_t out[kOleObjItemSize]);
  BOOL FindItemByNumber(int16_t number, CPWCntrItem** out);

  // The page setup of the core record in thousandths of an inch.
  void GetPaperRect(RECT& out);
  void GetMarginsRect(RECT& out);
  // The name of document colour index when it is a custom colour; FALSE (name emptied for a
  // colour of another kind) otherwise.
  BOOL GetCustomColorName(int index, QString& name);
  // The grid's current sheet through the archive; 0 without a grid.
  int SerializeCurrentSheet(CArchive& ar);
  // The document's view count through the archive (a loaded count that differs throws
  // endOfFile), then the grid's state of the sheet; 0 without a grid.
  int SerializeViewCount(CArchive& ar, int sheet);
  QSize GetDocSize() const { return documentSize; }
  // The changed columns of a sheet, all rows, through the document bridge.
  virtual void NoteChangedColumns(int16_t sheet, int16_t first, int16_t last);

  PWWinDocBridge* GetDocBridge() const { return docBridge; }
  PWDataMgr* GetDataMgr() const { return dataMgr; }
  CPWWinUndoMgr* GetUndoManager() const { return undoManager; }
  // The live document whose undo history has this key, or null.
  static CPWDoc* FromUndoKey(intptr_t key);
  // The documents that exist, in no particular order.
  static std::vector<CPWDoc*> LiveDocuments();
  // Hands a request to the undo manager; whether an action was recorded.
  BOOL RecordUndoAction(const struct ActionRequest& request);
  // The newest step leaves the history when it is the page edit holding this undo record;
  // whether it did.
  BOOL WithdrawUndoAction(Handle undoRecord);
  // Whether the newest step is the page edit holding this undo record.
  BOOL IsNewestUndoAction(Handle undoRecord) const;
  BOOL CreateUndoAction(const struct CPWActionParams& params);
  // The undo actions of the canvas go from the history; how many.
  int32_t RemoveCanvasActions(int16_t canvasNumber);
  const InPlaceLink& GetInPlaceLink() const { return inPlaceLink; }
  InPlaceLink& InPlace() { return inPlaceLink; }
  int IsNewEmbedding() const { return newEmbedding; }
  void SetShown(int value) { shown = value; }

  Handle GetDocRecord();

  // Loads or saves the document through the archive's file. Class-library exceptions (an
  // unidentified or damaged file, a failed translation) pass to the caller, which reports them.
  void Serialize(CArchive& ar) override;
  // Loads the stream an embedded document put aside; true when one was loaded. A failure is
  // reported here and answers false.
  BOOL LoadDeferredData();
  void SerializeOleItemsBlock(Handle block, uint16_t storing);
  void SerializeWindowStateBlock(Handle block, uint16_t storing);
  void SerializeOleItems(CArchive& ar);
  virtual void SerializeWindowState(CArchive& ar);
  bool HasDeferredData() const { return deferredData != nullptr; }
  void SetNewEmbedding(int value) { newEmbedding = value; }
  // The application answers whether it is opening a document template; installed at start-up.
  static void SetOpeningTemplateQuery(bool (*query)());

  // Opening, saving and closing the document's file (doc_file_ops.cpp).
  BOOL OnOpenDocument(const QString* path) override;
  BOOL OpenDocumentStorage(const QString* path);
  BOOL OnSaveDocument(const QString* path) override;
  // The title shows no extension: only what comes before its last "."; the frames show it.
  void SetTitle(const QString& title) override;
  // The modified flag, and the dirty bit of the core record with it.
  void SetModifiedFlag(BOOL modified = TRUE) override;
  // The modified flag alone.
  virtual void SetModifiedFlagOnly(BOOL modified = TRUE) { m_bModified = modified; }
  BOOL DoSave(QString* path, BOOL replace = TRUE) override;
  BOOL DoFileSave() override;
  // Writes the document into a container's storage; a failure throws.
  void OnSaveEmbedding(pwstorage::CompoundStorage& storage);
  void OnCloseDocument() override;
  // The class library's question, then the data window's visibility remembered for the next
  // document.
  BOOL SaveModified() override;
  virtual int ReleaseViewCanvases();
  void PrepareTemplateLoad();
  void FinishTemplateLoad();
  void OnRevert();
  BOOL OnUpdateRevert();
  // The undo and redo history of this document in the undo manager (pw_doc_commands.cpp).
  virtual void Undo(int count);
  virtual void ClearUndoHistory();
  BOOL CanUndo() const;
  BOOL CanRedo() const;
  // The label of the next undo (or redo) for the bar's tips; empty without an undo manager.
  QString GetUndoTipText(BOOL undo) const;

  // Commands of the document's map.
  void OnDeleteAll();
  void OnUpdateDeleteAll(CCmdUI* cmdUI);
  void OnEditRedo();
  void OnUpdateEditRedo(CCmdUI* cmdUI);
  void OnEditUndo();
  void OnUpdateEditUndo(CCmdUI* cmdUI);
  void OnFileSendMail();
  void OnUpdateFileSendMail(CCmdUI* cmdUI);
  void OnUpdateFileSave(CCmdUI* cmdUI);
  void OnRevertCommand();
  void OnUpdateRevertCommand(CCmdUI* cmdUI);
  void OnInsertChartXml();
  void OnUpdateInsertChartXml(CCmdUI* cmdUI);
  void OnExportChartXml();
  void OnUpdateExportChartXml(CCmdUI* cmdUI);
  void OnUpdateFileClose(CCmdUI* cmdUI);

  // The desktop's mail program: where it is (empty when it is not installed) and how it starts
  // with its arguments. Tests install their own; null puts back the desktop's.
  struct MailLauncher {
    std::function<QString(const QString& program)> find;
    std::function<bool(const QString& program, const QStringList& arguments)> start;
  };
  static QString MailProgram() { return QStringLiteral("xdg-email"); }
  static void SetMailLauncher(const MailLauncher* launcher);

  // The document's window hooks (pw_doc_window.cpp).
  virtual void OnShowViews(BOOL visible);
  virtual void OnShowDocument(BOOL show);
  // The data sheets written out, the frame's data window made again and the sheets read back
  // into it with their keys; TRUE.
  BOOL RebuildDataSheets(PWDocFrameWindow* childFrame);
  void SaveLibraryPaths();
  // The main window's bar layout in the profile ("Control Bars"); LoadDockState is TRUE when a
  // stored layout was applied (dock_state.cpp).
  void SaveDockState();
  void WriteDockState(CDockState& state, const QString& name);
  BOOL LoadDockState();
  BOOL ReadDockState(CDockState& state, const QString& name);
  void RequestPositionChange(const RECT& rect);
  virtual void OnFrameWindowActivate(BOOL activate);
  virtual void OnDeactivateUI(BOOL undoable);
  // border null: the container's own; frame: the in-place frame's main frame, else its
  // document frame.
  virtual void OnResizeBorder(const RECT* border, PWInPlaceSite* uiWindow, BOOL frame);
  // The container's site and the in-place frame, while the document is active in place.
  void SetInPlaceContainer(PWInPlaceSite* site, PWInPlaceFrameSeam* frame) {
    inPlaceSite = site;
    inPlaceFrame = frame;
  }
  bool IsShown() const { return shown != 0; }

  int updateLinksOnShow = 1;
  QSize documentSize{800, 1000};
  int16_t nextItemNumber = 1;
  // A data-sheet link that cannot reopen has been told of since the last open.
  int linkMessageShown = 0;
  int deferredDataPending = 0;
  int readPagesPending = 0;
  int attachingPages = 0;
  int finishDeferred = 0;
  int readOnly = 0;
  QString currentFilePath;
  QStringList libraryPaths;
  int mailing = 0;
  int saveAsVersion6 = 0;
  int fileKind = 0;
  // The last open's load failed and reported why: that report is the only message the open
  // shows.
  int loadFailureReported = 0;
  QString savedTitle;
  // The version (60 or 70) the font names of the last load were matched for; 0 before a load.
  int16_t loadedFontVersion = 0;

  // What each page's window was saved with, by its position in the page list of the last load;
  // the page's canvas takes it when the page is attached to it.
  struct SavedPageWindow {
    bool present = false;
    int16_t zoomNumerator = 1;
    int16_t zoomDenominator = 1;
    uint8_t units = 0;
    uint8_t rulerFlags = 0;
    int32_t gridStepH = 0;
    int32_t gridStepV = 0;
    double gridStepHF = 0;
    double gridStepVF = 0;
    int16_t pagesDown = 1;
    int16_t pagesAcross = 1;
  };
  std::vector<SavedPageWindow> savedPageWindows;
  // The block callback through which a load hands over each page's window record.
  void SerializePageWindowBlock(Handle block, uint16_t storing);
  // Null for a position the last load gave no window record for.
  const SavedPageWindow* SavedPageWindowAt(int32_t position) const;

 protected:
  const CommandMap* GetCommandMap() const override;
  // The bridge CreateDocBridge opens the record in.
  virtual PWWinDocBridge* MakeDocBridge();

 private:
  // The data manager's side of the document.
  class DataMgrSide : public PWDataMgrOwner {
   public:
    explicit DataMgrSide(CPWDoc* doc) : doc_(doc) {}
    Handle GetDocRecord() override { return doc_->GetDocRecord(); }
    int GetViewCount() override { return doc_->CDocument::GetViewCount(); }
    bool HasDataWindow() override;
    void EnableGridUpdates(bool on) override { doc_->EnableGridUpdate(on); }
    void ResetSheets() override { doc_->SetGridSheetCount(1); }
    void AddGridSheet() override { doc_->AddGridSheet(); }
    void SelectGridSheet(int sheet, bool redraw) override { doc_->SelectGridSheet(sheet, redraw); }
    int GetCurrentSheet() override { return currentSheet_; }
    void SetCurrentSheet(int sheet) override { currentSheet_ = sheet; }
    void RefreshGrid() override { doc_->RedrawGrid(); }

   private:
    CPWDoc* doc_;
    int currentSheet_ = 0;
  };

  int16_t BindList(GrafPtr port, int16_t page, Handle objectList);
  // The class library's save of the document into its compound file.
  BOOL SaveCompoundFile(const QString* path);
  void NavigatorNotice(int code, const QString& name);
  QString DataWindowEntry() const;

  PWWinDocBridge* docBridge = nullptr;
  PWDataMgr* dataMgr = nullptr;
  void* layoutDoc = nullptr;
  InPlaceLink inPlaceLink;
  QByteArray* deferredData = nullptr;
  int newEmbedding = 0;
  // Opened from a file that kept no state of its data window: until the person shows it, the
  // window's hiding is nobody's choice and is not remembered for the next document.
  int dataWindowUnchosen = 0;
  std::vector<CPWGridCntrItem*> gridItems;
  std::vector<COleClientItem*> itemList;
  CPWWinUndoMgr* undoManager = nullptr;
  std::unique_ptr<pwstorage::CompoundFile> savedRootStorage;
  int shown = 0;
  PWInPlaceSite* inPlaceSite = nullptr;
  PWInPlaceFrameSeam* inPlaceFrame = nullptr;
  std::map<int16_t, CPWCntrItem*> pageItems;
  DataMgrSide dataMgrSide{this};
};
