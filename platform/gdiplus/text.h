#pragma once
// Text of the GDI+ stand-in: font families by name (through the platform's family list and its
// substitutes, so an unknown name fails with FontFamilyNotFound), fonts in points or pixels,
// string formats, and glyph outlines added to paths. Measuring and drawing are Graphics calls.
#include <QFont>
#include <QString>

#include "platform/gdiplus/gdiplus.h"

namespace pwgdiplus {

enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4 };
enum StringFormatFlags {
  StringFormatFlagsMeasureTrailingSpaces = 0x800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsNoClip = 0x4000,
};
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// Design metrics are given for an em of this many units.
inline constexpr int kDesignEmHeight = 2048;

class FontFamily {
 public:
  explicit FontFamily(const WCHAR* name);
  Status GetLastStatus() const { return last_; }
  // The installed family that draws the name.
  const QString& Resolved() const { return resolved_; }
  // The family's name in a language: for English (0x409) its own English name ("ＭＳ Ｐゴシック"
  // gives "MS PGothic"), for others the name it was made with. name holds LF_FACESIZE.
  Status GetFamilyName(WCHAR* name, WORD language = 0) const;
  // Design units of the style's face.
  uint16_t GetEmHeight(int style) const;
  uint16_t GetCellAscent(int style) const;
  uint16_t GetCellDescent(int style) const;
  uint16_t GetLineSpacing(int style) const;

 private:
  QString name_;
  QString resolved_;
  Status last_ = Ok;
};

class Font {
 public:
  Font(const FontFamily* family, float emSize, int style = FontStyleRegular, Unit unit = UnitPoint);
  Status GetLastStatus() const { return last_; }
  float GetSize() const { return size_; }
  int GetStyle() const { return style_; }
  Unit GetUnit() const { return unit_; }
  // The font at its size in the pixels of the 96-dpi screen (world units of a graphics).
  const QFont& ToQFont() const { return font_; }

 private:
  QFont font_;
  float size_;
  int style_;
  Unit unit_;
  Status last_ = Ok;
};

class StringFormat {
 public:
  explicit StringFormat(int flags = 0) : flags_(flags) {}
  // The generic typographic format: no padding, no clipping, trailing spaces not measured.
  static const StringFormat* GenericTypographic();
  int GetFormatFlags() const { return flags_; }
  Status SetFormatFlags(int flags) {
    flags_ = flags;
    return Ok;
  }
  StringAlignment GetAlignment() const { return align_; }
  Status SetAlignment(StringAlignment align) {
    align_ = align;
    return Ok;
  }

 private:
  int flags_;
  StringAlignment align_ = StringAlignmentNear;
};

// The QFont of a style on a family at a pixel size.
QFont MakeQFont(const QString& family, double pixelSize, int style);

// Adds the outline of a text drawn with font from the origin (the top-left of its line box, the
// baseline one ascent below) to the path: each glyph contour a closed figure.
Status AddTextOutline(GraphicsPath* path, const QFont& font, const QString& text, const PointF& origin);
// Adds a Qt path to a GDI+ path: each subpath a figure, closed when the subpath returns to its
// start.
void AppendQPainterPath(GraphicsPath* path, const QPainterPath& q);

}  // namespace pwgdiplus
