#pragma once
// The RTF text renderer: rich text measured, reformatted and drawn without a window. Its engine
// is the rich edit stand-in's document with the RTF reader and writer of platform/richedit; its
// drawing is a display list of metafile-shaped items (platform/richedit/rtf_render.h), kept until
// the next draw and played onto the target graphics, or handed item by item to the output
// layer's record callback while PostScript or PDF output is active. One instance serves the
// process: made at start-up (InstallRTFTextRenderer) and made afresh with each start.
#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdiplus/gdiplus.h"
#include "platform/richedit/rtf_render.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"

// What the renderer hands the output layer for one play.
struct RTFPlayData {
  pwgdiplus::Graphics* graphics = nullptr;
  const pwrichedit::RenderList* list = nullptr;
  int32_t referenceDpi = 96;
  uint32_t optionWords[4] = {0, 0, 0, 0};
  void* targetObject = nullptr;  // SetRTFRenderTarget's object
};
// The output layer's side: whether PostScript or PDF output is active now, a reset of its shared
// state before each play, and the callback that takes each item (true goes on).
struct RTFOutputRoute {
  bool (*outputActive)() = nullptr;
  void (*resetState)() = nullptr;
  bool (*record)(const pwrichedit::RenderItem& item, RTFPlayData* data) = nullptr;
  // The play onto the graphics when no output is active: the runs and bars drawn by the output
  // layer, every other item played unchanged. None: the list plays itself.
  void (*playScreen)(const pwrichedit::RenderList& list, RTFPlayData* data) = nullptr;
};
// Installs the route (empty: none); returns the one before.
RTFOutputRoute SetRTFOutputRoute(const RTFOutputRoute& route);
bool RTFOutputActive();

class CGdiplusRTFTextRenderer {
 public:
  CGdiplusRTFTextRenderer();
  ~CGdiplusRTFTextRenderer();
  CGdiplusRTFTextRenderer(const CGdiplusRTFTextRenderer&) = delete;
  CGdiplusRTFTextRenderer& operator=(const CGdiplusRTFTextRenderer&) = delete;

  // The height the text needs at a width / the width of its widest line at a height (screen
  // pixels). 0, or 1 without text services.
  LONG GetNaturalHeight(LONG width, LONG* height);
  LONG GetNaturalWidth(LONG height, LONG* width);
  void InitTextServices();
  // Lays the text out in (0, 0, width, twice the height) of rect at the reference device's
  // resolution, keeps the list and plays it at the graphics' origin; rect's bottom becomes its
  // top plus the natural height. 0, or 1 without graphics or for a device without size.
  int RenderRTFToMetafile(pwgdiplus::Graphics* graphics, RECT* rect);
  void FlushRTFStream();
  void LoadRTFTextWide(const char16_t* text);

  void LoadRTFText(const QByteArray& rtf);
  QByteArray SaveRTFText();
  void SetRTFPlainText(const QString& text);
  // Asks for a resize: the client rectangle becomes the natural size at its width.
  void RequestResize();

  // The engine's messages, through the mapping the editor's control uses.
  LRESULT SetCharFormat(WPARAM scope, const CHARFORMAT2W& format);
  LRESULT GetCharFormat(CHARFORMAT2W* format);
  LRESULT SetParaFormat(const PARAFORMAT2& format);
  LRESULT GetParaFormat(PARAFORMAT2* format);
  // The selected paragraphs' own bullet character; 0 gives them the standard bullet.
  void SetBulletChar(char16_t character);
  void SetSelection(LONG start, LONG end);

  // The device whose resolution the draw lays out at (a printer's while printing); 0: the screen.
  void SetReferenceDevice(HDC dc) { referenceDC_ = dc; }
  const pwrichedit::RenderList& DisplayList() const { return list_; }
  const QByteArray& WideStreamBytes() const { return wideBuffer_; }
  QTextDocument* Document() { return document_.get(); }
  bool HasTextServices() const { return bool(document_); }

  RECT clientRect{0, 0, 0, 0};
  RECT viewInset{0, 0, 0, 0};
  int32_t dpiX = 96, dpiY = 96;
  CHARFORMAT2W* charFormat = nullptr;
  PARAFORMAT2 paraFormat{};
  DWORD scrollBars = 0;
  DWORD propertyBits = 0x200403;
  LONG maxLength = -1;
  uint32_t optionWords[4] = {0, 0, 0, 0};
  void* targetObject = nullptr;
  std::u16string source;  // the RTF of LoadRTFTextWide

 private:
  void LayOut(int dpi, double width);

  std::unique_ptr<QTextDocument> document_;
  int selStart_ = 0, selEnd_ = 0;
  QByteArray wideBuffer_;
  int32_t wideRead_ = 0;
  HDC referenceDC_ = 0;
  pwrichedit::RenderList list_;
  RECT frame_{0, 0, 0, 0};
};

// The shared instance; null before InstallRTFTextRenderer.
CGdiplusRTFTextRenderer* GetRTFTextRenderer();
// Makes the instance afresh (the previous one goes).
void InstallRTFTextRenderer();
void RemoveRTFTextRenderer();

// The free operations on the shared instance: without it they do nothing and answer 0 (the
// measuring one 1).
int32_t DrawRTFText(pwgdiplus::Graphics* graphics, RECT* rect, const QByteArray& rtf, float scale, float angle,
                    int32_t extra);
void ApplyRTFCharFormat(const CHARFORMAT2W& charFormat, QByteArray* rtf, const RECT& rect);
LRESULT GetRTFCharFormat(CHARFORMAT2W* charFormat, const QByteArray& rtf);
void ApplyRTFParaFormat(const PARAFORMAT2& paraFormat, QByteArray* rtf);
LRESULT GetRTFParaFormat(PARAFORMAT2* paraFormat, const QByteArray& rtf);
int32_t MeasureRTFText(const QByteArray& rtf, RECT* rect);
void ApplyRTFParagraphPreset(QByteArray* rtf, const QString& plainText, bool bulleted);
void SetRTFRenderOption(uint32_t value);
void SetRTFRenderFlag(uint8_t value);
void SetRTFRenderTarget(uint32_t value, void* object);
