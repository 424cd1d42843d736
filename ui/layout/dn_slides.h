#pragma once
// The navigator's documents tab: for every open document its style set (backgrounds and
// layouts), its colour palette and its slides, and under each slide its charts with their data
// sheets and comments and the layout and background the slide uses. Everything after a
// document's fixed items comes from the views' messages relayed by the navigator bar.
#include "ui/layout/dn_tree_base.h"

class PWChartViewWindow;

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
  // Gives the chart that comment (empty removes it); false when the chart is not found.
  bool (*setComment)(CView* view, int16_t chartId, const QString& text) = nullptr;
};
void SetNavigatorChartText(const DNChartText* text);
// The chart text the tree uses now.
const DNChartText* NavigatorChartText();

namespace pwclipboard {
class ClipboardDataObject;
}

// The colour-set clipboard formats' bits and the chart comments' bit of the clipboard mask.
inline constexpr int kDNClipColorsCustom = 0x20;
inline constexpr int kDNClipColorsScheme = 0x40;
inline constexpr int kDNClipChartNotes = 0x80;
// Which colour set SetColourSetAsDefault is given.
inline constexpr int kDNColourSetPalette = 96;
inline constexpr int kDNColourSetUser = 32;
inline constexpr int kDNColourSetBasic = 64;

// Where a colour set lies in a document's colour table and colour set data (its custom list:
// 32 entries of 8 bytes, the user colours first).
inline constexpr int kDNUserColoursTableOffset = 90 * 16 + 2;
inline constexpr int kDNBasicColoursTableOffset = 106 * 16 + 2;
inline constexpr int kDNColoursTableBytes = 256;
inline constexpr int kDNUserColoursDataOffset = 0;
inline constexpr int kDNBasicColoursDataOffset = 16 * 8;
inline constexpr int kDNColoursDataBytes = 128;

// The clipboard mask of the slides tree: the data tree's bits and the three above.
int DNSlidesClipboardBits();
// A colour-set record: 32-bit length, the colour table, 32-bit length, the colour set data.
QByteArray DNColourSetRecord(const QByteArray& table, const QByteArray& data);
// The two blocks of a record; false when the lengths do not fit within the bytes.
bool DNReadColourSetRecord(const QByteArray& record, QByteArray* table, QByteArray* data);
// A chart-comment record: 16-bit count of UTF-16 characters, then the characters.
QByteArray DNChartCommentRecord(const QString& text);
// False when the count runs past the bytes.
bool DNReadChartCommentRecord(const QByteArray& record, QString* text);

class DNSlides : public DNTreeBase {
 public:
  DECLARE_DYNAMIC(DNSlides)
  DNSlides();

  void PopulateDocumentItem(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  QString GetInfoTip(DNItemDataStruct* record, int maxChars) override;
  BOOL RenameItem(QTreeWidgetItem* item, const QString& text) override;
  void OnItemClicked(QTreeWidgetItem* item) override;
  BOOL OpenItem(QTreeWidgetItem* item, int32_t id) override;
  void OnCut(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void OnCopy(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void OnPaste(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void OnPasteColorSet(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void OnSetDefault(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void OnClear(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  // Always FALSE: what the key deletes leaves the tree through the targets' notices.
  BOOL CanDeleteItem(DNItemDataStruct* record, QTreeWidgetItem* item) override;
  void DropOnWindow(DNItemDataStruct* dragged, HWND window) override;
  void OnBeginDragItem(QTreeWidgetItem* item, DNItemDataStruct* record, int32_t id) override;
  // 0 no drop, 1 drop allowed.
  int GetDropEffect(DNItemDataStruct* dragged, DNItemDataStruct* target) override;
  BOOL DropOnItem(DNItemDataStruct* dragged, DNItemDataStruct* target) override;
  void AdjustContextMenu(QMenu* popup) override;

  // both: under both colour-set formats, else under format alone.
  virtual void CopyColourSet(DNItemDataStruct* record, UINT format, BOOL both);
  virtual void PasteColourSets(DNItemDataStruct* record);
  // False (nothing pasted) when the block is missing or too short for the parts copied.
  virtual bool PasteColourSet(DNItemDataStruct* record, pwclipboard::ClipboardDataObject* data, UINT format);
  virtual int32_t SetColourSetAsDefault(DNItemDataStruct* record, int which);
  virtual void ApplyBackgroundToSlide(DNItemDataStruct* dragged, DNItemDataStruct* target);
  virtual void ApplyLayoutToSlide(DNItemDataStruct* dragged, DNItemDataStruct* target);

  // The drop table of kinds 1 to 11 (row the dragged kind, column the target's).
  static int DropTableEntry(int draggedKind, int targetKind);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnSlideShown(int32_t id);
  LRESULT OnSlideRemoved(int32_t id);
  LRESULT OnChartChanged(int32_t id);
  LRESULT OnSheetChanged(int event, int32_t id);
  LRESULT OnStyleSetChanged(WPARAM wParam, int code);
  // Codes 8 and 13: the layout and background of the current slide, or of every slide.
  LRESULT RefreshSlides(PWChartViewWindow* view, bool allSlides);

  // A chart's comment as the tree shows it: false without one; its first two lines dropped
  // unless whole.
  static bool ReadComment(DNItemDataStruct* record, QString* text, bool whole);

 private:
  // The slide's canvas made current in its view, its frame brought forward; false when the
  // view shows no canvas of that slide.
  bool ShowSlide(DNItemDataStruct* slide);
  void ActivateDocumentOf(DNItemDataStruct* record);
  // The chart item above a comment item, shown; its record, or null.
  DNItemDataStruct* ShowChartAbove(DNItemDataStruct* comment);
  void PasteComment(DNItemDataStruct* record);
  bool AskQuestion(int stringId, const QString& argument = QString());
  QTreeWidgetItem* DocumentItemOf(DNItemDataStruct* record) const;
  // Tree order from start (children, following siblings, then the parents' following siblings).
  QTreeWidgetItem* FindFrom(QTreeWidgetItem* start, int32_t id) const;
  QTreeWidgetItem* Insert(const QString& text, int image, QTreeWidgetItem* parent, bool edit, bool drag,
                          int32_t id);
};
