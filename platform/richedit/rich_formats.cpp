/*
 * Translates between the control's CHARFORMAT2W and PARAFORMAT2 records and Qt's text formats, in
 * both directions. Applying a record changes what its dwMask names and leaves the rest of the
 * format as it was; reading a format builds a fresh record whose mask tells which attributes were
 * found. Values that Qt has no attribute for, or would hold only in rounded or converted form, are
 * kept as custom properties, so that reading hands back the number that was set. Paragraph indents
 * pass through IndentsOf and SetIndents, whose way of storing them depends on whether the
 * paragraph is a bullet.
 */
#include "platform/richedit/rich_formats.h"

#include <QBrush>
#include <QColor>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace pwrichedit {
namespace {

// Effects that Qt's character format has no attribute for; they travel as bits.
constexpr DWORD kOtherEffects = CFM_HIDDEN | CFM_OUTLINE | CFM_SHADOW | CFM_EMBOSS | CFM_IMPRINT |
                                CFM_DISABLED | CFM_REVISED;
// Sub- and superscript exclude each other, so they are treated as one setting: either bit in a
// mask rewrites both.
constexpr DWORD kScriptMask = CFE_SUBSCRIPT | CFE_SUPERSCRIPT;
// Weights from 600 up are reported as bold, so a semibold font of 600 sets CFE_BOLD and one of 500
// does not.
constexpr int kBoldWeight = 700, kNormalWeight = 400, kBoldFrom = 600;

// Rounds to the nearest twip instead of truncating, so a length converted by ToPixels comes back
// as the same number despite floating-point error.
LONG ToTwips(double pixels) { return LONG(std::lround(pixels * kTwipsPerPixel)); }
double ToPixels(LONG twips) { return double(twips) / kTwipsPerPixel; }

int IntProperty(const QTextFormat& f, int id, int fallback = 0) {
  return f.hasProperty(id) ? f.intProperty(id) : fallback;
}

// Zero is stored as absence, so a format that never had the value and one that was given zero hold
// the same properties.
void SetOrClear(QTextFormat* f, int id, int value) {
  if (value) f->setProperty(id, value);
  else f->clearProperty(id);
}

// Stops at the terminator or at the end of the array, so a name that fills all of szFaceName
// without a terminator is still read within bounds.
QString FaceOf(const CHARFORMAT2W& cf) {
  int n = 0;
  while (n < LF_FACESIZE && cf.szFaceName[n]) ++n;
  return QString::fromUtf16(cf.szFaceName, n);
}

// The first entry of the family list wins; the single-family property is the fallback for formats
// that carry no list or an empty one.
QString FamilyOf(const QTextCharFormat& f) {
  const QVariant families = f.property(QTextFormat::FontFamilies);
  if (families.isValid()) {
    const QStringList list = families.toStringList();
    if (!list.isEmpty()) return list.first();
  }
  return f.stringProperty(QTextFormat::FontFamily);
}

bool HasFamily(const QTextCharFormat& f) {
  return f.hasProperty(QTextFormat::FontFamilies) || f.hasProperty(QTextFormat::FontFamily);
}

}  // namespace

// A COLORREF holds red in its lowest byte: 0x000000FF is red and 0x00FF0000 blue. The top byte is
// dropped here, so callers that need it keep it separately.
QColor ColorOfRef(COLORREF ref) { return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF)); }

// Leaves the top byte zero, which lets CharFormatOf put the stored one back with a plain OR.
COLORREF RefOfColor(const QColor& color) {
  return COLORREF(color.red()) | COLORREF(color.green()) << 8 | COLORREF(color.blue()) << 16;
}

// Merges the record into the format: an effect whose mask bit is set is switched on or off by
// dwEffects, and one whose mask bit is clear keeps its present state.
void ApplyCharFormat(const CHARFORMAT2W& cf, QTextCharFormat* format) {
  QTextCharFormat& f = *format;
  const DWORD mask = cf.dwMask, fx = cf.dwEffects;
  // A weight takes precedence over the bold bit when the mask has both. Zero means the normal 400,
  // and other values are held to 1..1000, the range Qt accepts for a font weight.
  if (mask & CFM_WEIGHT) f.setFontWeight(cf.wWeight ? int(std::clamp<WORD>(cf.wWeight, 1, 1000)) : kNormalWeight);
  else if (mask & CFM_BOLD) f.setFontWeight(fx & CFE_BOLD ? kBoldWeight : kNormalWeight);
  if (mask & CFM_ITALIC) f.setFontItalic(fx & CFE_ITALIC);
  if (mask & CFM_UNDERLINE) f.setFontUnderline(fx & CFE_UNDERLINE);
  // Kept as a number for reading back; the underline Qt draws follows CFM_UNDERLINE alone.
  if (mask & CFM_UNDERLINETYPE) f.setProperty(kUnderlineTypeProperty, int(cf.bUnderlineType));
  if (mask & CFM_STRIKEOUT) f.setFontStrikeOut(fx & CFE_STRIKEOUT);
  if (mask & CFM_PROTECTED) f.setProperty(kProtectedProperty, bool(fx & CFE_PROTECTED));
  if (mask & CFM_LINK) f.setAnchor(fx & CFE_LINK);
  if (mask & kScriptMask) {
    // Superscript wins when both effect bits are set; with neither set the text returns to the
    // normal baseline.
    f.setVerticalAlignment(fx & CFE_SUPERSCRIPT ? QTextCharFormat::AlignSuperScript
                           : fx & CFE_SUBSCRIPT ? QTextCharFormat::AlignSubScript
                                                : QTextCharFormat::AlignNormal);
  }
  // The record has two independent bits where Qt has one capitalization value, so the change
  // starts from the present value. Switching small caps off leaves text that is in all caps alone,
  // and when both are switched on all caps wins, being handled last.
  if (mask & (CFM_SMALLCAPS | CFM_ALLCAPS)) {
    QFont::Capitalization caps = f.hasProperty(QTextFormat::FontCapitalization) ? f.fontCapitalization() : QFont::MixedCase;
    if ((mask & CFM_SMALLCAPS) && (fx & CFM_SMALLCAPS)) caps = QFont::SmallCaps;
    else if ((mask & CFM_SMALLCAPS) && caps == QFont::SmallCaps) caps = QFont::MixedCase;
    if ((mask & CFM_ALLCAPS) && (fx & CFM_ALLCAPS)) caps = QFont::AllUppercase;
    else if ((mask & CFM_ALLCAPS) && caps == QFont::AllUppercase) caps = QFont::MixedCase;
    f.setFontCapitalization(caps);
  }
  // Two words are kept: which effects have been specified, and their values. Clearing CFM_HIDDEN
  // on hidden text drops its value bit but keeps its mask bit, so it reads back as known to be
  // off, not as unspecified. Effects outside this mask keep their earlier values.
  if (mask & kOtherEffects) {
    const DWORD taken = mask & kOtherEffects;
    const DWORD oldMask = DWORD(IntProperty(f, kOtherEffectsMaskProperty));
    const DWORD oldBits = DWORD(IntProperty(f, kOtherEffectsProperty));
    f.setProperty(kOtherEffectsMaskProperty, int(oldMask | taken));
    f.setProperty(kOtherEffectsProperty, int((oldBits & ~taken) | (fx & taken)));
  }
  if (mask & CFM_CHARSET) f.setProperty(kCharSetProperty, int(cf.bCharSet));
  if (mask & CFM_OFFSET) f.setProperty(kOffsetProperty, int(cf.yOffset));
  if (mask & CFM_FACE) {
    f.setFontFamilies(QStringList{FaceOf(cf)});
    f.setProperty(kPitchAndFamilyProperty, int(cf.bPitchAndFamily));
  }
  // An automatic colour is the absence of a foreground brush. The stored top byte must go with it,
  // or it would be joined to a colour set later by other means.
  if (mask & CFM_COLOR) {
    if (fx & CFE_AUTOCOLOR) {
      f.clearForeground();
      f.clearProperty(kTextColorWordProperty);
    } else {
      f.setForeground(ColorOfRef(cf.crTextColor));
      // QColor has no place for the top byte of the COLORREF, so a nonzero one is kept beside the
      // brush: 0x010000FF draws as red and stores 1.
      SetOrClear(&f, kTextColorWordProperty, int(cf.crTextColor >> 24));
    }
  }
  // Callers that keep heights as font heights hand them in negative; the size is their magnitude,
  // and a zero would leave Qt a size it refuses.
  if ((mask & CFM_SIZE) && cf.yHeight != 0) f.setFontPointSize(std::abs(double(cf.yHeight)) / 20.0);
  // Follows the same scheme as the text colour: no brush means automatic, and the top byte is kept
  // aside.
  if (mask & CFM_BACKCOLOR) {
    if (fx & CFE_AUTOBACKCOLOR) {
      f.clearBackground();
      f.clearProperty(kBackColorWordProperty);
    } else {
      f.setBackground(ColorOfRef(cf.crBackColor));
      SetOrClear(&f, kBackColorWordProperty, int(cf.crBackColor >> 24));
    }
  }
  if (mask & CFM_LCID) f.setProperty(kLocaleProperty, int(cf.lcid));
  if (mask & CFM_SPACING) {
    // The twips are kept as given as well as converted for drawing, so reading back does not
    // depend on the pixel value.
    f.setProperty(kSpacingProperty, int(cf.sSpacing));
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(ToPixels(cf.sSpacing));
  }
  if (mask & CFM_KERNING) f.setProperty(kKerningProperty, int(cf.wKerning));
  if (mask & CFM_STYLE) f.setProperty(kCharStyleProperty, int(cf.sStyle));
  if (mask & CFM_ANIMATION) f.setProperty(kAnimationProperty, int(cf.bAnimation));
  if (mask & CFM_REVAUTHOR) f.setProperty(kRevAuthorProperty, int(cf.bRevAuthor));
}

// Builds the record from the properties present, so an attribute the format doesn't specify has
// its mask bit clear. The two colours are the exception: they are reported in every case, as
// automatic when no brush is set.
CHARFORMAT2W CharFormatOf(const QTextCharFormat& f) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof(CHARFORMAT2W);
  DWORD mask = 0, fx = 0;
  if (f.hasProperty(QTextFormat::FontWeight)) {
    mask |= CFM_BOLD | CFM_WEIGHT;
    cf.wWeight = WORD(f.fontWeight());
    if (f.fontWeight() >= kBoldFrom) fx |= CFE_BOLD;
  }
  if (f.hasProperty(QTextFormat::FontItalic)) {
    mask |= CFM_ITALIC;
    if (f.fontItalic()) fx |= CFE_ITALIC;
  }
  // Qt may hold an underline under either property, so the presence of one is enough to report it.
  if (f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)) {
    mask |= CFM_UNDERLINE;
    if (f.fontUnderline()) fx |= CFE_UNDERLINE;
  }
  if (f.hasProperty(kUnderlineTypeProperty)) {
    mask |= CFM_UNDERLINETYPE;
    cf.bUnderlineType = BYTE(f.intProperty(kUnderlineTypeProperty));
  }
  if (f.hasProperty(QTextFormat::FontStrikeOut)) {
    mask |= CFM_STRIKEOUT;
    if (f.fontStrikeOut()) fx |= CFE_STRIKEOUT;
  }
  if (f.hasProperty(kProtectedProperty)) {
    mask |= CFM_PROTECTED;
    if (f.boolProperty(kProtectedProperty)) fx |= CFE_PROTECTED;
  }
  if (f.hasProperty(QTextFormat::IsAnchor)) {
    mask |= CFM_LINK;
    if (f.isAnchor()) fx |= CFE_LINK;
  }
  if (f.hasProperty(QTextFormat::TextVerticalAlignment)) {
    // In the rich edit headers CFM_SUBSCRIPT covers both script bits, so this also makes a
    // superscript result valid.
    mask |= CFM_SUBSCRIPT;
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) fx |= CFE_SUPERSCRIPT;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) fx |= CFE_SUBSCRIPT;
  }
  if (f.hasProperty(QTextFormat::FontCapitalization)) {
    // Both bits are reported together, since one Qt value answers for both: small caps on also
    // means all caps off.
    mask |= CFM_SMALLCAPS | CFM_ALLCAPS;
    if (f.fontCapitalization() == QFont::SmallCaps) fx |= CFM_SMALLCAPS;
    else if (f.fontCapitalization() == QFont::AllUppercase) fx |= CFM_ALLCAPS;
  }
  if (f.hasProperty(kOtherEffectsMaskProperty)) {
    // Masked again so that a stored property can't set bits belonging to effects that are read
    // from Qt's own attributes.
    const DWORD taken = DWORD(f.intProperty(kOtherEffectsMaskProperty)) & kOtherEffects;
    mask |= taken;
    fx |= DWORD(IntProperty(f, kOtherEffectsProperty)) & taken;
  }
  if (f.hasProperty(kCharSetProperty)) {
    mask |= CFM_CHARSET;
    cf.bCharSet = BYTE(f.intProperty(kCharSetProperty));
  }
  if (f.hasProperty(kOffsetProperty)) {
    mask |= CFM_OFFSET;
    cf.yOffset = LONG(f.intProperty(kOffsetProperty));
  }
  if (HasFamily(f)) {
    mask |= CFM_FACE;
    // Cut one short of the array: cf was zeroed at the start, so the last element remains as the
    // terminator even for an overlong name.
    const QString face = FamilyOf(f).left(LF_FACESIZE - 1);
    std::copy(face.utf16(), face.utf16() + face.size(), cf.szFaceName);
    cf.bPitchAndFamily = BYTE(IntProperty(f, kPitchAndFamilyProperty));
  }
  // Reported even without a brush, so applying this record to another format resets a colour there
  // to automatic instead of leaving it.
  mask |= CFM_COLOR;
  if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
    cf.crTextColor = RefOfColor(f.foreground().color()) | COLORREF(IntProperty(f, kTextColorWordProperty)) << 24;
  else
    fx |= CFE_AUTOCOLOR;
  // Heights are in twips, twenty to the point: 12 points gives 240. A format without a point size
  // leaves CFM_SIZE clear.
  if (f.hasProperty(QTextFormat::FontPointSize)) {
    mask |= CFM_SIZE;
    cf.yHeight = LONG(std::lround(f.fontPointSize() * 20.0));
  }
  mask |= CFM_BACKCOLOR;
  if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
    cf.crBackColor = RefOfColor(f.background().color()) | COLORREF(IntProperty(f, kBackColorWordProperty)) << 24;
  else
    fx |= CFE_AUTOBACKCOLOR;
  if (f.hasProperty(kLocaleProperty)) {
    mask |= CFM_LCID;
    cf.lcid = LCID(f.intProperty(kLocaleProperty));
  }
  if (f.hasProperty(kSpacingProperty)) {
    mask |= CFM_SPACING;
    // Stored as an int, so narrowing to SHORT gives back a negative (condensed) spacing unchanged.
    cf.sSpacing = SHORT(f.intProperty(kSpacingProperty));
  }
  if (f.hasProperty(kKerningProperty)) {
    mask |= CFM_KERNING;
    cf.wKerning = WORD(f.intProperty(kKerningProperty));
  }
  if (f.hasProperty(kCharStyleProperty)) {
    mask |= CFM_STYLE;
    cf.sStyle = SHORT(f.intProperty(kCharStyleProperty));
  }
  if (f.hasProperty(kAnimationProperty)) {
    mask |= CFM_ANIMATION;
    cf.bAnimation = BYTE(f.intProperty(kAnimationProperty));
  }
  if (f.hasProperty(kRevAuthorProperty)) {
    mask |= CFM_REVAUTHOR;
    cf.bRevAuthor = BYTE(f.intProperty(kRevAuthorProperty));
  }
  cf.dwMask = mask;
  cf.dwEffects = fx;
  return cf;
}

namespace {

// An absent property reads as 0, so a paragraph that was never numbered is not a bullet.
bool IsBullet(const QTextBlockFormat& f) { return f.intProperty(kNumberingProperty) == PFN_BULLET; }

}  // namespace

// Accepts a single nonzero UTF-16 unit; a missing, zero or out-of-range value falls back to the
// round bullet U+2022.
QChar BulletCharOf(const QTextBlockFormat& f) {
  const int c = f.hasProperty(kBulletCharProperty) ? f.intProperty(kBulletCharProperty) : 0;
  return c > 0 && c < 0x10000 ? QChar(char16_t(c)) : QChar(0x2022);
}

// The inverse of SetIndents. The left margin holds start + offset, and the offset comes from its
// own property when there is one, else from the negated text indent. With a margin worth 600 twips
// and a text indent worth -240, the offset is 240 and the start 360.
void IndentsOf(const QTextBlockFormat& f, LONG* start, LONG* offset) {
  *offset = f.hasProperty(kBulletOffsetProperty) ? LONG(f.intProperty(kBulletOffsetProperty))
                                                 : -ToTwips(f.textIndent());
  *start = ToTwips(f.leftMargin()) - *offset;
}

// The numbering property must already have its final value, because it decides which of the two
// layouts is written.
void SetIndents(QTextBlockFormat* f, LONG start, LONG offset) {
  f->setLeftMargin(ToPixels(start + offset));
  if (IsBullet(*f)) {
    // The bullet stands at the start indent and every line's text at start + offset.
    f->setTextIndent(0);
    // With the text indent at zero the offset could no longer be worked out from the format, so it
    // is stored.
    f->setProperty(kBulletOffsetProperty, int(offset));
  } else {
    f->setTextIndent(ToPixels(-offset));
    // A leftover value would take precedence over the text indent in IndentsOf and give wrong
    // indents.
    f->clearProperty(kBulletOffsetProperty);
  }
}

// Merges the record into the block format; members whose mask bit is clear are not read.
void ApplyParaFormat(const PARAFORMAT2& pf, QTextBlockFormat* format) {
  QTextBlockFormat& f = *format;
  const DWORD mask = pf.dwMask;
  LONG start = 0, offset = 0;
  // Read before the numbering changes, while the format still has the layout that matches its old
  // numbering. A record that sets just one indent also needs the other's present value, since the
  // left margin is their sum.
  IndentsOf(f, &start, &offset);
  const bool indents = (mask & (PFM_STARTINDENT | PFM_OFFSET | PFM_OFFSETINDENT)) != 0;
  if (indents) {
    // The control's start indent is the first line's; the offset moves the other lines.
    if (mask & PFM_OFFSETINDENT) start += pf.dxStartIndent;
    else if (mask & PFM_STARTINDENT) start = pf.dxStartIndent;
    // PFM_OFFSETINDENT above is relative and wins over the absolute form: a start of 360 with
    // dxStartIndent 240 becomes 600. An offset the mask doesn't name is carried over, so the other
    // lines move along with the first.
    if (mask & PFM_OFFSET) offset = pf.dxOffset;
  }
  if (mask & PFM_RIGHTINDENT) f.setRightMargin(ToPixels(pf.dxRightIndent));
  if (mask & PFM_ALIGNMENT) {
    Qt::Alignment a = Qt::AlignLeft;
    if (pf.wAlignment == PFA_RIGHT) a = Qt::AlignRight;
    else if (pf.wAlignment == PFA_CENTER) a = Qt::AlignHCenter;
    else if (pf.wAlignment == PFA_JUSTIFY) a = Qt::AlignJustify;
    f.setAlignment(a);
  }
  if (mask & PFM_TABSTOPS) {
    QList<QTextOption::Tab> tabs;
    QList<int> kinds;
    // Keeps the loop inside rgxTabs whatever count is given; a zero or negative count yields an
    // empty list, which removes the tab stops.
    const int count = std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS);
    for (int i = 0; i < count; ++i) {
      // The low 24 bits are the position in twips, the next four the alignment and the top four
      // the leader. 0x120005A0 is a right tab at 1440 twips with leader 1.
      const DWORD v = DWORD(pf.rgxTabs[i]);
      QTextOption::Tab tab;
      tab.position = ToPixels(LONG(v & 0xFFFFFF));
      switch ((v >> 24) & 0xF) {
        case 1: tab.type = QTextOption::CenterTab; break;
        case 2: tab.type = QTextOption::RightTab; break;
        case 3: tab.type = QTextOption::DelimiterTab, tab.delimiter = u'.'; break;
        default: tab.type = QTextOption::LeftTab; break;
      }
      tabs << tab;
      // The whole top byte is kept, in the same order as the tabs, because Qt's tab has no leader
      // and the alignments without a Qt type are laid out as left tabs.
      kinds << int(v >> 24);
    }
    f.setTabPositions(tabs);
    f.setProperty(kTabKindsProperty, QVariant::fromValue(kinds));
  }
  if (mask & PFM_NUMBERING) f.setProperty(kNumberingProperty, int(pf.wNumbering));
  // Follows the numbering, and runs even when that alone changed: turning a bullet on or off moves
  // the same start and offset to the other layout.
  if (indents || (mask & PFM_NUMBERING)) SetIndents(&f, start, offset);
  if (mask & PFM_NUMBERINGSTART) f.setProperty(kNumberingStartProperty, int(pf.wNumberingStart));
  if (mask & PFM_NUMBERINGSTYLE) f.setProperty(kNumberingStyleProperty, int(pf.wNumberingStyle));
  if (mask & PFM_NUMBERINGTAB) f.setProperty(kNumberingTabProperty, int(pf.wNumberingTab));
  if (mask & PFM_SPACEBEFORE) f.setTopMargin(ToPixels(pf.dySpaceBefore));
  if (mask & PFM_SPACEAFTER) f.setBottomMargin(ToPixels(pf.dySpaceAfter));
  if (mask & PFM_LINESPACING) {
    const LONG v = pf.dyLineSpacing;
    switch (pf.bLineSpacingRule) {
      case 1: f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); break;
      case 2: f.setLineHeight(200, QTextBlockFormat::ProportionalHeight); break;
      case 3: f.setLineHeight(ToPixels(v), QTextBlockFormat::MinimumHeight); break;
      case 4: f.setLineHeight(ToPixels(v), QTextBlockFormat::FixedHeight); break;
      // Rule 5 counts in twentieths of a line: 20 is single spacing, and 30 gives 150 percent.
      case 5: f.setLineHeight(double(v) * 100.0 / 20.0, QTextBlockFormat::ProportionalHeight); break;
      default: f.setLineHeight(0, QTextBlockFormat::SingleHeight); break;
    }
    // The rule and value are kept as given because the Qt height alone is ambiguous: rule 1
    // becomes 150 percent, which would read back as rule 5 with 30.
    f.setProperty(kLineSpacingRuleProperty, int(pf.bLineSpacingRule));
    f.setProperty(kLineSpacingProperty, int(v));
  }
  if (mask & PFM_STYLE) f.setProperty(kParaStyleProperty, int(pf.sStyle));
  if (mask & PFM_OUTLINELEVEL) f.setProperty(kOutlineLevelProperty, int(pf.bOutlineLevel));
  if (mask & PFM_SHADING) {
    f.setProperty(kShadingWeightProperty, int(pf.wShadingWeight));
    f.setProperty(kShadingStyleProperty, int(pf.wShadingStyle));
  }
  if (mask & PFM_BORDER) {
    f.setProperty(kBorderSpaceProperty, int(pf.wBorderSpace));
    f.setProperty(kBorderWidthProperty, int(pf.wBorderWidth));
    f.setProperty(kBordersProperty, int(pf.wBorders));
  }
  if (mask & PFM_EFFECTS) {
    // The paragraph effect masks are the effect bits shifted up by 16, so the shift turns the mask
    // into the bits being changed. With old effects 0x0005, a mask of 0x00040000 and wEffects 0,
    // taken is 0x0004 and the result 0x0001.
    const int taken = int((mask & PFM_EFFECTS) >> 16);
    const int old = IntProperty(f, kParaEffectsProperty);
    f.setProperty(kParaEffectsProperty, (old & ~taken) | (pf.wEffects & taken));
  }
}

// Indents, alignment, tabs, numbering and spacing are reported in every case, since an unset one
// has a usable default; the other members get a mask bit when their property is present.
PARAFORMAT2 ParaFormatOf(const QTextBlockFormat& f) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof(PARAFORMAT2);
  DWORD mask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS |
               PFM_NUMBERING | PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING;
  IndentsOf(f, &pf.dxStartIndent, &pf.dxOffset);
  pf.dxRightIndent = ToTwips(f.rightMargin());
  const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
  // An alignment with none of these flags, including an unset one, is reported as left.
  pf.wAlignment = a & Qt::AlignRight ? PFA_RIGHT
                  : a & Qt::AlignHCenter ? PFA_CENTER
                  : a & Qt::AlignJustify ? PFA_JUSTIFY
                                         : PFA_LEFT;
  const QList<QTextOption::Tab> tabs = f.tabPositions();
  const QList<int> kinds = f.property(kTabKindsProperty).value<QList<int>>();
  pf.cTabCount = SHORT(std::min<qsizetype>(tabs.size(), MAX_TAB_STOPS));
  for (int i = 0; i < pf.cTabCount; ++i) {
    DWORD kind = 0;
    // The kinds list may be missing or shorter than the tabs when the stops were not set by
    // ApplyParaFormat; the kind is then derived from Qt's tab type, without a leader.
    if (i < kinds.size()) {
      kind = DWORD(kinds[i]) & 0xFF;
    } else {
      switch (tabs[i].type) {
        case QTextOption::CenterTab: kind = 1; break;
        case QTextOption::RightTab: kind = 2; break;
        case QTextOption::DelimiterTab: kind = 3; break;
        default: break;
      }
    }
    // A negative position is raised to zero, because its sign bits would otherwise turn into a
    // huge position within the 24 bits. 1440 twips with kind 2 packs to 0x020005A0.
    pf.rgxTabs[i] = LONG((DWORD(std::max<LONG>(0, ToTwips(tabs[i].position))) & 0xFFFFFF) | kind << 24);
  }
  pf.wNumbering = WORD(IntProperty(f, kNumberingProperty));
  pf.dySpaceBefore = ToTwips(f.topMargin());
  pf.dySpaceAfter = ToTwips(f.bottomMargin());
  // The stored pair is preferred as the exact setting; the Qt line height is consulted for blocks
  // whose spacing came from elsewhere.
  if (f.hasProperty(kLineSpacingRuleProperty)) {
    pf.bLineSpacingRule = BYTE(f.intProperty(kLineSpacingRuleProperty));
    pf.dyLineSpacing = LONG(IntProperty(f, kLineSpacingProperty));
  } else {
    switch (f.lineHeightType()) {
      case QTextBlockFormat::MinimumHeight:
        pf.bLineSpacingRule = 3, pf.dyLineSpacing = ToTwips(f.lineHeight());
        break;
      case QTextBlockFormat::FixedHeight:
        pf.bLineSpacingRule = 4, pf.dyLineSpacing = ToTwips(f.lineHeight());
        break;
      case QTextBlockFormat::ProportionalHeight:
        // The inverse of rule 5: 150 percent gives 30. Single height falls to the default case and
        // keeps rule 0 from the zeroed record.
        pf.bLineSpacingRule = 5, pf.dyLineSpacing = LONG(std::lround(f.lineHeight() * 20.0 / 100.0));
        break;
      default: break;
    }
  }
  // Copies a property into a record member of whatever integer type and sets its mask bit; an
  // absent property leaves the member zero and the bit clear.
  auto optional = [&](int id, DWORD bit, auto* field) {
    if (!f.hasProperty(id)) return;
    mask |= bit;
    *field = std::remove_reference_t<decltype(*field)>(f.intProperty(id));
  };
  optional(kNumberingStartProperty, PFM_NUMBERINGSTART, &pf.wNumberingStart);
  optional(kNumberingStyleProperty, PFM_NUMBERINGSTYLE, &pf.wNumberingStyle);
  optional(kNumberingTabProperty, PFM_NUMBERINGTAB, &pf.wNumberingTab);
  optional(kParaStyleProperty, PFM_STYLE, &pf.sStyle);
  optional(kOutlineLevelProperty, PFM_OUTLINELEVEL, &pf.bOutlineLevel);
  // The shading members share one mask bit, as do the border members, so one property present
  // makes the whole group valid, with any absent member read as zero.
  optional(kShadingWeightProperty, PFM_SHADING, &pf.wShadingWeight);
  optional(kShadingStyleProperty, PFM_SHADING, &pf.wShadingStyle);
  optional(kBorderSpaceProperty, PFM_BORDER, &pf.wBorderSpace);
  optional(kBorderWidthProperty, PFM_BORDER, &pf.wBorderWidth);
  optional(kBordersProperty, PFM_BORDER, &pf.wBorders);
  if (f.hasProperty(kParaEffectsProperty)) {
    pf.wEffects = WORD(f.intProperty(kParaEffectsProperty));
    // Reports the whole group of effect bits as valid, so effects that were never set read as off.
    mask |= PFM_EFFECTS;
  }
  pf.dwMask = mask;
  return pf;
}

}  // namespace pwrichedit
