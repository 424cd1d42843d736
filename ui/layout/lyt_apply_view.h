#pragma once
// The layout list of a layout document: one large icon per layout of the chart document, its
// thumbnail and its name, in the layout window. From it a layout is applied to the active canvas
// or to all, made, duplicated, renamed in place, deleted, edited and dragged onto a slide or to
// another place in the list.
#include <cstdint>
#include <memory>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include "platform/mfc/image_list.h"
#include "toolbox/pwml.h"
#include "ui/layout/layout_pane_view.h"

class CLytDoc;
class CPWCanvas;
class QListWidget;
class QListWidgetItem;

// Commands of the list.
inline constexpr UINT kLytCmdApply = 32777;
inline constexpr UINT kLytCmdApplyAll = 32776;
inline constexpr UINT kLytCmdNew = 32775;
inline constexpr UINT kLytCmdEdit = 32778;
inline constexpr UINT kLytCmdDuplicate = 32779;
inline constexpr UINT kLytCmdRename = 32792;
inline constexpr UINT kLytCmdDelete = 32793;
inline constexpr UINT kLytCmdOpenStyleSet = 32806;
inline constexpr UINT kLytCmdSaveStyleSet = 32807;

// The longer side of a thumbnail, pixels.
inline constexpr int kLytThumbnailSide = 96;
// A layout name keeps at most this many characters.
inline constexpr int kLytNameMaxChars = 63;

// What a copied layout takes of its source (AddLayout with a source): the page size into both
// page-size pairs, the zoom, the units byte, the ruler byte, the grid spacings and steps, the grid
// block, and the background drawing and id of its link record.
void CopyLayoutSettings(Handle source, Handle drawing);
// With the preferences' fixed-units long set, the drawing takes the units byte of the
// preferences' ruler-and-grid block.
void ApplyFixedDisplayUnits(Handle drawing);

class CLytApplyView : public CLayoutPaneView {
 public:
  DECLARE_DYNAMIC(CLytApplyView)
  CLytApplyView();
  ~CLytApplyView() override;
  CLytDoc* GetDocument() const;

  void OnInitialUpdate() override;
  // Activated, the layout window shows its layout bar and the selection is scrolled into view.
  void OnActivateView(BOOL activate) override;
  // The chart document asks for the list again; a hint other than 0 shows progress.
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

  // Refills the list from the document; the chart's active canvas, or null (nothing done).
  CPWCanvas* RebuildList(BOOL showProgress);
  // Makes a layout (a copy of source's drawing, or new) and lists it selected; its id, 0 on
  // failure.
  int16_t AddLayout(Handle source, int16_t id, uint32_t flags);
  // 1 when the thumbnail of the item holding drawing was drawn again.
  int UpdateThumbnail(Handle drawing);
  // Selects the listed layout with that id and opens it for editing; 1 when it is listed.
  int SelectLayout(int16_t id);
  // 1 when renamed; 0 for an empty or taken name or a layout not listed.
  int RenameLayout(int16_t id, const QString& name);
  // Deletes the layout after the question; 1 when deleted.
  int DeleteLayout(int16_t id);

  int16_t GetCurrentId() const { return m_idCurrent; }
  int16_t GetBlankId() const { return m_idBlank; }
  int GetSelectedIndex() const;
  Handle GetItemDrawing(int index) const;
  // The first item other than skipIndex with that text, letter case ignored; -1 when none.
  int FindItemByName(const QString& name, int skipIndex) const;

  // The list's commands; TRUE when the id is one of them.
  BOOL OnCommand(UINT id);
  BOOL IsCommandEnabled(UINT id) const;
  // The layout window's route: the list's seven commands (its accelerators, the layout bar's
  // buttons) and their enabling, and the style-set commands (32806 open, 32807 save).
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The release of a drag at a point of the screen: applied on the chart's active canvas,
  // reordered on an item of the list (or within 5 pixels of one). TRUE when something was done.
  BOOL DropAt(const QPoint& globalPoint);

  QSize ThumbnailSize() const;
  QListWidget* List() const { return list_; }
  const CImageList& Images() const { return m_imageList; }

 protected:
  std::unique_ptr<QWidget> MakeWidget(QWidget* parent) override;

 private:
  friend class LytApplyListWidget;
  // The canvas drawings are made on: the editing view's, else the chart's.
  CPWCanvas* WorkCanvas() const;
  void AskPageSize();
  QImage Placeholder(bool crossed) const;
  // The drawing hung on the work canvas's port, rendered at the thumbnail size and framed.
  QImage DrawThumbnail(Handle drawing);
  void InsertItem(int index, Handle drawing, const QImage& image);
  int FindItemByDrawing(Handle drawing) const;
  int FindItemById(int16_t id) const;
  void SelectIndex(int index);
  QString UniqueName(const QString& base) const;
  void Notify(int kind, int16_t id);
  void OnItemChanged(QListWidgetItem* item);
  void OnSelectionChanged();
  void Apply(bool all);
  void Edit();
  void BeginDrag();
  void ShowContextMenu(const QPoint& globalPoint);

  BOOL m_bDragging = FALSE;
  CImageList m_imageList;
  QSize m_sizePage{0, 0};
  int16_t m_idBlank = 0;
  int16_t m_idCurrent = -1;

  QListWidget* list_ = nullptr;
  bool filling_ = false;
};
