#pragma once
// The background applicator: every background of the document as a thumbnail with its name, the
// chosen one linked to the current slide by the apply button, a double click, OK after a new
// choice, or a thumbnail dragged out of the dialog onto the document view.
#include <memory>

#include <QPoint>
#include <QSize>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/image_list.h"
#include "toolbox/pwml.h"

class CBkDrawingWnd;
class QLabel;
class QListWidget;
class QListWidgetItem;

inline constexpr UINT kBkApplicatorTemplate = 369;
inline constexpr int kBkApplicatorApply = 134;
inline constexpr int kBkApplicatorHelp = 152;
inline constexpr int kBkApplicatorList = 832;
// The longer side of a thumbnail, pixels.
inline constexpr int kBkThumbnailSide = 96;

class CBkndApplicator : public CDialog {
 public:
  DECLARE_DYNAMIC(CBkndApplicator)
  explicit CBkndApplicator(CBkDrawingWnd* backgroundWnd);
  ~CBkndApplicator() override;

  BOOL OnInitDialog() override;
  // Applies a choice not applied yet, then closes.
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;

  // Links the current slide to the selected background and tells the view (35954, code 8); the
  // apply button waits for the next choice. Nothing without a selection.
  void OnApply();

  // The thumbnail size for a page of that many pixels: the longer side 96, truncated.
  static QSize ThumbnailSizeFor(const QSize& page);

  QListWidget* List() const;
  const CImageList& Images() const { return m_imageList; }
  QSize ThumbnailSize() const { return m_sizeThumbnail; }
  BOOL IsDragging() const { return m_bDragging; }
  BOOL IsSelectionChanged() const { return m_bSelectionChanged; }
  // The background drawing of a row, null out of range.
  Handle GetItemDrawing(int row) const;

 protected:
  void BuildWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class BkApplicatorList;
  friend class BkApplicatorMouse;
  void OnItemSelected();
  void OnBeginDrag(QListWidgetItem* item, const QPoint& viewportPoint);
  void OnMouseMove(const QPoint& globalPoint);
  void OnLButtonUp(const QPoint& globalPoint);
  // The capture released and the drag image gone; nothing applied.
  void EndDrag();
  // Outside the dialog and inside the view's window.
  bool IsDropOnView(const QPoint& globalPoint) const;

  CDlgControl m_list;
  CImageList m_imageList;
  CBkDrawingWnd* m_pBkWnd;
  BOOL m_bDragging = FALSE;
  std::unique_ptr<QLabel> m_pDragImage;
  BOOL m_bSelectionChanged = FALSE;

  QSize m_sizeThumbnail{kBkThumbnailSide, kBkThumbnailSide};
  QPoint m_ptHotSpot;
  bool filling_ = false;
  QObject* mouse_ = nullptr;
};
