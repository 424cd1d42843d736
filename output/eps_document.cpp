#include "output/eps_document.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/color_services.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/port_links.h"
#include "core/utilities.h"
#include "document/file_command.h"
#include "draw/page_coords.h"
#include "core/pwmessages.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/ps_colour.h"
#include "output/ps_embedded_fonts.h"
#include "output/ps_font_names.h"
#include "output/ps_operator.h"
#include "output/ps_procsets.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/file/tempfile.h"

namespace pwoutput {

namespace {

constexpr uint32_t kPrefsEmbedProfile = 0x100000;
constexpr int32_t kPrefsOptionWord = 4;
constexpr uint16_t kCustomColourFlag = 0xF000;
constexpr int32_t kColourFlagOffset = 14;
constexpr int32_t kCustomKeyBytes = 8;
constexpr int32_t kCustomColourCount = kLastSpotColor - kFirstSpotColor + 1;
constexpr uint8_t kCharsetShiftJIS = 128;
constexpr uint8_t kCharsetMacintosh = 77;
constexpr const char* kSymbolFace = "VexaSymbol";
constexpr int32_t kPSNameCapacity = 256;

void Emit(const std::string& text) { PSEmit(text.c_str()); }

std::string Real6(double value) { return FormatWithUSLocale("%f", value); }

Handle DocOfPort(GrafPtr port) {
  if (port)
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)))
      if (Handle doc = pwbytes::FromSlot<char*>(w->docRecord); doc && *doc) return doc;
  return GetCurrentDocRecord();
}

Handle DocSlot(Handle doc, uint32_t DocRecord::*field) {
  const DocRecord* d = DocRecordOf(doc);
  if (!d) return nullptr;
  const uint32_t slot = d->*field;
  Handle h = pwbytes::FromSlot<char*>(slot);
  return h && *h ? h : nullptr;
}

bool IsCustomEntry(Handle table, int32_t index) {
  if (!table || !*table || index < 0) return false;
  const Size size = pwml_GetHandleSize(table);
  if (size < 2 || index >= pwbytes::GetI16LE(*table)) return false;
  if (size < 2 + (Size(index) + 1) * kDocColorEntrySize) return false;
  return pwbytes::GetU16LE(*table + 2 + index * kDocColorEntrySize + kColourFlagOffset) == kCustomColourFlag;
}

uint32_t BitOf(Handle table, int32_t index) {
  if (index < kFirstSpotColor || index > kLastSpotColor || !IsCustomEntry(table, index)) return 0;
  return uint32_t(1) << (index - kFirstSpotColor);
}

bool IsTextKind(uint16_t kind) {
  return kind == kKindOldText || kind == kKindFixedChartText || kind == kKindChartText || kind == kKindSymbol ||
         kind == 53;
}

uint32_t CollectFrom(Handle table, Handle list, int16_t selectedOnly) {
  uint32_t mask = 0;
  ObjectLoopData loop;
  if (!list || !BeginObjectLoop(nullptr, list, &loop, 1, 0)) return 0;
  do {
    const ObjectRecord* r = loop.record();
    if (selectedOnly && !(r->flags & kObjSelected)) continue;
    if (r->flags & kObjHasSubList) {
      // Nothing allocates during the walk, so the locked records stay where they are.
      Handle sub = pwbytes::FromSlot<char*>(r->data);
      if (sub && *sub) mask |= CollectFrom(table, sub, 0);
      continue;
    }
    if (IsTextKind(r->kind)) {
      TextStyle s;
      std::memcpy(&s, r->attributes, sizeof s);
      mask |= BitOf(table, s.color) | BitOf(table, s.styleByte10) | BitOf(table, s.styleByte25);
    } else {
      ObjectAttributes a;
      std::memcpy(&a, r->attributes, sizeof a);
      mask |= BitOf(table, a.fillColor) | BitOf(table, a.fillBackColor) | BitOf(table, a.lineColor) |
              BitOf(table, a.lineBackColor);
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return mask;
}

// A key of the list; a colour without a key table gets its own index as key, so that no two
// colours are taken for one.
std::array<char, kCustomKeyBytes> KeyOf(Handle keys, int32_t n) {
  std::array<char, kCustomKeyBytes> key{};
  if (keys && pwml_GetHandleSize(keys) >= (n + 1) * kCustomKeyBytes)
    std::memcpy(key.data(), *keys + n * kCustomKeyBytes, kCustomKeyBytes);
  if (std::all_of(key.begin(), key.end(), [](char c) { return c == 0; })) {
    key[0] = 'n';
    key[1] = char(n);
  }
  return key;
}

bool SpotName(Handle names, int32_t n, std::string* name) {
  char buffer[260] = {};
  if (!names || !GetSpotColorName(names, n, buffer)) return false;
  buffer[sizeof buffer - 1] = 0;
  *name = buffer;
  return !name->empty();
}

bool EqualsNoCase(const char16_t* a, const char* b) {
  return QString::fromUtf16(a).compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}

int32_t FontCount(Handle fonts) {
  return IsValidHandle(fonts) ? int32_t(pwml_GetHandleSize(fonts) / Size(sizeof(PSFontListEntry))) : 0;
}

PSFontListEntry FontAt(Handle fonts, int32_t i) {
  PSFontListEntry e;
  std::memcpy(&e, *fonts + i * Size(sizeof e), sizeof e);
  return e;
}

std::string FileNameOf(const FileControlRecord* record) {
  if (!record) return {};
  const size_t n = strnlen(record->nativePath, sizeof record->nativePath);
  std::string path(record->nativePath, n);
  if (path.empty()) path.assign(reinterpret_cast<const char*>(record->name + 1), record->name[0]);
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) path.erase(0, slash + 1);
  if (path.size() > 255) path.resize(255);
  return path;
}

uint32_t PrefsOptions() {
  Handle prefs = GetPrefsHandle();
  if (!IsValidHandle(prefs) || pwml_GetHandleSize(prefs) < kPrefsOptionWord + 4) return 0;
  return pwbytes::GetU32LE(*prefs + kPrefsOptionWord);
}

// A job written through: the new file beside the target that the buffer goes to whenever it
// passes its bound, until operation 7 writes the rest and puts the file in the target's place.
struct WrittenThrough {
  FileControlRecord file{};
  bool open = false;
};

WrittenThrough* WrittenThroughOf(PSContext* context) {
  return static_cast<WrittenThrough*>(context->writeThroughState);
}

// Writes the buffer's content to the open file and empties the buffer, keeping its handle's
// size for the bytes to come. Answers the file status.
int16_t WriteBufferThrough(PSContext* context, WrittenThrough* w) {
  FillHandleControl& b = context->outputBuffer;
  const int32_t n = FillHandleBytes(&b);
  if (n <= 0) return 0;
  const SignedByte state = pwml_HGetState(b.handle);
  pwml_HLock(b.handle);
  w->file.bufferIsHandle = 0;
  w->file.buffer = *b.handle + b.head;
  w->file.count = n;
  const bool written = FileCommand(kFileWrite, 0, &w->file) != 0;
  pwml_HSetState(b.handle, state);
  w->file.buffer = nullptr;
  if (!written) return LastFileError ? LastFileError : ioErr;
  w->file.position += n;
  b.used = b.head = 0;
  return 0;
}

void CloseWrittenThrough(PSContext* context, bool keep) {
  WrittenThrough* w = WrittenThroughOf(context);
  if (!w) return;
  if (w->open) FileCommand(kFileClose, 0, &w->file);
  if (!keep && w->file.spec.name[0]) FileCommand(kFileDelete, 0, &w->file);
  delete w;
  context->writeThroughState = nullptr;
  context->writeThrough = nullptr;
}

// Makes the new file on the first call: its name in the target's folder, taken on disk.
void WriteEPSThrough(PSContext* context) {
  if (context->status != 0) return;  // a job that failed writes no more
  WrittenThrough* w = WrittenThroughOf(context);
  if (!w) {
    const auto* target = static_cast<const FileControlRecord*>(context->fileControl);
    if (!target) return;
    const uint8_t n = target->spec.name[0];
    const QString path = QString::fromUtf8(reinterpret_cast<const char*>(target->spec.name + 1), n);
    const QByteArray made =
        n ? pwfile::CreateTempFile(QFileInfo(path).absolutePath(), QStringLiteral(".pw-eps-")).toUtf8()
          : QByteArray();
    if (made.isEmpty() || made.size() > 255) {
      if (!made.isEmpty()) std::remove(made.constData());
      context->writeThrough = nullptr;  // kept in memory: operation 7 reports what the file system says
      return;
    }
    w = new WrittenThrough;
    w->file = *target;
    w->file.spec.name[0] = uint8_t(made.size());
    std::memcpy(w->file.spec.name + 1, made.constData(), size_t(made.size()));
    std::memcpy(w->file.name, w->file.spec.name, sizeof w->file.name);
    std::memset(w->file.nativePath, 0, sizeof w->file.nativePath);
    std::memcpy(w->file.nativePath, made.constData(), size_t(made.size()));
    w->file.refNum = 0;
    w->file.position = 0;
    // The job's status is reported once, by the export.
    w->file.quiet = 1;
    context->writeThroughState = w;
    if (!FileCommand(kFileCreate, 0, &w->file) || !FileCommand(kFileOpen, 0, &w->file)) {
      context->status = LastFileError ? LastFileError : ioErr;
      return;
    }
    w->open = true;
  }
  if (!w->open) return;
  if (const int16_t status = WriteBufferThrough(context, w)) context->status = status;
}

// Operation 7 of a job written through: the rest of the buffer, the end, the close, then the
// new file replaces the target, or it is removed.
int16_t FinishWrittenThrough(PSContext* context, FileControlRecord* target, WrittenThrough* w) {
  int16_t status = w->open ? WriteBufferThrough(context, w) : int16_t(ioErr);
  if (w->open) {
    w->file.length = w->file.position;
    if (!FileCommand(kFileSetLength, 0, &w->file) && status == 0) status = LastFileError;
    if (!FileCommand(kFileClose, 0, &w->file) && status == 0) status = LastFileError;
    w->open = false;
  }
  if (status == 0 && !FileReplace(&w->file, target)) status = LastFileError;
  target->position = w->file.position;
  if (status != 0) LastFileError = status;
  CloseWrittenThrough(context, status == 0);
  return status;
}

// Operation 7: create, open, write the buffer in handle mode, set the end, close; then the
// temporary file replaces the target, or it is removed.
int16_t WriteEPSFile(PSContext* context) {
  auto* target = static_cast<FileControlRecord*>(context->fileControl);
  if (!target) {
    context->status = fnfErr;
    return 0;
  }
  if (WrittenThrough* w = WrittenThroughOf(context)) {
    const int16_t status = FinishWrittenThrough(context, target, w);
    context->status = status;
    return status == 0 ? 1 : 0;
  }
  if (context->outputBuffer.handle && context->outputBuffer.head != 0) TrimFillHandle(&context->outputBuffer);
  const int16_t status = FileWriteReplacing(target, context->outputBuffer.handle, true,
                                            context->outputBuffer.handle ? context->outputBuffer.used : 0,
                                            ".pw-eps-");
  context->status = status;
  return status == 0 ? 1 : 0;
}

}  // namespace

float EPSPageHeight(const PSContext* context) {
  // The page height is in page units already, 256 to the point: taken again from screen pixels to
  // points it shrank by 72 / 96, and the page came out of the box's frame by a quarter of its height.
  return float(context ? context->pageHeight : 0) / 256.0f;
}

void WriteEPSHeader(PSContext* context) {
  if (!context) return;
  EmitDSCTemplate(kDSCTemplateList, 1);
  EmitDSCTemplate(kDSCTemplateList, 2);
  EmitDSCTemplate(kDSCTemplateList, 14);

  Emit("%%Title: (" + FileNameOf(static_cast<const FileControlRecord*>(context->fileControl)) + ")\r");

  const pwclock::LocalTime t = pwclock::GetLocalTime();
  const int hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char date[96];
  std::snprintf(date, sizeof date, "%%%%CreationDate: (%d/%d/%d) (%d:%d %s)\r", int(t.month), int(t.day),
                int(t.year), hour, int(t.minute), t.hour < 12 ? "AM" : "PM");
  PSEmit(date);

  // DSC takes whole numbers in the box: rounded outwards, with the exact box after it.
  const double h = EPSPageHeight(context);
  const LRect a = context->areaLRect;
  const double llx = a.left / 256.0, lly = h - a.bottom / 256.0;
  const double urx = a.right / 256.0, ury = h - a.top / 256.0;
  char box[160];
  std::snprintf(box, sizeof box, "%%%%BoundingBox: %.0f %.0f %.0f %.0f\r", std::floor(llx), std::floor(lly),
                std::ceil(urx), std::ceil(ury));
  PSEmit(box);
  Emit("%%HiResBoundingBox: " + Real6(llx) + " " + Real6(lly) + " " + Real6(urx) + " " + Real6(ury) + "\r");

  EmitDSCTemplate(kDSCTemplateList, 6);
  EmitDSCTemplate(kDSCTemplateList, 7);
  EmitDSCTemplate(kDSCTemplateList, 8);
  EmitDocumentFonts(context);
  Handle table = DocSlot(DocOfPort(context->port), &DocRecord::colorTable);
  const uint32_t mask =
      CollectCustomColors(table, context->port ? GetPortObjectList(context->port) : nullptr, context->selectedOnly, 0);
  EmitCustomColorComments(context->port, mask);
  EmitDSCTemplate(kDSCTemplateList, 9);
}

void EmitDocumentFonts(PSContext* context) {
  ClearMissingFonts();
  Handle fonts = context ? context->fontList : nullptr;
  if (!IsValidHandle(fonts)) {
    PSEmit("%%DocumentFonts: VexaSymbol\r");
    return;
  }
  bool first = true;
  for (int32_t i = 0; i < FontCount(context->fontList); ++i) {
    const PSFontListEntry entry = FontAt(context->fontList, i);
    char psName[kPSNameCapacity];
    if (ResolveEntryPSName(entry, psName, kPSNameCapacity) != 1) continue;
    char16_t face[64] = {};
    if (GetFontNameForNumber(entry.fontNumber, face) && EqualsNoCase(face, kSymbolFace)) continue;
    Emit(std::string(first ? "%%DocumentFonts: " : "%%+") + psName + "\r");
    first = false;
  }
}

uint32_t CollectCustomColors(Handle colorTable, Handle list, int16_t selectedOnly, uint32_t mask) {
  return mask | CollectFrom(colorTable, list, selectedOnly);
}

void EmitCustomColorComments(GrafPtr port, uint32_t mask) {
  if (mask == 0) return;
  Handle doc = DocOfPort(port);
  for (int walk = 0; walk < 2; ++walk) {
    // Looked up again on each walk: the emits may move every block.
    std::vector<std::array<char, kCustomKeyBytes>> seen;
    bool first = true;
    for (int32_t n = 0; n < kCustomColourCount; ++n) {
      if (!(mask & (uint32_t(1) << n))) continue;
      Handle table = DocSlot(doc, &DocRecord::colorTable);
      if (!IsCustomEntry(table, kFirstSpotColor + n)) continue;
      std::string name;
      if (!SpotName(DocSlot(doc, &DocRecord::customNames), n, &name)) continue;
      const auto key = KeyOf(DocSlot(doc, &DocRecord::customColors), n);
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      std::string line;
      if (first) {
        char keyword[257];
        GetDSCTemplate(keyword, kDSCTemplateList, walk == 0 ? 10 : 11);
        line.assign(keyword + 1, uint8_t(keyword[0]));
      } else {
        line = "%%+ ";
      }
      if (walk == 1) line += PSColourText(GetColorCMYK(int16_t(kFirstSpotColor + n))) + " ";
      Emit(line + "(" + name + ")\r");
      first = false;
    }
  }
}

void EmitFontDefinitions(PSContext* context) {
  ResetEmbeddedFonts();
  // The default font, as the window draws Arial, goes into the file under its own name.
  EmitEmbeddedFont(0, "ArialMT", u"Arial", false, false);
  PSEmit("/fnt__0 dup /ArialMT true buildfont\r");
  if (!context || !IsValidHandle(context->fontList)) return;
  for (int32_t d = 0; d < FontCount(context->fontList); ++d) {
    const PSFontListEntry entry = FontAt(context->fontList, d);
    bool written = false;
    char16_t face[64] = {};
    if (!IsMissingFont(entry.fontNumber) && GetFontNameForNumber(entry.fontNumber, face) && face[0]) {
      char psName[kPSNameCapacity];
      if (ResolveEntryPSName(entry, psName, kPSNameCapacity) == 1 && !EqualsNoCase(face, kSymbolFace)) {
        char line[kPSNameCapacity + 96];
        const int n = int(d + 1);
        // A face not every reader has goes into the file, under the name it is defined by.
        const std::string carried = EmitEmbeddedFont(n, psName, face, (entry.face & 1) != 0, (entry.face & 2) != 0);
        const char* name = carried.c_str();
        if (entry.charset == kCharsetShiftJIS)
          std::snprintf(line, sizeof line, "/fnt__%d /%s false buildfont\r", n, name);
        else if (entry.charset == kCharsetMacintosh)
          std::snprintf(line, sizeof line, "/fnt__%d dup /%s true buildmacfont\r", n, name);
        else
          std::snprintf(line, sizeof line, "/fnt__%d dup /%s true buildfont\r", n, name);
        PSEmit(line);
        written = true;
      }
    }
    // Tells the text operators that the font has no definition; the list is read afresh since
    // the lookups may have moved it.
    if (!written && IsValidHandle(context->fontList) && FontCount(context->fontList) > d)
      pwbytes::PutU16LE(*context->fontList + d * Size(sizeof(PSFontListEntry)), 0);
  }
}

// The page's CMYK is made from the window's RGB by taking out the black: a reader that paints on
// an RGB device takes it through its own press profile otherwise, which shifts every colour
// (magenta comes out pink). Level 3 readers are told to read the inks back the way they were
// made, each channel (1 - ink) (1 - black), and keep the process inks for a press; a
// colour-managed export leaves its profile's CMYK to the reader.
void EmitCMYKReading() {
  PSEmit("%%BeginResource: procset pw_cmyk_reading 1.0 0\r");
  PSEmit("/languagelevel where {pop languagelevel 3 ge} {false} ifelse {\r");
  PSEmit(" userdict /setcmykcolor [[/DeviceN [/Cyan /Magenta /Yellow /Black] /DeviceRGB\r");
  PSEmit("  {1 exch sub 4 1 roll 3 {1 exch sub 3 index mul 3 1 roll} repeat 4 -1 roll pop} bind]\r");
  PSEmit("  /setcolorspace load /setcolor load] cvx put\r");
  PSEmit("} if\r");
  PSEmit("%%EndResource\r");
}

void EmitTrailer() {
  PSEmit("%%Trailer\r");
  PSEmit("end\r");
  PSEmit("end % sep_ops dict\r");
  PSEmit("%%EOF\r");
}

int16_t EPSDriverProc(int16_t operation, GrafPtr port, PSContext* context) {
  if (!context) return 0;
  switch (operation) {
    case kDriverBeginDocument: {
      PSOutputProc(kDriverBeginDocument, port, context);
      context->toBuffer = 1;
      if (context->fileControl) context->writeThrough = WriteEPSThrough;
      context->message = kObjMsgPostScript;
      gPSOperatorProc = EPSOperatorProc;
      context->pageLRect = LRect{-100000, -100000, 8000000, 8000000};
      context->pageOrigin = LPoint{0, 0};
      gOutputPageLRect = context->pageLRect;
      gPageOrigin = context->pageOrigin;
      WriteEPSHeader(context);
      EmitProcSetResource(kPostScriptSeparationId);
      // Before the main set binds its procedures.
      if (!(PrefsOptions() & kPrefsEmbedProfile)) EmitCMYKReading();
      EmitMainProcSet();
      PSEmit("%%BeginSetup\r");
      PSEmit("sep_ops begin\r");
      PSBeginProcSet();
      Emit("1 -1 scale 0.5 -" + Real6(EPSPageHeight(context)) + " translate\r");
      EmitFontDefinitions(context);
      PSEmit("%%EndSetup\r");
      // Once: the block written twice over would only repeat the profile.
      if (PrefsOptions() & kPrefsEmbedProfile) EmitColorProfile();
      return 0;
    }
    case kDriverDrawPage:
      return SendPSToObjectsInRect(context->port, &context->pageLRect,
                                   context->port ? GetPortObjectList(context->port) : nullptr, context->selectedOnly,
                                   context->includeBackgrounds);
    case kDriverFinish: {
      const Rect wide{0, 0, 32767, 32767};
      pwml_ClipRect(&wide);
      EmitTrailer();
      ResetEmbeddedFonts();  // a PostScript print after the export carries no fonts of its own
      return PSOutputProc(kDriverFinish, port, context);
    }
    case kDriverWrite:
      return WriteEPSFile(context);
    case kDriverOpen:
      CloseWrittenThrough(context, false);
      return PSOutputProc(operation, port, context);
    case kDriverClose:
      ResetEmbeddedFonts();
      CloseWrittenThrough(context, false);  // a job that did not reach its write leaves no file
      return PSOutputProc(operation, port, context);
    default:
      return PSOutputProc(operation, port, context);
  }
}

}  // namespace pwoutput
