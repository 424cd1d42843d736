#pragma once
// The rich edit control's character and paragraph formats on Qt's text formats, one function
// each way, shared by the RTF reader and writer, the control and the text layer.
//
// Lengths: the control counts twips; a document here counts the 96-dpi screen's pixels (15 twips),
// and font sizes in points. What Qt's formats cannot hold (character set, locale, exact colour
// words, the rarer effects) travels in the user properties below, so a format taken from a
// record gives the same record back.
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include "platform/win32/richedit.h"

namespace pwrichedit {

inline constexpr double kTwipsPerPixel = 15.0;

// User properties of QTextCharFormat.
enum CharProperty {
  kCharSetProperty = QTextFormat::UserProperty + 0x100,  // int: bCharSet
  kPitchAndFamilyProperty,                                // int: bPitchAndFamily
  kLocaleProperty,                                        // int: lcid
  kTextColorWordProperty,   // int: the high byte of crTextColor, when not 0
  kBackColorWordProperty,   // int: the high byte of crBackColor, when not 0
  kOffsetProperty,          // int: yOffset in twips
  kSpacingProperty,         // int: sSpacing in twips
  kKerningProperty,         // int: wKerning
  kCharStyleProperty,       // int: sStyle
  kUnderlineTypeProperty,   // int: bUnderlineType
  kAnimationProperty,       // int: bAnimation
  kRevAuthorProperty,       // int: bRevAuthor
  kProtectedProperty,       // bool
  kOtherEffectsProperty,    // int: effect bits Qt has no attribute for, with kOtherEffectsMaskProperty
  kOtherEffectsMaskProperty,
  kKeptGroupsProperty,      // QByteArray: unknown RTF groups that stood before this character
};

// User properties of QTextBlockFormat.
enum BlockProperty {
  kNumberingProperty = QTextFormat::UserProperty + 0x200,  // int: wNumbering
  kNumberingStartProperty,
  kNumberingStyleProperty,
  kNumberingTabProperty,
  kParaStyleProperty,
  kOutlineLevelProperty,
  kParaEffectsProperty,        // int: wEffects
  kShadingWeightProperty,
  kShadingStyleProperty,
  kBorderSpaceProperty,
  kBorderWidthProperty,
  kBordersProperty,
  kLineSpacingRuleProperty,    // int: bLineSpacingRule as given (0 to 5)
  kLineSpacingProperty,        // int: dyLineSpacing as given
  kTabKindsProperty,           // QList<int>: the high byte of each tab stop
  kKeptEndGroupsProperty,      // QByteArray: unknown RTF groups at the end of the paragraph
  kBulletOffsetProperty,       // int: dxOffset of a bulleted paragraph, whose lines all start at
                               // start + offset (the bullet stands at the start indent)
  kBulletCharProperty,         // int: a bulleted paragraph's own bullet character (UTF-16); absent:
                               // the standard bullet
};

// The bullet a bulleted paragraph shows.
QChar BulletCharOf(const QTextBlockFormat& f);

// The character format's fields under its mask go into format; the rest of format stays.
void ApplyCharFormat(const CHARFORMAT2W& cf, QTextCharFormat* format);
// The record of a format: cbSize 116 and a mask of the fields the format sets.
CHARFORMAT2W CharFormatOf(const QTextCharFormat& format);

// The paragraph format's fields under its mask go into format (start indent and offset move
// together as the control moves them); the rest of format stays.
void ApplyParaFormat(const PARAFORMAT2& pf, QTextBlockFormat* format);
// The record of a format: cbSize 188 and a mask of the fields the format sets.
PARAFORMAT2 ParaFormatOf(const QTextBlockFormat& format);
// The control's start indent and offset of a paragraph format, in twips, and setting them.
void IndentsOf(const QTextBlockFormat& format, LONG* start, LONG* offset);
void SetIndents(QTextBlockFormat* format, LONG start, LONG offset);

// COLORREF words and QColor.
QColor ColorOfRef(COLORREF ref);
COLORREF RefOfColor(const QColor& color);

}  // namespace pwrichedit
