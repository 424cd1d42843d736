/*
 * Handles page objects that start out with prompt text, through procedures that take a message
 * number and a data pointer whose type depends on the message. CommonObjectProc serves kinds 100
 * to 105 and LayoutObjectProc kinds 120 to 125; messages they do not handle themselves go to
 * TextElementProc or BaseObjectProc. ConvertLayoutSlot turns a layout slot into an ordinary text
 * or rectangle object, or posts a graph request for TakeGraphSlotRequest. The bullets object and
 * its highlighted level are remembered in gBullets between messages. Object lists can move in
 * memory, so record pointers are fetched again after calls that change text.
 */
#include "text/kinds/page_objects.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/bridges.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "draw/device_helpers.h"
#include "objects/gdiplus_objects.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/canvas_engine_services.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/hit_test.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/resources/string_table.h"
#include "text/editor/editor_units.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/object_text.h"
#include "text/styled/styled_text.h"
#include "text/styled/text_element.h"

namespace {

constexpr uint32_t kObjPlaceholderBox = 0x4000;
constexpr uint32_t kPrefsColouredPlaceholders = 0x800;  // in the preferences' flags word
constexpr int32_t kPlaceholderBytes = 1024;
constexpr uint8_t kReturnKey = 13;
constexpr uint8_t kPenNone = 1, kPenSolid = 3, kPenHatched = 5, kPenOtherWindow = 8;
constexpr uint8_t kShadowColour = 111;
constexpr int8_t kTitleSize = 36, kBodySize = 24;
constexpr uint8_t kAlignCentre = 2;
constexpr uint16_t kKindFreeText = 34;

// The bullets object last created, opened or clicked, with the range of its highlighted levels; -1
// stands for no level.
CommonBulletsState gBullets;
GraphSlotRequest gGraphRequest;

ObjectRecord* RecordAt(Handle list, int16_t index) { return list ? ObjectRecordAt(list, index) : nullptr; }

// Layout kinds are numbered 20 above the common kinds whose prompts they share: 122 becomes 102.
uint16_t CommonKindOf(uint16_t kind) { return kind >= kKindLayoutTitle ? uint16_t(kind - 20) : kind; }

int32_t PlaceholderStringId(uint16_t kind) {
  switch (CommonKindOf(kind)) {
    case 100: return 2545;
    case 101: return 2547;
    case 102: return 2549;
    case 103:
    case 104: return 2548;
    case 105: return 2550;
    default: return 0;
  }
}

// The index of a record that lies in the port's list; -1 when it does not.
int16_t IndexInList(Handle list, const ObjectRecord* r) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  const ObjectRecord* first = ObjectRecordsOf(list);
  // This is a test of address range, so a copy of a record held elsewhere gives -1.
  if (!h || !first || r < first || r >= first + h->capacity) return -1;
  return int16_t(r - first);
}

ElementData ElementFor(GrafPtr port, Handle list, int16_t index) {
  ElementData e{};
  e.port = port;
  e.list = list;
  e.index = index;
  e.record = RecordAt(list, index);
  e.proc = e.record ? ObjectProcById(e.record->proc) : nullptr;
  return e;
}

// The stored text's RTF, and the record opened for it (the caller disposes it).
Handle OpenText(GrafPtr port, const ObjectRecord* r, QByteArray* rtf) {
  Handle record = OpenObjectText(port, r, false);
  if (!record) return nullptr;
  Handle text = SlotHandle(RecordOf(record)->text);
  // The record's length is not relied on beyond the handle's real size.
  const int32_t length = text && *text ? std::min(RecordOf(record)->textLength, pwml_GetHandleSize(text)) : 0;
  *rtf = length > 0 ? QByteArray(*text, length) : QByteArray();
  return record;
}

// Puts RTF into an open record and marks it rich. On false the record still belongs to the caller,
// who disposes it.
bool StoreText(Handle record, const QByteArray& rtf) {
  Handle text = SlotHandle(RecordOf(record)->text);
  if (!text) {
    if (!(text = pwml_NewHandle(0))) return false;
    RecordOf(record)->text = HandleSlot(text);
  }
  pwml_SetHandleSize(text, int32_t(rtf.size()));
  if (pwml_MemError() != 0) return false;
  std::memcpy(*text, rtf.constData(), size_t(rtf.size()));
  RecordOf(record)->textLength = int32_t(rtf.size());
  RecordOf(record)->flags |= kStyledRichText;
  return true;
}

// The record flattened into the object's data handle in place of the old one; the record goes.
bool ReplaceStoredText(Handle list, int16_t index, ObjectRecord* outside, Handle record) {
  // The record is used up even when flattening fails, and the object then keeps its old text. With
  // a null list the record passed as outside is changed instead of a list entry.
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  if (!flat) return false;
  // Looked up after the flattening, which may move the list.
  ObjectRecord* r = list ? RecordAt(list, index) : outside;
  if (!r) {
    pwml_DisposeHandle(flat);
    return false;
  }
  Handle old = pwbytes::FromSlot<char*>(r->data);
  r->data = pwbytes::ToSlot(flat);
  if (IsValidHandle(old)) pwml_DisposeHandle(old);
  return true;
}

// The stored text of the object given the plain text under the preset (bulleted or plain).
bool SetTextUnderPreset(GrafPtr port, Handle list, int16_t index, const QString& plain, bool bulleted) {
  ObjectRecord* r = RecordAt(list, index);
  if (!r) return false;
  QByteArray rtf;
  Handle record = OpenText(port, r, &rtf);
  if (!record) return false;
  // Up to ReplaceStoredText the changes are made in the opened record, so a failure leaves the
  // object's text as it was.
  ApplyRTFParagraphPreset(&rtf, plain, bulleted);
  if (!StoreText(record, rtf)) {
    DisposeStyledText(record);
    return false;
  }
  return ReplaceStoredText(list, index, nullptr, record);
}

void SetPromptText(GrafPtr port, Handle list, int16_t index, const char16_t* prompt, bool bulleted) {
  SetTextUnderPreset(port, list, index, prompt ? QString::fromUtf16(prompt) : QString(), bulleted);
}

// ---- level lines of the common bullets object ----

double ScreenDpi() {
  const CGdiplusRTFTextRenderer* r = GetRTFTextRenderer();
  return r && r->dpiY > 0 ? r->dpiY : 96.0;
}
// Units are 1/256 point: at 96 dpi, 16 pixels are 12 points, or 3072 units.
int32_t PixelsToUnits(double px) { return int32_t(std::lround(px * 72.0 / ScreenDpi() * 256.0)); }

}  // namespace

// Lays out the object's text in the shared renderer and returns a rectangle for each line, in page
// units, tagged with its paragraph number, which serves as the level. The renderer's former text
// is replaced. Without a renderer, or with no text, the result is empty.
std::vector<LevelLine> LevelLinesOf(GrafPtr port, const ObjectRecord* object) {
  std::vector<LevelLine> lines;
  CGdiplusRTFTextRenderer* renderer = GetRTFTextRenderer();
  if (!renderer || !object) return lines;
  // Opening the text may move the object's list.
  const ObjectRecord copy = *object;
  Handle record = OpenObjectText(port, &copy, true);
  if (!record) return lines;
  const LRect text = RecordOf(record)->textRect;
  Handle bytes = SlotHandle(RecordOf(record)->text);
  const int32_t length = bytes && *bytes ? std::min(RecordOf(record)->textLength, pwml_GetHandleSize(bytes)) : 0;
  const QByteArray rtf = length > 0 ? QByteArray(*bytes, length) : QByteArray();
  // The RTF has been copied out by now, so the record can go before the layout.
  DisposeStyledText(record);
  if (rtf.isEmpty()) return lines;
  renderer->LoadRTFText(rtf);
  LONG height = 0;
  // From 1/256 points to pixels: 46080 units are 180 points, or 240 pixels at 96 dpi.
  const double width = (text.right - text.left) / 256.0 * ScreenDpi() / 72.0;
  // The height is not used; the call gives the renderer the object's width before the lines are
  // read.
  renderer->GetNaturalHeight(LONG(width), &height);
  QTextDocument* doc = renderer->Document();
  if (!doc) return lines;
  int32_t paragraph = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++paragraph) {
    const QRectF box = doc->documentLayout()->blockBoundingRect(b);
    const QTextBlockFormat format = b.blockFormat();
    const int32_t indent = PixelsToUnits(format.leftMargin() + format.textIndent());
    const QTextLayout* layout = b.layout();
    for (int i = 0; layout && i < layout->lineCount(); ++i) {
      const QRectF line = layout->lineAt(i).rect();
      // The rectangle starts at the paragraph's indent and runs to the text's right edge, however
      // short the line is.
      LRect r{text.top + PixelsToUnits(box.top() + line.top()), text.left + indent,
              text.top + PixelsToUnits(box.top() + line.bottom()), text.right};
      lines.push_back(LevelLine{paragraph, r});
    }
  }
  return lines;
}

namespace {

// Inverts the lines of the paragraphs from level to levelEnd on the current canvas port only.
void InvertLevelRange(const ObjectRecord* object, int16_t level, int16_t levelEnd) {
  // Inverting twice restores the pixels, so the same call both shows and removes a highlight, and
  // callers have to keep the two in pairs. A level below 0 draws nothing, and a levelEnd below
  // level means level alone.
  GrafPtr canvas = GetCurrentCanvasPort();
  if (!canvas || !object || level < 0) return;
  const int16_t last = std::max(level, levelEnd);
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  if (previous != canvas) pwml_MacSetPort(canvas);
  for (const LevelLine& line : LevelLinesOf(canvas, object)) {
    if (line.paragraph < level || line.paragraph > last) continue;
    LRect page = line.rect;
    Rect local{};
    LRectToRect(canvas, &page, &local, Point{0, 0});
    pwml_MacInvertRect(&local);
  }
  if (previous != canvas) pwml_MacSetPort(previous);
}

int16_t LevelAtPoint(GrafPtr port, const ObjectRecord* object, LPoint p) {
  for (const LevelLine& line : LevelLinesOf(port, object))
    if (LPtInLRect(&line.rect, p)) return int16_t(line.paragraph);
  // A point outside the lines picks the first level.
  return 0;
}

// The common bullets object's text is rich, one paragraph a level: the level's format goes onto
// its paragraph. -1 when the text is not rich (its levels then take the format), else whether
// it was done.
int16_t SetRichLevelFormat(GrafPtr port, Handle list, int16_t index, const LevelFormatBlock& block) {
  ObjectRecord* r = RecordAt(list, index);
  if (!r) return 0;
  Handle record = OpenObjectText(port, r, false);
  if (!record) return 0;
  if (!(RecordOf(record)->flags & kStyledRichText)) {
    DisposeStyledText(record);
    return -1;
  }
  CGdiplusRTFTextRenderer* renderer = GetRTFTextRenderer();
  Handle text = SlotHandle(RecordOf(record)->text);
  QTextDocument* document = renderer ? renderer->Document() : nullptr;
  if (!renderer || !text || !*text || block.level < 0 || block.level >= kBulletLevelCount) {
    DisposeStyledText(record);
    return 0;
  }
  renderer->LoadRTFText(QByteArray(*text, std::min(RecordOf(record)->textLength, pwml_GetHandleSize(text))));
  document = renderer->Document();
  const QTextBlock paragraph = document ? document->findBlockByNumber(block.level) : QTextBlock();
  if (!paragraph.isValid()) {
    DisposeStyledText(record);
    return 0;
  }
  // A block's length counts its separator; the 1 taken off keeps the selection inside this
  // paragraph.
  renderer->SetSelection(paragraph.position(), paragraph.position() + paragraph.length() - 1);
  CHARFORMAT2W character{};
  character.cbSize = sizeof character;
  renderer->GetCharFormat(&character);
  const int32_t dpi = GetScreenDpiX();
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_NUMBERING | PFM_STARTINDENT | PFM_OFFSET | PFM_LINESPACING | PFM_SPACEBEFORE | PFM_SPACEAFTER;
  pf.wNumbering = PFN_BULLET;
  pf.dxStartIndent = LToTwips(port, block.bulletIndent, dpi);
  // dxOffset is measured from the bullet, not from the margin, hence the difference.
  pf.dxOffset = LToTwips(port, block.textIndent - block.bulletIndent, dpi);
  // The levels' spacings are percents of the line; the text's own size stands for the line.
  const int32_t line = (character.dwMask & CFM_SIZE) && character.yHeight > 0 ? character.yHeight : 240;
  // Rule 5 counts line spacing in twentieths of a line: 100 percent becomes 20, single spacing,
  // and 150 becomes 30.
  pf.bLineSpacingRule = 5;
  pf.dyLineSpacing = std::max<int32_t>(block.lineSpacing, 0) * 20 / 100;
  pf.dySpaceBefore = line * std::max<int32_t>(block.spaceBefore, 0) / 100;
  pf.dySpaceAfter = line * std::max<int32_t>(block.spaceAfter, 0) / 100;
  renderer->SetParaFormat(pf);
  if (block.which & kLevelFormatSetsChar) renderer->SetBulletChar(char16_t(block.bulletChar));
  const QByteArray rtf = renderer->SaveRTFText();
  text = SlotHandle(RecordOf(record)->text);
  pwml_SetHandleSize(text, int32_t(rtf.size()));
  // The object's own data is untouched until the flattened copy replaces it below, so this failure
  // changes nothing in the list.
  if (pwml_MemError() != noErr) {
    DisposeStyledText(record);
    return 0;
  }
  std::memcpy(*text, rtf.constData(), size_t(rtf.size()));
  RecordOf(record)->textLength = int32_t(rtf.size());
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  if (!flat) return 0;
  // The calls above may have moved the list, so the old pointer is not used again.
  r = RecordAt(list, index);
  if (!r) {
    pwml_DisposeHandle(flat);
    return 0;
  }
  Handle old = pwbytes::FromSlot<char*>(r->data);
  r->data = pwbytes::ToSlot(flat);
  // Read before the disposal, which may move the list.
  LRect area = r->bounds;
  if (IsValidHandle(old)) pwml_DisposeHandle(old);
  if (port) InvalLRectMargin(port, &area);
  return 1;
}

// The list may have changed since the object was remembered, so the entry's kind is checked before
// it is used.
ObjectRecord* RememberedBullets() {
  ObjectRecord* r = RecordAt(gBullets.list, gBullets.index);
  return r && r->kind == kKindCommonBulletsObject ? r : nullptr;
}

// The old range's lines back as they were, the new level current and its lines inverted. The
// record is copied: the inversions may move its list.
void MoveLevel(const ObjectRecord* r, int16_t level) {
  const ObjectRecord copy = *r;
  InvertLevelRange(&copy, gBullets.level, gBullets.levelEnd);
  gBullets.level = gBullets.levelEnd = level;
  InvertLevelRange(&copy, level, level);
}

// ---- CommonObjectProc ----

int16_t CommonKey(const TextKeyBlock* key) {
  // Return moves one level down and Shift-Return one up, held between 0 and kCommonLevelLast; from
  // -1 both lead to 0. Other keys do nothing, and the result is 1 in every case.
  if (!key || key->character != kReturnKey) return 1;
  ObjectRecord* r = RememberedBullets();
  if (!r || !(r->flags & kObjSelected)) return 1;
  const int16_t level = (key->modifiers & kModifierShift)
                            ? int16_t(std::max(0, gBullets.level - 1))
                            : int16_t(std::min<int>(kCommonLevelLast, gBullets.level + 1));
  if (level != gBullets.level) MoveLevel(r, level);
  return 1;
}

// Creates the object through BaseObjectProc and gives it placeholder text. The result is the new
// index plus 1, or 0 for failure. The default text style is altered while this runs, so both exits
// after the change put the saved one back.
int16_t CommonCreate(GrafPtr port, TrackData* td) {
  if (!td) return 0;
  const uint16_t kind = td->element.kind;
  // 1.
  TextStyle saved{};
  GetDefaultTextStylePrefs(&saved);
  TextStyle style = saved;
  style.size = kind == kKindCommonTitle ? kTitleSize : kBodySize;
  if (kind == kKindCommonTitle) style.align = kAlignCentre;
  if (GetPrefsWord(1) & kPrefsColouredPlaceholders) {
    style.color = kind == 100 ? 107 : kind == 101 ? 121 : kind == 103 ? 110 : 109;
    style.textShadowColor = kShadowColour;
  }
  SetDefaultTextStylePrefs(&style);
  // 2.
  const QByteArray rtf = PlaceholderRTF(kind).toLatin1().left(kPlaceholderBytes);
  // 3.
  int16_t made = BaseObjectProc(kObjMsgCreate, port, td);
  Handle list = GetPortObjectList(port);
  Handle flat = nullptr;
  if (made > 0 && list) {
    // The geometry is copied because making the text may move the list; the record is fetched
    // again below.
    const LRect box = RecordAt(list, int16_t(made - 1))->geometry;
    flat = NewObjectTextData(port, box, rtf.constData());
  }
  ObjectRecord* r = made > 0 ? RecordAt(list, int16_t(made - 1)) : nullptr;
  if (!r || !flat) {
    // The entry was already made by BaseObjectProc, so it is freed when its text fails.
    if (r) FreeObjectRecord(list, int16_t(made - 1));
    SetDefaultTextStylePrefs(&saved);
    return 0;
  }
  r->data = pwbytes::ToSlot(flat);
  r->kind = kind;
  r->proc = ObjectProcId(CommonObjectProc);
  const bool framed = kind >= 103;
  r->attributes[0] = kPenNone;
  // The pen depends on where the object is made: with a canvas, kinds from 103 up get a solid pen,
  // elsewhere kPenOtherWindow; lower kinds have none.
  r->attributes[1] = GetPortCanvas(port) ? (framed ? kPenSolid : kPenNone) : (framed ? kPenOtherWindow : kPenNone);
  // 4.
  if (kind == kKindCommonBulletsObject) gBullets = CommonBulletsState{list, int16_t(made - 1), -1, -1};
  // 5.
  SetDefaultTextStylePrefs(&saved);
  return made;
}

// The dotted frame around a common object: a hatched pen of its attributes on GDI+, else a gray
// one-pixel alternate-dot pen on the port's device context.
void DrawCommonFrame(GrafPtr port, const ObjectRecord* r) {
  LRect bounds = r->geometry;
  NormalizeLRect(&bounds);
  if (pwgdiplus::Graphics* g = gCurrentGraphics) {
    // The hatched pen goes into a copy, so drawing does not alter the object's own attributes.
    ObjectRecord copy = *r;
    copy.attributes[1] = kPenHatched;
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    // A missing window record or a zoom that is not positive gives scale 1.
    const float scale = w && w->zoomNumerator > 0 && w->zoomDenominator > 0
                            ? float(w->zoomNumerator) / float(w->zoomDenominator)
                            : 1.0f;
    pwgdiplus::Pen* pen = pwdraw::NewLineGdipPen(nullptr, &copy, scale, 0);
    if (!pen) return;
    pwgdiplus::RectF box{};
    LRectToRectF(port, &bounds, &box, Point{0, 0});
    g->DrawRectangle(pen, box.X, box.Y, box.Width, box.Height);
    delete pen;
    return;
  }
  bool fromGetDC = false;
  const HDC dc = GetPortDrawDC(port, &fromGetDC);
  if (!dc) return;
  Rect local{};
  LRectToRect(port, &bounds, &local, Point{0, 0});
  const LOGBRUSH gray{BS_SOLID, RGB(0x80, 0x80, 0x80), 0};
  const HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &gray, 0, nullptr);
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, local.left, local.top, local.right, local.bottom);
  // The old objects are selected back before the pen is deleted, since GDI does not allow deleting
  // a pen still selected in a device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (fromGetDC) ReleasePortDrawDC(port, dc);
}

int16_t CommonDraw(GrafPtr port, ObjectRecord* r) {
  if (!r) return 0;
  // 1.
  if (IsPlainDrawingWindow(port)) return 1;
  // 2.
  if (r->flags & kObjDrawnAsRect) {
    RectObjectProc(kObjMsgDraw, port, r);
  } else {
    // Text that is not rich yet is replaced by the placeholder RTF for its kind when it is drawn,
    // and the object's data handle changes with it.
    Handle record = OpenObjectText(port, r, false);
    if (record && !(RecordOf(record)->flags & kStyledRichText)) {
      const QByteArray rtf = PlaceholderRTF(r->kind).toLatin1().left(kPlaceholderBytes);
      if (StoreText(record, rtf)) {
        ReplaceStoredText(nullptr, 0, r, record);
        // ReplaceStoredText has disposed of the record; clearing the pointer prevents a second
        // disposal.
        record = nullptr;
      }
    }
    if (record) DisposeStyledText(record);
    TextElementProc(kObjMsgDraw, port, r);
  }
  // 3.
  if (!(r->flags & (kObjPlaceholderBox | kObjDrawnAsRect))) DrawCommonFrame(port, r);
  // 4.
  const OutputFlags& output = GetOutputFlags();
  if (r->kind == kKindCommonBulletsObject && !output.printing && !output.exporting && !(r->flags & kObjDrawnAsRect) &&
      r == RememberedBullets())
    InvertLevelRange(r, gBullets.level, gBullets.levelEnd);
  return 1;
}

int16_t CommonBeginEditing(GrafPtr port, ElementData* e) {
  if (!e || !e->record) return 0;
  // The object is remembered without a level; a click or the Return key sets one.
  gBullets = CommonBulletsState{e->list, e->index, -1, -1};
  if (port) InvertLevelRange(e->record, gBullets.level, gBullets.levelEnd);
  return 1;
}

int16_t CommonClick(GrafPtr port, ElementData* e) {
  if (!e || !e->record) return 0;
  if (!BaseObjectProc(kObjMsgFindHit, port, e)) return 0;
  ObjectRecord* r = e->record;
  if (r->kind != kKindCommonBulletsObject || !(r->flags & kObjSelected)) return 1;
  // Another list starts without a level, so MoveLevel has nothing to invert back. Within the same
  // list the old level is kept for MoveLevel to undo.
  if (e->list && e->list != gBullets.list) gBullets = CommonBulletsState{e->list, e->index, -1, -1};
  else if (e->list) gBullets.index = e->index;
  const int16_t level = LevelAtPoint(port, r, ElementPoint(e));
  MoveLevel(r, level);
  return 1;
}

}  // namespace

// Empty for a kind without a prompt and for a string that cannot be loaded.
QString PlaceholderRTF(uint16_t kind) {
  const int32_t id = PlaceholderStringId(kind);
  if (id == 0) return QString();
  return pwresources::LoadStringResource(id).value_or(QString());
}

int16_t CommonObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgKey:
      return CommonKey(static_cast<const TextKeyBlock*>(data));
    case kObjMsgSetTextStyle:
      return TextElementProc(message, port, data);
    case kObjMsgGetTextStyle: {
      auto* b = static_cast<AttributeChangeBlock*>(data);
      if (b && b->record && b->record->kind == kKindCommonBulletsObject) {
        // A bullets object reports a cleared block and success, rather than the style of its text.
        std::memset(b->block, 0, sizeof b->block);
        return 1;
      }
      return TextElementProc(message, port, data);
    }
    case kObjMsgDraw:
      return CommonDraw(port, static_cast<ObjectRecord*>(data));
    case kObjMsgCreate:
      return CommonCreate(port, static_cast<TrackData*>(data));
    case kObjMsgUnhilite: {
      auto* e = static_cast<ElementData*>(data);
      if (!e || !e->record || e->record->kind != kKindCommonBulletsObject) return TextElementProc(message, port, data);
      // Inverted once more to take the highlight off, and done before the reset, which loses the
      // level range.
      if (e->record == RememberedBullets()) InvertLevelRange(e->record, gBullets.level, gBullets.levelEnd);
      gBullets = CommonBulletsState{};
      return BaseObjectProc(message, port, data);
    }
    case kObjMsgOpenForEditing:
      return CommonBeginEditing(port, static_cast<ElementData*>(data));
    case kObjMsgCommonQuery: {
      // The level format goes to the bullets object last remembered, whichever object is asked.
      const auto* block = static_cast<const LevelFormatBlock*>(data);
      if (!block || !RememberedBullets()) return 0;
      const int16_t rich = SetRichLevelFormat(port, gBullets.list, gBullets.index, *block);
      // Only -1, for text that is not rich, passes the format on to SetLevelFormat; a 0 is a
      // failure and is returned as it is.
      return rich >= 0 ? rich : SetLevelFormat(port, gBullets.list, gBullets.index, *block);
    }
    case kObjMsgPrepareCreation: {
      auto* td = static_cast<TrackData*>(data);
      if (!td) return 0;
      // Runs ahead of the creation: the tracked rectangle becomes the object's geometry, and the
      // window's current tool its kind. Without a window record the kind is kept.
      td->element.geometry = td->trackedRect;
      td->element.flags |= kObjDrawnAsRect;
      const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
      if (w) td->element.kind = uint16_t(w->currentTool);
      return 1;
    }
    case kObjMsgTextProperty:
      return CommonClick(port, static_cast<ElementData*>(data));
    case kObjMsgPostScript:
    case kObjMsgFontsUsed:
    case kObjMsgMove:
    case kObjMsgBeginReshape:
    case kObjMsgEndReshape:
    case kObjMsgResize:
    case kObjMsgRotate:
    case kObjMsgRefitBounds:
    case kObjMsgRemapFonts:
    case kObjMsgHitTest:
    case kObjMsgFontsUsedAll:
      return TextElementProc(message, port, data);
    default:
      return BaseObjectProc(message, port, data);
  }
}

int16_t LayoutObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgFindHit:
      return BaseObjectProc(message, port, data) ? 1 : 0;
    case kObjMsgSetTextStyle:
    case kObjMsgGetTextStyle:
    case kObjMsgPostScript:
    case kObjMsgFontsUsed:
    case kObjMsgMove:
    case kObjMsgBeginReshape:
    case kObjMsgEndReshape:
    case kObjMsgResize:
    case kObjMsgRotate:
    case kObjMsgRefitBounds:
    case kObjMsgRemapFonts:
    case kObjMsgHitTest:
    case kObjMsgFontsUsedAll:
      return TextElementProc(message, port, data);
    case kObjMsgDraw: {
      GrafPtr canvas = GetCurrentCanvasPort();
      return TextElementProc(message, canvas ? canvas : port, data);
    }
    case kObjMsgSetAttributes: {
      auto* b = static_cast<AttributeChangeBlock*>(data);
      // Converted before the attributes are applied, so BaseObjectProc finds the object that took
      // the slot's place.
      if (b && b->record && b->record->kind == kKindLayoutGraphic) ConvertLayoutSlot(port, b->record, b);
      return b ? BaseObjectProc(message, port, data) : int16_t(1);
    }
    default:
      return BaseObjectProc(message, port, data);
  }
}

// Returns 1 when the slot was converted or a graph was requested, and 0 for other kinds or a
// record that is not in the port's list. Slots 120 and 121 become free text, 122 bullet text and
// 125 a rectangle; 123 and 124 keep their kind and post a request.
int16_t ConvertLayoutSlot(GrafPtr port, ObjectRecord* object, void* block) {
  (void)block;
  if (!object || object->kind < kKindLayoutTitle || object->kind > kKindLayoutGraphic) return 0;
  Handle list = GetPortObjectList(port);
  const int16_t index = IndexInList(list, object);
  if (index < 0) return 0;
  const uint16_t kind = object->kind;
  ObjectRecord* r = object;
  switch (kind) {
    case 120:
    case 121:
    case 122: {
      ObjectProc proc = TextElementProc;
      uint16_t to = kKindFreeText;
      if (kind == 122) {
        to = kKindBulletText;
        // Until bullet texts register their own, the text element procedure serves them.
        ObjectProc bullets = nullptr;
        if (ProcFromCode(int16_t(kKindBulletText), &bullets)) proc = bullets;
      }
      // Kind and procedure are set first: the preset reads the kind to choose bullets, and the
      // open message goes to the new procedure.
      r->kind = to;
      r->proc = ObjectProcId(proc);
      ApplySlotParagraphPreset(port, list, index);
      ElementData e = ElementFor(port, list, index);
      CallProcIfValid(e.record ? e.record->proc : 0, kObjMsgOpenForEditing, port, &e);
      break;
    }
    case 123:
    case 124: {
      const int16_t link = r->chartId;
      if (kind == 123) r->attributes[1] = kPenSolid;
      int16_t windowKind[2] = {0, 0};
      GetPortWindowKind(port, windowKind);
      GraphSlotRequest request{true, kind == 124, windowKind[0], link, -1};
      ObjectLoopData loop;
      if (BeginObjectLoop(port, list, &loop, 0, 0)) {
        do {
          const ObjectRecord* o = loop.record();
          // The first other object below the common kinds with the same chartId becomes the
          // request's page object; -1 remains if none is found.
          if (loop.index != index && o->kind < kKindCommonTitle && o->chartId == link) {
            request.pageObject = loop.index;
            break;
          }
        } while (NextObjectInLoop(&loop));
        EndObjectLoop(&loop);
      }
      gGraphRequest = request;
      return 1;
    }
    case 125: {
      Handle text = pwbytes::FromSlot<char*>(r->data);
      // Cleared before the disposal, so the record never points at a freed handle.
      r->data = 0;
      if (IsValidHandle(text)) pwml_DisposeHandle(text);
      r->kind = kKindRect;
      r->proc = ObjectProcId(RectObjectProc);
      break;
    }
    default:
      return 0;
  }
  if (!(r = RecordAt(list, index))) return 0;
  // Records in the object which slot it came from: for kind 122 the value is 102 plus
  // kLayoutSlotCodeBase.
  pwbytes::PutU32LE(reinterpret_cast<char*>(r) + kLayoutSlotCodeOffset, uint32_t(kind - 20 + kLayoutSlotCodeBase));
  r->flags |= kObjDrawnAsRect;
  const LRect bounds = r->bounds;
  InvalLRect(port, &bounds);
  return 1;
}

bool ApplySlotParagraphPreset(GrafPtr port, Handle list, int16_t index) {
  const ObjectRecord* r = RecordAt(list, index);
  if (!r) return false;
  // Accepts the slot before and after its conversion, when its kind is 122 or already
  // kKindBulletText.
  const bool bulleted = r->kind == kKindBulletText || r->kind == 122;
  return SetTextUnderPreset(port, list, index, QString(), bulleted);
}

const CommonBulletsState& GetCommonBulletsState() { return gBullets; }

// Hands a request out once; a new one posted before it is taken replaces it.
GraphSlotRequest TakeGraphSlotRequest() {
  const GraphSlotRequest request = gGraphRequest;
  gGraphRequest = GraphSlotRequest{};
  return request;
}

void InstallPageObjects() {
  gBullets = CommonBulletsState{};
  gGraphRequest = GraphSlotRequest{};
  for (int16_t kind = 100; kind <= 105; ++kind) RegisterObjectKindProc(kind, CommonObjectProc);
  for (int16_t kind = 120; kind <= 125; ++kind) RegisterObjectKindProc(kind, LayoutObjectProc);
  SetPlaceholderPromptSetter(SetPromptText);
  SetLayoutPlaceholderOpener([](GrafPtr port, int16_t index) {
    Handle list = GetPortObjectList(port);
    if (!RecordAt(list, index)) return;
    // The list is locked because ConvertLayoutSlot works with a pointer into it. The saved state
    // is put back instead of a plain unlock, so a list that was already locked stays locked.
    const SInt8 state = pwml_HGetState(list);
    pwml_HLock(list);
    ConvertLayoutSlot(port, RecordAt(list, index), nullptr);
    pwml_HSetState(list, state);
  });
}
