#pragma once
// The font map: every font the Toolbox knows, by its font number (a position in the Toolbox's
// font list), with the face name, pitch and family and character set that the platform's font
// for it has. It is built once, on the main thread, or, when that finds no font, by a worker
// thread that hands the finished map over in one block with the message PWM_FONTMAPREADY. Any
// request that needs the map before it exists builds it on the calling thread.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/mfc/archive.h"
#include "platform/mfc/object.h"
#include "platform/win32/fonts.h"
#include "platform/win32/types.h"

class QThread;

// One installed face. The fields are in the order the font lists keep them; an archive holds the
// face, the pitch-and-family and set bytes and the number, so a holder read back has no type flags
// and no extra names.
class CPWFontHolder : public CObject {
 public:
  DECLARE_SERIAL(CPWFontHolder)
  CPWFontHolder() = default;
  CPWFontHolder(const QString& faceName, int16_t number, uint8_t pitch, uint8_t set, uint32_t flags,
                const QString& script, const QString& full, const QString& style)
      : name(faceName), extra1(script), pitchAndFamily(pitch), charSet(set), fontNumber(number),
        typeFlags(flags), extra2(full), extra3(style) {}

  const QString& GetFaceName() const { return name; }
  uint8_t GetPitchAndFamily() const { return pitchAndFamily; }
  uint8_t GetCharSet() const { return charSet; }
  uint32_t GetTypeFlags() const { return typeFlags; }
  void Serialize(CArchive& ar) override;

  QString name;    // the platform face name
  QString extra1;  // the script name of the enumeration record
  uint8_t pitchAndFamily = 0;  // as the text metrics give them
  uint8_t charSet = 1;
  int16_t fontNumber = 0;
  uint32_t typeFlags = 0;
  QString extra2;  // the full name
  QString extra3;  // the style name
};

// Number to holder, walked in ascending number order; owns its holders.
using FontHolderMap = std::map<uint16_t, std::unique_ptr<CPWFontHolder>>;

// Font numbers looked at by an enumeration.
inline constexpr int16_t kFontNumbersEnumerated = 512;

// What an enumeration asks of the Toolbox and the platform fonts for one number.
class FontEnumerationSource {
 public:
  virtual ~FontEnumerationSource() = default;
  // The Toolbox name of the number (its font list's bytes), empty when it has none.
  virtual QByteArray ToolboxName(int16_t number) = 0;
  // The face of the font the Toolbox makes for its port at this number; empty when it makes none.
  virtual QString PortFaceName(int16_t number) = 0;
  // The metrics of a font made from lf; false when the font cannot be made.
  virtual bool Metrics(const LOGFONTW& lf, TEXTMETRICW* tm) = 0;
};

// The main thread's source: the current port's text font and the platform's font objects.
std::unique_ptr<FontEnumerationSource> MakeToolboxFontSource();
// The worker's source: a port record of its own and fonts made without font objects, so that
// nothing the main thread draws with is touched.
std::unique_ptr<FontEnumerationSource> MakeWorkerFontSource();

// The logical font that every enumerated face is put into: the stock default GUI font's, with
// the default character set and pitch and family 0.
LOGFONTW EnumerationBaseLogFont();

// Fills map for the numbers 0 to 511; does nothing when it already holds entries.
void EnumerateFontsIntoMap(FontHolderMap& map);
void EnumerateFontsIntoMap(FontHolderMap& map, FontEnumerationSource& source, const LOGFONTW& base);
// Deletes every holder of a map and empties it.
void FreeFontMapHolders(FontHolderMap& map);

// The process-wide map (main thread only).
FontHolderMap& ProcessFontMap();
// With wait, an empty map is built now; false when it is still empty. Without wait the map is
// handed out as it is.
bool GetFontHolderMap(FontHolderMap** out, bool wait);
bool GetFontMap(FontHolderMap** out, bool wait);
// Fills the process-wide map on the calling thread, then posts PWM_FONTMAPREADY without a block
// to the main frame, so that it stops waiting.
void BuildFontMapNow();
// The same without posting (the character-set question builds silently).
void BuildFontMapSilently();

// The record the main frame hands to the worker: its window first.
struct FontThreadParameter {
  HWND frame = 0;
};

// Starts the worker when the process-wide map is empty; the thread deletes itself when done.
// Nil when the map holds entries.
QThread* StartFontEnumeration(FontThreadParameter* parameter);
// The main thread's side of the hand-over: loads the map from the block when the map is empty,
// then frees the block. True when the map holds entries afterwards.
bool ReceiveFontMap(void* block);

// The hand-over block: process-heap memory holding a map's holders (number, name, pitch and
// family, character set), grown as the writer needs.
void* WriteHandOverBlock(const FontHolderMap& map);
// Its allocated size; 0 for a null block.
size_t HandOverBlockSize(const void* block);
// Reads the holders into an empty map; false (map left empty) for a damaged block.
bool ReadHandOverBlock(const void* block, FontHolderMap& map);
void FreeHandOverBlock(void* block);

namespace pwfontmap {
// Tests: the hand-over block cannot be allocated.
void SetHandOverAllocationFails(bool fails);
}  // namespace pwfontmap
