#pragma once
// The navigator's documents tab: for every open document its style set (backgrounds and
// layouts), its colour palette and its slides, and under each slide its charts with their data
// sheets and comments and the layout and background the slide uses. Everything after a
// document's fixed items comes from the views' messages relayed by the navigator bar.
#include "ui/layout/dn_tree_base.h"

class CPWView;

inline constexpr int kDNImageStyleSet = 2;
inline constexpr int kDNImagePalette = 3;
inline constexpr int kDNImageSlideChart = 4;
inline constexpr int kDNImageComment = 7;
inline constexpr int kDNImageColours = 8;
inline constexpr int kDNImageBackground = 9;
inline constexpr int kDNImageSlide = 10;
inline constexpr int kDNImageLayout = 11;

// What the slides tree asks of a chart on a view's current canvas: the canvas itself unless
// another is set (null sets the canvas again).
struct DNChartText {
  // The comment of a chart id: false when the chart has none (an empty text is a comment).
  // maxBytes bounds the text; *fullBytes is its whole length.
  bool (*comment)(CView* view, int16_t chartId, int maxBytes, QString* text, int* fullBytes) = nullptr;
  // The chart's title, up to maxChars characters; empty when none.
  QString (*title)(CView* view, int16_t chartId, int maxChars) = nullptr;
};
void SetNavigatorChartText(const DNChartText* text);

class DNSlides : public DNTreeBase {
 public:
  DECLARE_DYNAMIC(DNSlides)
  DNSlides();

  void PopulateDocumentItem(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  QString GetInfoTip(DNItemDataStruct* record, int maxChars) override;
  // Its commands and drag are not built yet: they do nothing.
  void OnCut(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnCopy(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnPaste(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnPasteColorSet(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnSetDefault(DNItemDataStruct*, QTreeWidgetItem*) override {}
  void OnClear(DNItemDataStruct*, QTreeWidgetItem*) override {}
  BOOL CanDeleteItem(DNItemDataStruct*, QTreeWidgetItem*) override { return FALSE; }
  void DropOnWindow(DNItemDataStruct*, HWND) override {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnSlideShown(int32_t id);
  LRESULT OnSlideRemoved(int32_t id);
  LRESULT OnChartChanged(int32_t id);
  LRESULT OnSheetChanged(int event, int32_t id);
  LRESULT OnStyleSetChanged(WPARAM wParam, int code);
  // Codes 8 and 13: the layout and background of the current slide, or of every slide.
  LRESULT RefreshSlides(CPWView* view, bool allSlides);

  // A chart's comment as the tree shows it: false without one; its first two lines dropped
  // unless whole.
  static bool ReadComment(DNItemDataStruct* record, QString* text, bool whole);

 private:
  QTreeWidgetItem* DocumentItemOf(DNItemDataStruct* record) const;
  // Tree order from start (children, following siblings, then the parents' following siblings).
  QTreeWidgetItem* FindFrom(QTreeWidgetItem* start, int32_t id) const;
  QTreeWidgetItem* Insert(const QString& text, int image, QTreeWidgetItem* parent, bool edit, bool drag,
                          int32_t id);
};
