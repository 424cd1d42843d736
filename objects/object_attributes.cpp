/*
 * Copies drawing attributes and text styles field by field under a bit mask, sends such changes to
 * objects, gathers the fonts objects use, and converts older style layouts. A change travels in a
 * block to each selected object's procedure; when no object receives it, it is kept in the port's
 * selection record for later use. Font gathering opens one font list, walks object lists
 * recursively and then closes it. Records live in relocatable handles, so pointers into them are
 * looked up again after work that may move memory.
 */
#include "objects/object_attributes.h"

#include <algorithm>
#include <map>
#include <cstring>
#include <vector>

#include "core/document_bridge.h"
#include "model/dirty_units.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;
#include "core/font_list.h"
#include "platform/locale/locale.h"

namespace {

uint8_t gOldColorMap[256];
bool gOldColorMapSet = false;

// The result 255 is replaced by 1 whether or not a map is set. Without a map, 7 stays 7 and 255
// becomes 1.
uint8_t MapOldColor(uint8_t c) {
  const uint8_t v = gOldColorMapSet ? gOldColorMap[c] : c;
  return v == 255 ? uint8_t(1) : v;
}

// Patterns 0, 1 and 2 become 3; higher ones are left alone. The attribute copy calls this when a
// colour is set without necessarily setting a pattern.
void RaisePattern(uint8_t* pattern) {
  if (*pattern < 3) *pattern = 3;
}

// Returns a raw pointer into the handle's block, or nil when the block is too small to hold a
// whole record. The pointer holds only until the block moves, so fetch it again after anything
// that allocates.
SelectionRecord* SelectionOf(Handle h) {
  return h && *h && pwml_GetHandleSize(h) >= Size(sizeof(SelectionRecord))
             ? reinterpret_cast<SelectionRecord*>(*h)
             : nullptr;
}

// What a new text takes of the preferences' default text style (face, size, effects, alignment,
// colour, character set) over the object defaults. Built without a font lookup, since the
// selection summary asks for it on every change: a lookup while the fonts still load holds the
// program's commands back.
TextStyle PrefsTextStyle() {
  TextStyle prefs{};
  TextStyle style{};
  // A missing preference, font number 0 or a size of zero or less rejects the preferences as a
  // whole, and the object defaults are used instead of a mixture.
  if (!GetDefaultTextStylePrefs(&prefs) || prefs.font == 0 || prefs.size <= 0) {
    InitDefaultObjectAttributes(nullptr, &style);
    return style;
  }
  style.color = 1;
  style.styleByte11 = 1;
  style.textShadowColor = 1;
  style.textShadowDx = 2;
  style.textShadowDy = 2;
  style.font = prefs.font;
  style.size = prefs.size;
  style.face = prefs.face;
  style.align = prefs.align;
  style.color = prefs.color;
  style.styleKey = prefs.styleKey;
  return style;
}

// The text bar's changes made on a page while nothing was selected, by the page's selection
// record: they live with the running page only, since a stored page's font numbers belong to
// the run that stored them.
std::map<Handle, TextStyle> gNewTextStyles;

}  // namespace

// With create set, a new record is allocated and put in the window's slot only if that slot is
// empty; otherwise the returned handle is the caller's only way to reach it. Without create, the
// window's existing record is reset in place, and nil comes back if there is no usable one.
Handle NewSelectionRecord(GrafPtr port, bool create) {
  Handle h = nullptr;
  Handle windowRecord = port ? GetPortWindowRecord(port) : nullptr;
  if (create) {
    h = pwml_NewHandleClear(kSelectionRecordSize);
    if (!h) return nullptr;
    // Reached after the allocation, which may have moved the window record.
    WindowRecord* w = WindowRecordOf(windowRecord);
    if (w && w->selectionRecord == 0) PutSlot(&w->selectionRecord, h);
  } else {
    WindowRecord* w = WindowRecordOf(windowRecord);
    h = w ? FromSlot<char*>(w->selectionRecord) : nullptr;
    if (!SelectionOf(h)) return nullptr;
  }
  // The defaults are made first: the font lookup inside may move the record.
  ObjectAttributes attributes;
  TextStyle style;
  InitDefaultObjectAttributes(&attributes, &style);
  SelectionRecord* s = SelectionOf(h);
  s->editIndex = s->singleIndex = -1;
  s->chartId = s->chartIndex = s->elementIndex = -1;
  s->editList = 0;
  s->tableCells = 0;
  s->selAttributes = s->currentAttributes = attributes;
  s->selTextStyle = s->currentTextStyle = style;
  // The map is keyed by handle, and a new record can get the address of one disposed earlier.
  // Without this erase it would inherit that page's text style.
  gNewTextStyles.erase(h);
  return h;
}

TextStyle NewTextStyleOfPort(GrafPtr port) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  if (const auto at = h ? gNewTextStyles.find(h) : gNewTextStyles.end(); at != gNewTextStyles.end())
    return at->second;
  return PrefsTextStyle();
}

// The change is applied to the style now in force, so the first one builds on the preferences and
// later ones add up. Nothing is stored for a port without a selection record.
void ChangeNewTextStyle(GrafPtr port, const TextStyle* reference, uint32_t mask) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  if (!h || !reference) return;
  TextStyle style = NewTextStyleOfPort(port);
  ApplyTextStyleChange(&style, reference, mask);
  gNewTextStyles[h] = style;
}

// Text style masks are refused because the same bits select other fields there. The order of the
// groups matters, since later ones overwrite or test what earlier ones wrote.
void CopyAttributesByMask(ObjectAttributes* t, const ObjectAttributes* s, uint32_t m) {
  if (!t || !s || (m & kMaskIsTextStyle)) return;
  if (m & kAttrFillGroup) {
    t->fillMode = s->fillMode;
    t->fillParam2 = s->fillParam2;
    t->fillParam3 = s->fillParam3;
    // Just bit 0x20 comes from the source: target 0x41 with source 0x3F gives 0x61.
    t->fillFlags = uint8_t((t->fillFlags & ~0x20) | (s->fillFlags & 0x20));
  }
  // The test reads the target's mode after the fill group may have replaced it. The top bit is
  // ignored, so 0x85 counts as 5 and passes, while 50 and above keep their fill.
  if ((m & kAttrPatternGroup) && (t->fillMode & 0x7F) < 50) {
    t->fillMode = s->fillMode;
    t->fillParam1 = s->fillParam1;
    t->fillParam2 = s->fillParam2;
    RaisePattern(&t->fillPattern);
  }
  if (m & kAttrLineStyle) t->lineStyle = s->lineStyle;
  if (m & kAttrShadowGroup) {
    // Eight bytes are copied starting at shadowColor, so this relies on the order and size of the
    // fields that follow it in ObjectAttributes.
    std::memcpy(&t->shadowColor, &s->shadowColor, 8);
  } else if (m & (kAttrShadowColor | kAttrShadowBackColor | kAttrShadowPattern | kAttrShadowOffset)) {
    // Changing a single part of the shadow also takes over the source's on/off state.
    t->shadowOn = s->shadowOn;
    if (m & kAttrShadowOffset) {
      t->shadowDx = s->shadowDx;
      t->shadowDy = s->shadowDy;
    }
    if (m & kAttrShadowColor) t->shadowColor = s->shadowColor;
    if (m & kAttrShadowBackColor) t->shadowBackColor = s->shadowBackColor;
    if (m & kAttrShadowPattern) t->shadowPattern = s->shadowPattern;
  }
  // The colour step raises the pattern before the pattern bit is handled, so an explicit pattern
  // wins. With the colour bit alone, pattern 1 becomes 3; with both bits and a source pattern of
  // 0, the result is 0.
  if (m & kAttrFillColor) {
    t->fillColor = s->fillColor;
    RaisePattern(&t->fillPattern);
  }
  if (m & kAttrFillPattern) t->fillPattern = s->fillPattern;
  if (m & kAttrLineColor) {
    t->lineColor = s->lineColor;
    RaisePattern(&t->linePattern);
  }
  if (m & kAttrLinePattern) t->linePattern = s->linePattern;
  if (m & kAttrFillBackColor) t->fillBackColor = s->fillBackColor;
  if (m & kAttrLineBackColor) t->lineBackColor = s->lineBackColor;
  if (m & kAttrLineWidth) t->lineWidth = s->lineWidth;
  if (m & kAttrByte14) t->attrByte14 = s->attrByte14;
  if (m & kAttrCorner) {
    t->attrWord16 = s->attrWord16;
    t->cornerSize = s->cornerSize;
  }
  if (m & kAttrByte15) t->attrByte15 = s->attrByte15;
}

namespace {

// The byte holds two independent groups, 0x87 and 0x78, and a group that is zero in the source
// leaves the target's alone. Target 0x09 with source 0x02 gives 0x0A. A source of zero clears both
// groups.
void CopyAlignment(TextStyle* t, const TextStyle* s) {
  if (s->align == 0) {
    t->align = 0;
    return;
  }
  if (s->align & 0x87) t->align = uint8_t((t->align & ~0x87) | (s->align & 0x87));
  if (s->align & 0x78) t->align = uint8_t((t->align & ~0x78) | (s->align & 0x78));
}

// The bit argument may cover several bits at once, as 0xC does for the shadow group.
void CopyStyleBit(uint8_t* t, uint8_t s, uint8_t bit) { *t = uint8_t((*t & ~bit) | (s & bit)); }

// The groups both the copy and the change take as they stand.
void CopyCommonGroups(TextStyle* t, const TextStyle* s, uint32_t m) {
  if (m & kStyleFont) t->font = s->font;
  if (m & kStyleSize) t->size = s->size;
  if (m & kStyleColor) t->color = s->color;
}

void CopyTailGroups(TextStyle* t, const TextStyle* s, uint32_t m) {
  // This runs after the face bits are handled, so a mask asking for both plain and single faces
  // ends up plain.
  if (m & kStylePlain) t->face = 0;
  if (m & kStyleSpacing) t->spacing = s->spacing;
  if (m & kStyleByte11) t->styleByte11 = s->styleByte11;
  if (m & kStyleByte10) t->styleByte10 = s->styleByte10;
  if (m & kStyleByte25) t->styleByte25 = s->styleByte25;
  if (m & kStyleAlign) CopyAlignment(t, s);
}

}  // namespace

// Sets the target's fields to the source's values, with no toggling or stepping;
// ApplyTextStyleChange is the variant for user changes. Masks without the text style mark are
// ignored.
void CopyTextStyleByMask(TextStyle* t, const TextStyle* s, uint32_t m) {
  if (!t || !s || !(m & kMaskIsTextStyle)) return;
  if (m & kStyleAll) {
    t->font = s->font;
    t->size = s->size;
    t->color = s->color;
    t->face = s->face;
    t->align = s->align;
    std::memcpy(&t->textShadowColor, &s->textShadowColor, 8);
  }
  CopyCommonGroups(t, s, m);
  // Mask bit kStyleFaceFirst shifted by b stands for bit b of the face byte, so b = 2 copies face
  // bit 0x04.
  for (int b = 0; b < 7; ++b)
    if (m & (kStyleFaceFirst << b)) CopyStyleBit(&t->face, s->face, uint8_t(1 << b));
  CopyTailGroups(t, s, m);
  if (m & kStyleTextShadow) std::memcpy(&t->textShadowColor, &s->textShadowColor, 8);
  if (m & kStyleFlag2) CopyStyleBit(&t->styleFlags, s->styleFlags, 0x2);
  if (m & kStyleShadowGroup) {
    t->styleByte26 = s->styleByte26;
    t->styleByte27 = s->styleByte27;
    t->styleByte28 = s->styleByte28;
    CopyStyleBit(&t->styleFlags, s->styleFlags, 0xC);
  }
  if (m & kStyleByte29) t->styleByte29 = s->styleByte29;
  if (m & kStyleFlag40) CopyStyleBit(&t->styleFlags, s->styleFlags, 0x40);
  if (m & kStyleKey) t->styleKey = s->styleKey;
  if (m & kStyleLocale) t->locale = s->locale;
}

// Unlike the plain copy, this can treat the reference as an instruction: face bits toggle unless
// kStyleSetFaces is given, flag 0x2 always toggles, and the size may be a step instead of a value.
void ApplyTextStyleChange(TextStyle* t, const TextStyle* r, uint32_t m) {
  if (!t || !r || !(m & kMaskIsTextStyle)) return;
  if (m & kStyleAll) {
    t->font = r->font;
    t->size = r->size;
    t->color = r->color;
    t->face = r->face;
    t->align = r->align;
    // Four bytes are taken here, against eight in CopyTextStyleByMask; the four after them keep
    // the target's values.
    std::memcpy(&t->textShadowColor, &r->textShadowColor, 4);
    t->locale = r->locale;
  }
  CopyCommonGroups(t, r, m);
  for (int b = 0; b < 7; ++b) {
    if (!(m & (kStyleFaceFirst << b))) continue;
    const uint8_t bit = uint8_t(1 << b);
    // When toggling, face 0x05 with reference bit 0x01 becomes 0x04, and a second pass brings back
    // 0x05. A bit that is clear in the reference toggles nothing, whereas with kStyleSetFaces it
    // clears the target's bit.
    if (m & kStyleSetFaces) CopyStyleBit(&t->face, r->face, bit);
    else t->face = uint8_t(t->face ^ (r->face & bit));
  }
  CopyTailGroups(t, r, m);
  if (m & kStyleByte29) t->styleByte29 = r->styleByte29;
  if (m & kStyleFlag40) CopyStyleBit(&t->styleFlags, r->styleFlags, 0x40);
  if (m & kStyleLocale) t->locale = r->locale;
  if (m & kStyleTextShadow) std::memcpy(&t->textShadowColor, &r->textShadowColor, 4);
  if (m & kStyleFlag2) t->styleFlags = uint8_t(t->styleFlags ^ (r->styleFlags & 0x2));
  if (m & kStyleSizeStep) {
    // A signed step: a shrink below the smallest size must not wrap to the largest.
    int32_t size = int32_t(t->size) + int32_t(r->size);
    // Sizes end up between 3 and 127: 5 with step -4 gives 3, and 120 with step 12 gives 127,
    // where a bare cast of 132 to int8_t would turn negative.
    if (size > 127) size = 127;
    if (size < 3) size = 3;
    t->size = int8_t(size);
  }
}

namespace {

// The answer is 1 as soon as one object was sent the message, whatever its procedure did with it.
// ApplyToSelection uses a 0 to tell that nothing was selected.
int16_t SendToObjects(GrafPtr port, Handle list, AttributeChangeBlock* block, bool selectedOnly,
                      int16_t message) {
  if (!block) return 0;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, kObjLocked)) return 0;
  int16_t sent = 0;
  do {
    ObjectRecord* r = loop.record();
    // In a do-while loop, continue jumps to the condition, so the loop still advances to the next
    // object.
    if (selectedOnly && !(r->flags & kObjSelected)) continue;
    // The procedure receives the port and this block alone, so the record has to be set again for
    // each object.
    block->record = r;
    CallProcIfValid(r->proc, message, port, block);
    sent = 1;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return sent;
}

void ApplyToSelection(GrafPtr port, AttributeChangeBlock* block, int16_t message) {
  if (!port || !block) return;
  if (!SendToObjects(port, GetPortObjectList(port), block, true, message)) {
    // No object took the change, so it becomes the port's current setting. A text change is also
    // kept per page, because NewTextStyleOfPort reads that map and not the selection record.
    if (SelectionRecord* s = SelectionOf(GetPortSelectionRecord(port))) {
      if (message == kObjMsgSetAttributes)
        CopyAttributesByMask(&s->currentAttributes,
                             reinterpret_cast<const ObjectAttributes*>(block->block), block->mask);
      else
        ApplyTextStyleChange(&s->currentTextStyle, reinterpret_cast<const TextStyle*>(block->block),
                             block->mask);
    }
    if (message == kObjMsgSetTextStyle)
      ChangeNewTextStyle(port, reinterpret_cast<const TextStyle*>(block->block), block->mask);
  }
  // Reached on both paths, so changing the current setting alone marks the document as changed
  // too.
  SetDocDirty(1);
}

bool CarriesText(const ObjectRecord* r) {
  return (r->flags & kObjHasText) || r->kind == kKindText || r->kind == kKindBulletText ||
         r->kind == kKindEPSF || r->kind >= kKindCommonFirst;
}

// Slots with one of these three values must not be turned into a handle and followed.
bool IsUsableListSlot(uint32_t slot) { return slot != 0 && slot != 0xFFFFFFFFu && slot != 0xBAADF00Du; }

// Sublists are walked with selectedOnly off, so a selected group contributes the fonts of all its
// members, whether or not they are marked themselves. The depth limit ends the recursion if a list
// should lead back to itself. The font list must already be open.
void CollectFontsInList(GrafPtr port, Handle list, bool selectedOnly, bool allFonts, int depth) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h || h->store == 0xFFFFFFFFu || depth > 64) return;
  // The sanity test of a list looks at a live record: slot 0 may be free.
  const ObjectRecord* head = ObjectRecordAt(list, h->head);
  if (!head || head->kind > 200) return;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    ObjectRecord* r = loop.record();
    // Chart text is visited even when unselected.
    if (selectedOnly && !(r->flags & kObjSelected) && r->kind != kKindChartText) continue;
    if (r->flags & kObjHasSubList) {
      CollectFontsInList(port, FromSlot<char*>(r->data), false, allFonts, depth + 1);
    } else if (CarriesText(r)) {
      CallProcIfValid(r->proc, allFonts ? kObjMsgFontsUsedAll : kObjMsgFontsUsed, port, &loop.element);
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

}  // namespace

int16_t SendAttributesToObjects(GrafPtr port, Handle list, AttributeChangeBlock* block, bool selectedOnly) {
  return SendToObjects(port, list, block, selectedOnly, kObjMsgSetAttributes);
}

int16_t SendTextStyleToObjects(GrafPtr port, Handle list, AttributeChangeBlock* block, bool selectedOnly) {
  return SendToObjects(port, list, block, selectedOnly, kObjMsgSetTextStyle);
}

void ApplyAttributesToSelection(GrafPtr port, AttributeChangeBlock* block) {
  ApplyToSelection(port, block, kObjMsgSetAttributes);
}

void ApplyTextStyleToSelection(GrafPtr port, AttributeChangeBlock* block) {
  ApplyToSelection(port, block, kObjMsgSetTextStyle);
}

// The font list is opened and finished here, so calls must not be nested. The caller receives the
// handle that FinishFontList returns.
Handle CollectDocumentFonts(GrafPtr port, bool withBackground, bool selectedOnly, bool allFonts) {
  NewFontList();
  CollectFontsInList(port, GetPortObjectList(port), selectedOnly, allFonts, 0);
  if (withBackground) {
    if (const SelectionRecord* s = SelectionOf(GetPortSelectionRecord(port))) {
      // Both slots are read before either walk starts, since a walk may move the selection record
      // and leave s pointing at old memory.
      const uint32_t layout = s->layoutList, background = s->backgroundList;
      if (IsUsableListSlot(layout)) CollectFontsInList(port, FromSlot<char*>(layout), selectedOnly, allFonts, 0);
      if (IsUsableListSlot(background))
        CollectFontsInList(port, FromSlot<char*>(background), selectedOnly, allFonts, 0);
    }
  }
  Handle fonts = FinishFontList();
  pwml_CompactMem(0x7FFFFFFF);
  return fonts;
}

namespace {

// Walks the page's own list, then its layout and background, without opening or finishing the font
// list, so that several pages can add to the same one.
void CollectFontsOfPort(GrafPtr port, bool selectedOnly, bool allFonts) {
  CollectFontsInList(port, GetPortObjectList(port), selectedOnly, allFonts, 0);
  if (const SelectionRecord* s = SelectionOf(GetPortSelectionRecord(port))) {
    const uint32_t layout = s->layoutList, background = s->backgroundList;
    if (IsUsableListSlot(layout)) CollectFontsInList(port, FromSlot<char*>(layout), selectedOnly, allFonts, 0);
    if (IsUsableListSlot(background))
      CollectFontsInList(port, FromSlot<char*>(background), selectedOnly, allFonts, 0);
  }
}

}  // namespace

// Gathers into one list the fonts of the pages whose kPageFontsCollected flag is set, by briefly
// making each the port's current page. Until the slots are put back, the window record does not
// describe the page really shown.
Handle CollectAllPagesFonts(GrafPtr port) {
  NewFontList();
  Handle windowHandle = GetPortWindowRecord(port);
  WindowRecord* w = WindowRecordOf(windowHandle);
  Handle doc = w ? FromSlot<char*>(w->docRecord) : nullptr;
  const DocRecord* d = doc && *doc ? DocRecordOf(doc) : nullptr;
  Handle pageList = d ? FromSlot<char*>(d->pageList) : nullptr;
  if (w && pageList && *pageList) {
    // Copied out: the walk may move the page list.
    const int32_t stored = int32_t(pwml_GetHandleSize(pageList) / kPageEntrySize);
    // The page count is limited to the entries the handle really holds: a count of 12 over a block
    // of 10 entries reads 10, and a negative count reads none.
    const int32_t n = std::max<int32_t>(0, std::min<int32_t>(d->pageCount, stored));
    std::vector<PageEntry> pages(static_cast<size_t>(n));
    if (n > 0) std::memcpy(pages.data(), *pageList, size_t(n) * sizeof(PageEntry));
    const uint32_t savedList = w->objectList, savedSelection = w->selectionRecord;
    for (const PageEntry& page : pages) {
      if (!(page.pageFlags & kPageFontsCollected)) continue;
      // The page is made current in the port, so its layout and background lists are walked too.
      if ((w = WindowRecordOf(windowHandle)) == nullptr) break;
      // Both slots change together, because CollectFontsOfPort takes the objects from one and the
      // layout and background lists from the other.
      w->objectList = page.objectList;
      w->selectionRecord = page.selectionRecord;
      CollectFontsOfPort(port, false, false);
    }
    // The window record is looked up again before restoring, as the last walk may have moved it.
    if ((w = WindowRecordOf(windowHandle)) != nullptr) {
      w->objectList = savedList;
      w->selectionRecord = savedSelection;
    }
  }
  Handle fonts = FinishFontList();
  pwml_CompactMem(0x7FFFFFFF);
  return fonts;
}

// Spreads the 26 old bytes over the 32-byte record: 0-9 stay, 14-15 go to 10-11, 10-13 to 12-15,
// 16-19 stay and 20-25 go to 24-29. Writing by offset ties this to the exact layout of TextStyle.
void ConvertV4TextStyle(const uint8_t v4[26], TextStyle* out) {
  if (!v4 || !out) return;
  uint8_t* t = reinterpret_cast<uint8_t*>(out);
  std::memset(t, 0, 32);
  std::memcpy(t, v4, 10);
  t[10] = v4[14];
  t[11] = v4[15];
  std::memcpy(t + 12, v4 + 10, 4);
  std::memcpy(t + 16, v4 + 16, 4);
  // The old layout has no locale, so the user's default is filled in, and the result depends on
  // the system's settings.
  PutU32LE(t + 20, pwlocale::GetUserDefaultLCID());
  std::memcpy(t + 24, v4 + 20, 6);
  out->styleKey = 0;
}

// The order differs from the text style's: 22-25 go to 12-15, 10-13 to 16-19 and 16-21 to 24-29.
// Bytes 20-23, 30 and 31 stay zero.
void ConvertV4Attributes(const uint8_t v4[26], ObjectAttributes* out) {
  if (!v4 || !out) return;
  uint8_t* t = reinterpret_cast<uint8_t*>(out);
  std::memset(t, 0, 32);
  std::memcpy(t, v4, 10);
  t[10] = v4[14];
  t[11] = v4[15];
  std::memcpy(t + 12, v4 + 22, 4);
  std::memcpy(t + 16, v4 + 10, 4);
  std::memcpy(t + 24, v4 + 16, 6);
}

// Widens the 16 bytes to the 26-byte layout and lets ConvertV4TextStyle finish. Bytes 16 to 18,
// which the old form lacks, get 1, 2 and 2. Colours are mapped at their old offsets, before the
// second step moves byte 14 to 10.
void ConvertOldStyle16(const uint8_t old[16], TextStyle* out) {
  if (!old || !out) return;
  uint8_t v4[26] = {};
  std::memcpy(v4, old, 16);
  v4[16] = 1;
  v4[17] = v4[18] = 2;
  v4[5] = MapOldColor(v4[5]);
  v4[14] = MapOldColor(v4[14]);
  ConvertV4TextStyle(v4, out);
}

void ConvertOldAttributes16(const uint8_t old[16], ObjectAttributes* out) {
  if (!old || !out) return;
  uint8_t v4[26] = {};
  std::memcpy(v4, old, 16);
  // The five values set here land in bytes 24 to 28 of the result; the bytes left zero reach 12 to
  // 15 and 29.
  v4[16] = 1;
  v4[17] = 0;
  v4[18] = 1;
  v4[19] = 5;
  v4[20] = 5;
  for (int i = 2; i <= 5; ++i) v4[i] = MapOldColor(v4[i]);
  ConvertV4Attributes(v4, out);
}

// The table is copied, so the caller may release its own. Nil turns mapping off. It affects later
// conversions of 16-byte records, so set it before converting them.
void SetOldColorMap(const uint8_t map[256]) {
  gOldColorMapSet = map != nullptr;
  if (map) std::memcpy(gOldColorMap, map, 256);
}
