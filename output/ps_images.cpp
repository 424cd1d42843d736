/*
 * Writes an element's image as PostScript text: a save, the placement, an operator line with width
 * and height, one hex line per row and a restore. EmitImage picks a row writer from the kind
 * stored in the image. Each writer reads the header once through ShapeOf, then checks each row
 * against the handle's size before touching its bytes. A row outside the handle or a failed row
 * emit ends that image early, after the operator line has gone out.
 */
#include "output/ps_images.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/utilities.h"
#include "objects/object_list.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "platform/bytes.h"

namespace pwoutput {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr int32_t kTableHeader = 8;
constexpr int32_t kTableEntry = 8;
constexpr int32_t kTableCountMinusOne = 6;  // int16 in the header
constexpr int16_t kOneBitRowBytesLimit = 255;

void AppendHex(std::string* line, uint8_t byte) {
  *line += kHex[byte >> 4];
  *line += kHex[byte & 0x0F];
}

// What a writer needs of the image handle, read once; offsets are rechecked against the size.
struct ImageShape {
  int32_t width = 0;
  int32_t height = 0;
  int32_t rowBytes = 0;
  int64_t pixels = 0;  // byte offset of the first row
  int64_t size = 0;
};

// A handle shorter than the fixed header gives zero width and height, so the writers stop before
// reading pixels.
ImageShape ShapeOf(Handle image) {
  ImageShape s;
  s.size = pwml_GetHandleSize(image);
  if (s.size < kImageDataBase) return s;
  const char* p = *image;
  const int16_t top = pwbytes::GetI16LE(p + kImageBounds), left = pwbytes::GetI16LE(p + kImageBounds + 2);
  const int16_t bottom = pwbytes::GetI16LE(p + kImageBounds + 4), right = pwbytes::GetI16LE(p + kImageBounds + 6);
  s.width = int32_t(right) - left;
  s.height = int32_t(bottom) - top;
  s.rowBytes = pwbytes::GetI16LE(p + kImageRowBytes);
  // The stored offset counts from the end of the fixed header; the sum is 64-bit, so a huge offset
  // cannot wrap.
  s.pixels = int64_t(kImageDataBase) + pwbytes::GetI32LE(p + kImagePixelOffset);
  return s;
}

// The row's bytes lie inside the handle; a row outside it ends the image.
bool RowInside(const ImageShape& s, int32_t row, int64_t bytes) {
  // With pixels at 100 and 16 bytes per row, row 3 starts at 148 and needs a size of at least 164.
  const int64_t start = s.pixels + int64_t(row) * s.rowBytes;
  return start >= kImageDataBase && start + bytes <= s.size;
}

int64_t RowStart(const ImageShape& s, int32_t row) { return s.pixels + int64_t(row) * s.rowBytes; }

std::string Header(const char* format, const ImageShape& s) {
  char text[64];
  std::snprintf(text, sizeof text, format, int(s.width), int(s.height));
  return text;
}

// Emits one row; false when the emit failed and the image stops.
bool EmitRow(const std::string& line) { return PSEmit(line.c_str()) == 0; }

}  // namespace

int16_t EmitImage(PSElement* element) {
  if (!element) return 1;
  PSEmit("/tsave save def\r");
  LPoint topLeft{element->bounds.top, element->bounds.left};
  LPoint bottomRight{element->bounds.bottom, element->bounds.right};
  PSLocalToPage(&topLeft);
  PSLocalToPage(&bottomRight);
  // Extent first, then origin, measured after both corners are mapped: corners h 10, v 20 and h
  // 110, v 70 give 100, 50, 10, 20.
  const std::string position = PSLValue(bottomRight.h - topLeft.h) + PSLValue(bottomRight.v - topLeft.v) +
                               PSLValue(topLeft.h) + PSLValue(topLeft.v);
  PSEmit(position.c_str());
  Handle image = element->objectRecord ? pwbytes::FromSlot<char*>(element->objectRecord->data) : nullptr;
  if (IsValidHandle(image) && pwml_GetHandleSize(image) >= kImageDataBase) {
    switch (pwbytes::GetI16LE(*image + kImageKind)) {
      case 1:
        EmitGrayImage1(element, image);
        break;
      case 2:
      case 3:
        EmitIndexedImage(element, image);
        break;
      case 4:
        EmitDirectImage(element, image);
        break;
      default:
        break;
    }
  }
  // Reached for unknown kinds and invalid handles too, so the save is matched on each path.
  PSEmit("tsave restore\r");
  return 1;
}

void EmitGrayImage1(PSElement*, Handle image) {
  if (!IsValidHandle(image)) return;
  const ImageShape s = ShapeOf(image);
  if (s.rowBytes > kOneBitRowBytesLimit) return;
  PSEmit(Header(" %d %d 1 DoGrayImage\r", s).c_str());
  if (s.width <= 0 || s.height <= 0) return;
  // Eight pixels to a byte, rounded up: width 8 takes 1 byte, width 9 takes 2.
  const int32_t bytes = (s.width - 1) / 8 + 1;
  for (int32_t row = 0; row < s.height; ++row) {
    if (!RowInside(s, row, bytes)) return;
    std::string line;
    // The handle is dereferenced again for each row, so no pixel address is held across an emit.
    const char* p = *image + RowStart(s, row);
    for (int32_t i = 0; i < bytes; ++i) AppendHex(&line, uint8_t(p[i]));
    line += '\r';
    if (!EmitRow(line)) return;
  }
}

void EmitIndexedImage(PSElement*, Handle image) {
  if (!IsValidHandle(image)) return;
  const ImageShape s = ShapeOf(image);
  PSEmit(Header("%d %d 8 DoColorImage\r", s).c_str());
  if (s.width <= 0 || s.height <= 0) return;
  const int64_t table = int64_t(kImageDataBase) + pwbytes::GetI32LE(*image + kImageTableOffset);
  int64_t entries = 0;
  if (table >= kImageDataBase && table + kTableHeader <= s.size) {
    entries = int64_t(pwbytes::GetI16LE(*image + table + kTableCountMinusOne)) + 1;
    // Limits the count to the entries that fit in the handle: a stored 255 means 256, but 80 bytes
    // after the table header allow 10.
    entries = std::clamp<int64_t>(entries, 0, (s.size - table - kTableHeader) / kTableEntry);
  }
  for (int32_t row = 0; row < s.height; ++row) {
    if (!RowInside(s, row, s.width)) return;
    std::string line;
    line.reserve(size_t(s.width) * 6 + 8);
    const char* p = *image + RowStart(s, row);
    for (int32_t i = 0; i < s.width; ++i) {
      const uint8_t index = uint8_t(p[i]);
      // Indexes past the table, or any index when no table was readable, still write six digits,
      // which keeps the row's length right.
      if (index >= entries) {
        line += "000000";
        continue;
      }
      const char* entry = *image + table + kTableHeader + int64_t(index) * kTableEntry;
      // Skips the entry's first two bytes and keeps the high byte of each 16-bit component: 0x12FF
      // becomes "12".
      for (int c = 0; c < 3; ++c) AppendHex(&line, uint8_t(pwbytes::GetU16LE(entry + 2 + 2 * c) >> 8));
    }
    line += '\r';
    if (!EmitRow(line)) return;
  }
}

void EmitDirectImage(PSElement*, Handle image) {
  if (!IsValidHandle(image)) return;
  const ImageShape s = ShapeOf(image);
  PSEmit(Header("%d %d 8 DoColorImage\r", s).c_str());
  if (s.width <= 0 || s.height <= 0) return;
  for (int32_t row = 0; row < s.height; ++row) {
    if (!RowInside(s, row, int64_t(s.width) * 4)) return;
    std::string line;
    line.reserve(size_t(s.width) * 6 + 8);
    const char* p = *image + RowStart(s, row);
    // Four bytes per pixel with the first left out: 00 12 AB FF becomes "12ABFF".
    for (int32_t i = 0; i < s.width; ++i)
      for (int c = 1; c < 4; ++c) AppendHex(&line, uint8_t(p[4 * i + c]));
    line += '\r';
    if (!EmitRow(line)) return;
  }
}

}  // namespace pwoutput
