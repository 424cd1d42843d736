#pragma once
// The key of the stock charts (types 45, 46 and 74): a framed box with a sample glyph and two
// labels that name its parts, placed at the point the legend proposes, sized to fit its contents
// and kept where the user puts it. Its place and size live in the whisker options (record 282).
#include <cstdint>

#include "core/page_point_rect.h"
#include "core/status.h"

inline constexpr int16_t kStockKeyFrameRecordId = -286;        // types 45 and 74
inline constexpr int16_t kCandleKeyFrameRecordId = -287;       // type 46
inline constexpr int16_t kStockKeyWhiskerRecordId = -288;
inline constexpr int16_t kStockKeyIncreaseRecordId = -289;
inline constexpr int16_t kStockKeyDecreaseRecordId = -290;
inline constexpr int16_t kCandleKeyLabelRecordId = -291;       // type 46
inline constexpr int16_t kStockKeyLabelRecordId = -292;        // types 45 and 74
inline constexpr int32_t kStockKeyLabelRecordSize = 48;

// The four label texts: open tick, close tick, increase box, decrease box.
inline constexpr int32_t kStockKeyOpenString = 500701;
inline constexpr int32_t kStockKeyCloseString = 500702;
inline constexpr int32_t kStockKeyIncreaseString = 500703;
inline constexpr int32_t kStockKeyDecreaseString = 500704;

inline constexpr uint32_t kStockKeyShown = 0x4;
inline constexpr uint32_t kStockKeySized = 0x20;
inline constexpr uint32_t kStockKeyMoved = 0x40;
inline constexpr uint32_t kStockKeyPlaced = 0x80;

// The working record of one key build.
struct StockKeyLayout {
  LRect label[2]{};
  LRect key{};
  int32_t h1 = 0, w1 = 0, h2 = 0, w2 = 0;
  uint8_t options[80]{};
  int32_t gapX = 0, gapS = 0, gapV = 0, gapL = 0;
  int16_t labelObject[2] = {-1, -1};
  bool shown = false;
};

// keepOffset: the key keeps its offset from the plot frame (the legend was not placed by the
// user). 0 and no objects when the key is not shown.
PWStatus MakeStockKey(LPoint anchor, int16_t keepOffset);
// The key frame moved or resized to newRect (oldRect nil: the stored rectangle); byUser marks
// a user's change of size (0x20) or of corner (0x40).
PWStatus UpdateStockKeyPosition(const LRect* oldRect, const LRect* newRect, int16_t byUser);

// The steps of MakeStockKey, in its order.
PWStatus PlaceStockKey(StockKeyLayout* k, LPoint anchor, int16_t keepOffset);
PWStatus MakeStockKeyLabels(StockKeyLayout* k);
// Sizes the key to its minimum, makes the frame and stores its rectangle and size.
PWStatus MakeStockKeyFrame(StockKeyLayout* k);
void SizeStockKey(StockKeyLayout* k);
PWStatus MakeKeyCandleBoxes(StockKeyLayout* k);
PWStatus MakeKeyWhisker(StockKeyLayout* k);
PWStatus PlaceStockKeyLabels(StockKeyLayout* k);
