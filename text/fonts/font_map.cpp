/*
 * Builds the table from font number to face name, pitch and family and character set, either on
 * the calling thread or on a worker. Both ways run the same walk, which asks a
 * FontEnumerationSource about each number, so only the source differs. The worker fills a map of
 * its own, flattens it into one heap block and posts the block's address to the frame;
 * ReceiveFontMap then loads it into gMap and frees it. A map that already holds entries is left as
 * it is by the walk, the thread start and the block reader.
 */
#include "text/fonts/font_map.h"

#include <QThread>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "core/core_startup.h"
#include "core/pwmessages.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "toolbox/pwml.h"

namespace {

FontHolderMap gMap;
bool gAllocationFails = false;

// The name's bytes are in the ANSI code page. The cut leaves room for the terminator in a LOGFONTW
// face: LF_FACESIZE is 32, so at most 31 units stay.
QString FaceFromToolboxName(const QByteArray& name) {
  return pwcodepage::ToUnicode(pwcodepage::GetACP(), name).left(LF_FACESIZE - 1);
}

// Walks by changing the current port's text font, and puts the saved number back when destroyed,
// so it must not outlive that port. PortFaceName ignores its argument and reads whatever font the
// port has, so ToolboxName must be called first for the same number.
class ToolboxFontSource final : public FontEnumerationSource {
 public:
  ToolboxFontSource() {
    pwml_GetPort(&port_);
    if (port_) savedFont_ = port_->txFont;
  }
  ~ToolboxFontSource() override {
    if (port_) port_->txFont = savedFont_;
  }
  QByteArray ToolboxName(int16_t number) override {
    if (port_) pwml_TextFont(number);
    // A Pascal string: byte 0 is the length and the text follows. The zeroed buffer makes a name
    // that was not filled in come out empty, which the walk skips.
    unsigned char name[256] = {};
    pwml_GetFontName(number, name);
    return QByteArray(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  QString PortFaceName(int16_t) override {
    if (!port_) return QString();
    const HFONT font = HFONT(uintptr_t(pwml_GetPortHFONT(port_)));
    if (!font) return QString();
    LOGFONTW lf{};
    QString face;
    // Anything but a full LOGFONTW leaves the face empty, and the walk then falls back on the
    // Toolbox name.
    if (GetObjectW(font, sizeof lf, &lf) == int(sizeof lf)) face = pwfonts::FaceName(lf);
    DeleteObject(font);
    return face;
  }
  bool Metrics(const LOGFONTW& lf, TEXTMETRICW* tm) override {
    const HFONT font = pwfonts::CreateFontIndirectW(&lf);
    if (!font) return false;
    const HDC screen = pwgdi::ScreenDC();
    const HGDIOBJ old = SelectObject(screen, font);
    const bool ok = GetTextMetricsW(screen, tm);
    // The old font goes back into the screen context first, because a font must not be deleted
    // while it is selected.
    SelectObject(screen, old);
    DeleteObject(font);
    return ok;
  }

 private:
  GrafPtr port_ = nullptr;
  int16_t savedFont_ = 0;
};

// The worker's port is a text-settings record of its own, never a port the main thread draws
// with: the face of its font is the Toolbox name of its font number, as the Toolbox's port font
// gives it, and metrics come from fonts that are not font objects of the main thread's registry.
class WorkerFontSource final : public FontEnumerationSource {
 public:
  // Keeps the name for PortFaceName, which answers from it, so here too this call has to come
  // first.
  QByteArray ToolboxName(int16_t number) override {
    txFont_ = number;
    unsigned char name[256] = {};
    pwml_GetFontName(number, name);
    name_ = QByteArray(reinterpret_cast<const char*>(name + 1), name[0]);
    return name_;
  }
  QString PortFaceName(int16_t) override { return FaceFromToolboxName(name_); }
  bool Metrics(const LOGFONTW& lf, TEXTMETRICW* tm) override {
    pwfonts::TextMetricsOf(pwfonts::QFontForLogFont(lf), lf, tm);
    return true;
  }

 private:
  int16_t txFont_ = 0;
  QByteArray name_;
};

// The address travels in wParam, so it is valid only within this process, and the receiver has to
// release it.
void PostToFrame(HWND frame, void* block) {
  if (frame) pwmessages::PostMessage(frame, PWM_FONTMAPREADY, WPARAM(block), 0);
}

// Takes copies of the window and the base font, so the caller's parameter record need not live as
// long as the thread.
class FontWorkerThread final : public QThread {
 public:
  FontWorkerThread(HWND frame, const LOGFONTW& base) : frame_(frame), base_(base) {}

 protected:
  void run() override {
    try {
      CPWQTML::Initialize();
    } catch (...) {
      // When Initialize throws, ToolboxShutdown is not called; the empty message still goes out so
      // that the frame stops waiting.
      PostToFrame(frame_, nullptr);
      return;
    }
    FontHolderMap map;
    void* block = nullptr;
    // No exception may leave run(), since that would end the process. The source is destroyed
    // inside this block, before the Toolbox is shut down.
    try {
      std::unique_ptr<FontEnumerationSource> source = MakeWorkerFontSource();
      EnumerateFontsIntoMap(map, *source, base_);
      block = WriteHandOverBlock(map);
    } catch (...) {
      block = nullptr;
    }
    // The block holds copies of the names and numbers, so the holders can go before it is posted.
    FreeFontMapHolders(map);
    ToolboxShutdown();
    // Posted with or without a block: without one the frame would wait with its commands locked.
    PostToFrame(frame_, block);
  }

 private:
  HWND frame_;
  LOGFONTW base_;
};

// The block: allocated size, bytes written, holder count, then per holder its number, the name's
// length in UTF-16 units, the name, pitch and family, character set.
constexpr size_t kHeaderBytes = 12;
// A first estimate: 8 fixed bytes and room for 36 UTF-16 units. A face of 31 units takes 8 + 62 =
// 70 bytes.
constexpr size_t kBytesPerFont = 80;
constexpr size_t kBlockReserve = 10240;

uint8_t* AllocateBlock(size_t bytes) {
  if (gAllocationFails) return nullptr;
  auto* p = static_cast<uint8_t*>(std::malloc(bytes));
  // The size is stored in the first four bytes so that HandOverBlockSize can answer from the
  // pointer alone.
  if (p) pwbytes::PutU32LE(p, uint32_t(bytes));
  return p;
}

}  // namespace

std::unique_ptr<FontEnumerationSource> MakeToolboxFontSource() {
  return std::make_unique<ToolboxFontSource>();
}

std::unique_ptr<FontEnumerationSource> MakeWorkerFontSource() {
  return std::make_unique<WorkerFontSource>();
}

LOGFONTW EnumerationBaseLogFont() {
  LOGFONTW lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = 0;
  return lf;
}

IMPLEMENT_SERIAL(CPWFontHolder, CObject, 0)

void CPWFontHolder::Serialize(CArchive& ar) {
  // Both branches must keep the same field order and widths. The number passes through a WORD, so
  // -1 is stored as 65535 and comes back as -1.
  if (ar.IsStoring()) {
    ar << name << BYTE(pitchAndFamily) << BYTE(charSet) << WORD(uint16_t(fontNumber));
  } else {
    WORD number = 0;
    ar >> name >> pitchAndFamily >> charSet >> number;
    fontNumber = int16_t(number);
  }
}

void EnumerateFontsIntoMap(FontHolderMap& map) {
  // Tested here as well as in the walk, so that a filled map costs no source and the port is not
  // touched.
  if (!map.empty()) return;
  const LOGFONTW base = EnumerationBaseLogFont();
  std::unique_ptr<FontEnumerationSource> source = MakeToolboxFontSource();
  EnumerateFontsIntoMap(map, *source, base);
}

void EnumerateFontsIntoMap(FontHolderMap& map, FontEnumerationSource& source,
                           const LOGFONTW& base) {
  if (!map.empty()) return;
  for (int16_t n = 0; n < kFontNumbersEnumerated; ++n) {
    try {
      // Asked before PortFaceName because both sources set up their state in this call.
      const QByteArray toolboxName = source.ToolboxName(n);
      if (toolboxName.isEmpty()) continue;
      QString face = source.PortFaceName(n);
      if (face.isEmpty()) face = FaceFromToolboxName(toolboxName);
      LOGFONTW lf = base;
      pwfonts::SetFaceName(lf, face);
      TEXTMETRICW tm{};
      // Numbers without a name or metrics get no entry, so the map can have gaps and its size is
      // not the highest number plus one.
      if (!source.Metrics(lf, &tm)) continue;
      auto holder = std::make_unique<CPWFontHolder>();
      holder->name = face;
      holder->fontNumber = n;
      holder->pitchAndFamily = tm.tmPitchAndFamily;
      holder->charSet = tm.tmCharSet;
      map[uint16_t(n)] = std::move(holder);
    } catch (const CException&) {
      // The class library's errors are reported and the walk goes on; anything else ends it.
      continue;
    } catch (const std::exception&) {
      break;
    }
  }
}

void FreeFontMapHolders(FontHolderMap& map) { map.clear(); }

FontHolderMap& ProcessFontMap() { return gMap; }

bool GetFontHolderMap(FontHolderMap** out, bool wait) {
  if (wait && gMap.empty()) BuildFontMapNow();
  // The build can find no font at all, hence the second test.
  if (wait && gMap.empty()) return false;
  if (out) *out = &gMap;
  return true;
}

bool GetFontMap(FontHolderMap** out, bool wait) { return GetFontHolderMap(out, wait); }

void BuildFontMapNow() {
  EnumerateFontsIntoMap(gMap);
  // Posted even when the walk found nothing, so a waiting frame is released either way.
  PostToFrame(pwmessages::MainFrameWindow(), nullptr);
}

void BuildFontMapSilently() { EnumerateFontsIntoMap(gMap); }

QThread* StartFontEnumeration(FontThreadParameter* parameter) {
  if (!gMap.empty()) return nullptr;
  // Read on the main thread: stock objects belong to it.
  auto* thread = new FontWorkerThread(parameter ? parameter->frame : 0, EnumerationBaseLogFont());
  // The thread object is deleted through the event loop after it finishes, so callers must not
  // keep the returned pointer beyond that.
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start(QThread::HighPriority);
  return thread;
}

bool ReceiveFontMap(void* block) {
  if (HandOverBlockSize(block) == 0) return false;
  bool loaded = false;
  // A map that was filled while the worker ran is kept. The block is freed whether or not it was
  // loaded, so the caller must not use it again.
  if (gMap.empty()) loaded = ReadHandOverBlock(block, gMap);
  FreeHandOverBlock(block);
  return loaded && !gMap.empty();
}

void* WriteHandOverBlock(const FontHolderMap& map) {
  // For 100 holders this is 100 * 80 + 10240 = 18240 bytes.
  size_t capacity = map.size() * kBytesPerFont + kBlockReserve;
  uint8_t* block = AllocateBlock(capacity);
  if (!block) return nullptr;
  size_t used = kHeaderBytes;
  // Makes room for more bytes, at least doubling the block, and stores the new size in its header.
  // A failed realloc leaves the old block valid, so the caller still has to free it.
  auto reserve = [&](size_t more) {
    if (used + more <= capacity) return true;
    const size_t grown = std::max(capacity * 2, used + more);
    auto* p = static_cast<uint8_t*>(std::realloc(block, grown));
    if (!p) return false;
    block = p;
    capacity = grown;
    pwbytes::PutU32LE(block, uint32_t(capacity));
    return true;
  };
  for (const auto& [number, holder] : map) {
    const size_t units = size_t(holder->name.size());
    if (!reserve(2 + 4 + 2 * units + 2)) {
      std::free(block);
      return nullptr;
    }
    // Computed only after reserve, which may have moved the block. A five-letter face takes 18
    // bytes: number at 0, length at 2, letters at 6 to 15, pitch and family at 16, character set
    // at 17.
    uint8_t* p = block + used;
    pwbytes::PutU16LE(p, number);
    pwbytes::PutU32LE(p + 2, uint32_t(units));
    for (size_t i = 0; i < units; ++i) pwbytes::PutU16LE(p + 6 + 2 * i, holder->name.at(qsizetype(i)).unicode());
    p[6 + 2 * units] = holder->pitchAndFamily;
    p[7 + 2 * units] = holder->charSet;
    used += 8 + 2 * units;
  }
  pwbytes::PutU32LE(block + 4, uint32_t(used));
  pwbytes::PutU32LE(block + 8, uint32_t(map.size()));
  return block;
}

size_t HandOverBlockSize(const void* block) {
  return block ? pwbytes::GetU32LE(static_cast<const uint8_t*>(block)) : 0;
}

bool ReadHandOverBlock(const void* block, FontHolderMap& map) {
  const size_t size = HandOverBlockSize(block);
  if (size < kHeaderBytes || !map.empty()) return false;
  const auto* b = static_cast<const uint8_t*>(block);
  const size_t used = pwbytes::GetU32LE(b + 4);
  const uint32_t count = pwbytes::GetU32LE(b + 8);
  if (used > size || used < kHeaderBytes) return false;
  // Filled aside and moved into map only when every record has been read, so a damaged block
  // leaves map empty.
  FontHolderMap loaded;
  size_t at = kHeaderBytes;
  for (uint32_t i = 0; i < count; ++i) {
    // The subtraction cannot wrap, because the checks on each record keep at from passing used.
    if (used - at < 8) return false;
    const uint16_t number = pwbytes::GetU16LE(b + at);
    const uint32_t units = pwbytes::GetU32LE(b + at + 2);
    // The length is bounded before it is used in any offset; dividing the remaining bytes by two
    // avoids multiplying an unchecked value.
    if (units > LF_FACESIZE || (used - at - 8) / 2 < units) return false;
    auto holder = std::make_unique<CPWFontHolder>();
    QString name;
    name.reserve(qsizetype(units));
    for (uint32_t u = 0; u < units; ++u) name.append(QChar(pwbytes::GetU16LE(b + at + 6 + 2 * u)));
    holder->name = name;
    holder->fontNumber = int16_t(number);
    holder->pitchAndFamily = b[at + 6 + 2 * units];
    holder->charSet = b[at + 7 + 2 * units];
    loaded[number] = std::move(holder);
    at += 8 + 2 * size_t(units);
  }
  map = std::move(loaded);
  return true;
}

// The block comes from malloc and realloc, so it has to be released with free, not delete.
void FreeHandOverBlock(void* block) { std::free(block); }

namespace pwfontmap {
void SetHandOverAllocationFails(bool fails) { gAllocationFails = fails; }
}  // namespace pwfontmap
