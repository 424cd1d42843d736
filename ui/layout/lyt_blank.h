#pragma once
// What the layout window shows while no chart document offers layouts: a document without data
// and a view that asks the user to open a document.
#include <cstdint>
#include <memory>

#include <QString>

#include "platform/mfc/document.h"
#include "ui/layout/layout_pane_view.h"

class QWidget;
class QPainter;
class CLytBlankView;

inline constexpr int32_t kLytBlankTextString = 4202;
inline constexpr int32_t kLytBlankFontKind = 3;

class CLytBlankDoc : public CDocument {
 public:
  DECLARE_DYNAMIC(CLytBlankDoc)
  CLytBlankDoc() = default;
  // Reads and writes nothing: the document has no data.
  void Serialize() {}
  BOOL OnNewDocument() override;
  // The views go with the document.
  void OnCloseDocument() override;
  // The first view of the document that is a blank view, or null.
  CLytBlankView* FindBlankView() const;
};

class CLytBlankView : public CLayoutPaneView {
 public:
  DECLARE_DYNAMIC(CLytBlankView)
  CLytBlankView();
  ~CLytBlankView() override;

  void OnInitialUpdate() override;
  // Activated, the layout window shows its layout bar.
  void OnActivateView(BOOL activate) override;
  // The text in dark red, centred and wrapped, from a quarter of the height down.
  void OnDraw(QPainter* painter, int width, int height);

  QString m_strText;
  uint32_t m_font = 0;

 protected:
  std::unique_ptr<QWidget> MakeWidget(QWidget* parent) override;

 private:
  class Surface;
};
