/*
 * Fixes the byte layout of two attribute blocks and declares the function that fills them with
 * defaults. The number beside each field is its byte offset, and the assertions stop the build
 * when a size or a checked offset moves. InitDefaultObjectAttributes skips a null pointer, so
 * either block can be filled alone.
 */
#pragma once
// The two 32-byte attribute blocks of object records and of the core's defaults: the graphic
// attributes and the text style, as the records and the preferences store them.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Every field already lies on its natural boundary, so packing moves none; it lowers the struct's
// own alignment to 1, which lets a block lie at an odd offset in a record. The initialiser zeroes
// the block first, so a new object has a shadow colour and offsets of 5 but shadowOn at 0.
struct ObjectAttributes {
  uint8_t fillPattern;      // 0
  uint8_t linePattern;      // 1
  uint8_t fillColor;        // 2
  uint8_t lineColor;        // 3
  uint8_t fillBackColor;    // 4
  uint8_t lineBackColor;    // 5
  int16_t lineWidth;        // 6
  uint8_t fillMode;         // 8
  uint8_t lineStyle;        // 9
  uint8_t fillParam1;       // 10
  uint8_t fillParam2;       // 11
  uint8_t fillFlags;        // 12
  uint8_t fillParam3;       // 13
  uint8_t attrByte14;       // 14
  uint8_t attrByte15;       // 15
  int16_t attrWord16;       // 16
  int16_t cornerSize;       // 18
  // Holds bytes 20 to 23, which keeps shadowColor at 24.
  uint32_t reserved20;      // 20
  uint8_t shadowColor;      // 24
  uint8_t shadowBackColor;  // 25
  uint8_t shadowPattern;    // 26
  // Signed, so the shadow can fall to either side, within -128 to 127.
  int8_t shadowDx;          // 27
  int8_t shadowDy;          // 28
  uint8_t shadowOn;         // 29
  int16_t shadowWord30;     // 30
};

struct TextStyle {
  int16_t font;             // 0
  // One signed byte, so 127 is the largest size it can hold; a new style has 12.
  int8_t size;              // 2
  uint8_t face;             // 3
  uint8_t align;            // 4
  uint8_t color;            // 5
  int16_t spacing;          // 6
  int16_t styleWord8;       // 8
  uint8_t styleByte10;      // 10
  uint8_t styleByte11;      // 11
  uint32_t owner;           // 12: slot of the owning list (chart text)
  uint8_t textShadowColor;  // 16
  int8_t textShadowDx;      // 17
  int8_t textShadowDy;      // 18
  uint8_t textShadowOn;     // 19
  uint32_t locale;          // 20
  uint8_t styleFlags;       // 24
  uint8_t styleByte25;      // 25
  uint8_t styleByte26;      // 26
  int8_t styleByte27;       // 27
  int8_t styleByte28;       // 28
  uint8_t styleByte29;      // 29
  // The initialiser computes this last, by GetFontCharsetAndPitch, from a style whose font and
  // size are already set.
  int16_t styleKey;         // 30
};
#pragma pack(pop)

static_assert(sizeof(ObjectAttributes) == 32 && sizeof(TextStyle) == 32);
// The total size would not reveal two changes that cancel out; these checks catch a shift at the
// fields they name.
static_assert(offsetof(ObjectAttributes, lineWidth) == 6 && offsetof(ObjectAttributes, fillMode) == 8 &&
              offsetof(ObjectAttributes, attrByte14) == 14 && offsetof(ObjectAttributes, attrWord16) == 16 &&
              offsetof(ObjectAttributes, cornerSize) == 18 && offsetof(ObjectAttributes, shadowColor) == 24 &&
              offsetof(ObjectAttributes, shadowOn) == 29 && offsetof(ObjectAttributes, shadowWord30) == 30);
static_assert(offsetof(TextStyle, size) == 2 && offsetof(TextStyle, face) == 3 && offsetof(TextStyle, color) == 5 &&
              offsetof(TextStyle, spacing) == 6 && offsetof(TextStyle, styleByte10) == 10 &&
              offsetof(TextStyle, owner) == 12 && offsetof(TextStyle, textShadowColor) == 16 &&
              offsetof(TextStyle, locale) == 20 && offsetof(TextStyle, styleFlags) == 24 &&
              offsetof(TextStyle, styleByte29) == 29 && offsetof(TextStyle, styleKey) == 30);

inline constexpr int16_t kDefaultFontNumber = 0;

// The attributes and the text style of a new object before any preference applies.
void InitDefaultObjectAttributes(ObjectAttributes* attributes, TextStyle* style);
