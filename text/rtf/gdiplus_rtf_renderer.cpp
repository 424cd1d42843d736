/*
 * Keeps one installed renderer that holds rich text in a QTextDocument, and offers free functions
 * that load an RTF string into it and then draw, measure, query or reformat it. Those functions
 * share its document, selection and clientRect, so each load replaces what the last one left and
 * moves the selection to the start. Measuring lays the document out at the screen's resolution,
 * while rendering lays it out at the reference device's, builds a list of items and passes them to
 * the output route or to the graphics. Without an installed renderer the free functions change
 * nothing and return their fallback value.
 */
#include "text/rtf/gdiplus_rtf_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_writer.h"

namespace {

// Callbacks that can take over rendering; each is tested before it is called, so a route may leave
// some of them unset.
RTFOutputRoute gRoute;
std::unique_ptr<CGdiplusRTFTextRenderer> gRenderer;

constexpr DWORD kDefaultCharMask = 0xFC08003F;
constexpr DWORD kDefaultParaMask = 0x8001003F;
constexpr DWORD kPresetParaMask = 0x168;
// Used both to encode wide text for the RTF reader and to decode it again when it proves not to be
// RTF, so the two conversions must keep the same page.
constexpr UINT kCodePageAnsi = 932;

// A palette-relative colour (top byte 2) is its RGB: the renderer has no palette.
CHARFORMAT2W PlainColours(CHARFORMAT2W cf) {
  // For example 0x02112233 becomes 0x00112233; a colour with another top byte passes unchanged.
  if ((cf.crTextColor >> 24) == 0x02) cf.crTextColor &= 0x00FFFFFF;
  if ((cf.crBackColor >> 24) == 0x02) cf.crBackColor &= 0x00FFFFFF;
  return cf;
}

// The last valid cursor position. Qt counts the closing paragraph separator as a character, so
// "abc" counts 4 and ends at 3, and an empty document counts 1 and ends at 0.
int EndOf(QTextDocument* d) { return std::max(0, d->characterCount() - 1); }

}  // namespace

// Hands back the route it replaces, so that a caller can install its own for a while and then
// restore the old one.
RTFOutputRoute SetRTFOutputRoute(const RTFOutputRoute& route) {
  const RTFOutputRoute previous = gRoute;
  gRoute = route;
  return previous;
}

bool RTFOutputActive() { return gRoute.outputActive && gRoute.outputActive(); }

CGdiplusRTFTextRenderer::CGdiplusRTFTextRenderer() {
  const HDC screen = pwgdi::ScreenDC();
  dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (dpiX <= 0) dpiX = 96;
  if (dpiY <= 0) dpiY = 96;
  // The caption font: the virtual screen's GUI font stands for it.
  LOGFONTW caption{};
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof caption, &caption);
  charFormat = new CHARFORMAT2W{};
  CHARFORMAT2W& cf = *charFormat;
  cf.cbSize = sizeof(CHARFORMAT2W);
  cf.dwMask = kDefaultCharMask;
  // Starts with bold, italic, underline and strikeout all set; the lines below clear each one that
  // the caption font lacks.
  cf.dwEffects = 0x0400000F;
  if (caption.lfWeight < 700) cf.dwEffects &= ~CFE_BOLD;
  if (!caption.lfItalic) cf.dwEffects &= ~CFE_ITALIC;
  if (!caption.lfUnderline) cf.dwEffects &= ~CFE_UNDERLINE;
  if (!caption.lfStrikeOut) cf.dwEffects &= ~CFE_STRIKEOUT;
  // Turns the font's pixel height into twips, with the sign flipped because a character height is
  // stored negative. At 96 dpi a height of -12 gives -12 * -1440 / 96 = 180 twips, or 9 points.
  cf.yHeight = LONG(int64_t(caption.lfHeight) * -1440 / dpiY);
  cf.yOffset = 0;
  cf.crTextColor = 0;
  cf.bCharSet = caption.lfCharSet;
  cf.bPitchAndFamily = caption.lfPitchAndFamily;
  std::memcpy(cf.szFaceName, caption.lfFaceName, sizeof cf.szFaceName);
  paraFormat.cbSize = sizeof(PARAFORMAT2);
  paraFormat.dwMask = kDefaultParaMask;
  paraFormat.wAlignment = 1;
  paraFormat.cTabCount = 1;
  paraFormat.rgxTabs[0] = 720;
  // Must come last: it builds the document's default font from charFormat and measures with dpiY.
  InitTextServices();
}

CGdiplusRTFTextRenderer::~CGdiplusRTFTextRenderer() {
  delete charFormat;
  charFormat = nullptr;
}

// Starts over with an empty document, dropping the old text, the option words and the target
// object. The new document takes its default font from charFormat.
void CGdiplusRTFTextRenderer::InitTextServices() {
  std::fill(std::begin(optionWords), std::end(optionWords), 0u);
  targetObject = nullptr;
  document_ = std::make_unique<QTextDocument>();
  document_->setDocumentMargin(0);
  document_->setUndoRedoEnabled(false);
  QTextCharFormat base;
  pwrichedit::ApplyCharFormat(*charFormat, &base);
  QFont font = document_->defaultFont();
  if (base.hasProperty(QTextFormat::FontFamilies)) font.setFamilies(base.fontFamilies().toStringList());
  if (base.fontPointSize() > 0) font.setPointSizeF(base.fontPointSize());
  document_->setDefaultFont(font);
  RequestResize();
}

// The width is in pixels of the given dpi, so a caller that changes one must scale the other. The
// layout stays in force until the next call.
void CGdiplusRTFTextRenderer::LayOut(int dpi, double width) {
  pwrichedit::SetLayoutResolution(document_.get(), dpi);
  document_->setTextWidth(width);
}

LONG CGdiplusRTFTextRenderer::GetNaturalHeight(LONG width, LONG* height) {
  if (!document_) return 1;
  // A negative width becomes 0 because Qt reads a text width of -1 as no wrapping at all.
  LayOut(dpiY, double(std::max<LONG>(0, width)));
  if (height) *height = LONG(std::ceil(document_->documentLayout()->documentSize().height()));
  return 0;
}

// Lays the text out 10000 pixels wide, so that normally only its own breaks end a line, and takes
// the width it really uses. The document is left at that width, so a later user must lay it out
// again.
LONG CGdiplusRTFTextRenderer::GetNaturalWidth(LONG height, LONG* width) {
  (void)height;
  if (!document_) return 1;
  LayOut(dpiX, 10000.0);
  if (width) *width = LONG(std::ceil(document_->idealWidth()));
  return 0;
}

// Keeps the width of clientRect, moves it to the origin and refits its height: {10, 5, 210, 50}
// becomes {0, 0, 200, height of the text at 200}.
void CGdiplusRTFTextRenderer::RequestResize() {
  if (!document_) return;
  LONG height = 0;
  const LONG width = clientRect.right - clientRect.left;
  GetNaturalHeight(width, &height);
  clientRect = RECT{0, 0, width, height};
}

void CGdiplusRTFTextRenderer::LoadRTFText(const QByteArray& rtf) {
  if (!document_) return;
  // Text that is not RTF is taken as plain text in the local encoding, so old plain strings still
  // load.
  if (pwrichedit::ReadRtf(rtf, document_.get()) == pwrichedit::RtfStatus::NotRtf) document_->setPlainText(QString::fromLocal8Bit(rtf));
  selStart_ = selEnd_ = 0;
}

QByteArray CGdiplusRTFTextRenderer::SaveRTFText() {
  return document_ ? pwrichedit::WriteRtf(*document_) : QByteArray();
}

// Unlike LoadRTFText this works at the selection and leaves the rest of the document, then
// collapses the selection to where the cursor ends. A null text is read as an empty one.
void CGdiplusRTFTextRenderer::LoadRTFTextWide(const char16_t* text) {
  if (!document_) return;
  source = text ? std::u16string(text) : std::u16string();
  wideBuffer_ = pwcodepage::FromUnicode(kCodePageAnsi, QStringView(source.data(), qsizetype(source.size())));
  wideRead_ = 0;
  // The stream hands the buffer out in order until it is used up.
  QByteArray streamed;
  while (wideRead_ < wideBuffer_.size()) {
    // Blocks of at most 4096 bytes: 10000 bytes go as 4096, 4096 and 1808.
    const int32_t n = std::min<int32_t>(4096, int32_t(wideBuffer_.size()) - wideRead_);
    streamed.append(wideBuffer_.constData() + wideRead_, n);
    wideRead_ += n;
  }
  QTextCursor cursor(document_.get());
  // The stored positions may lie past the end if the text has become shorter since they were set,
  // and Qt refuses such a position.
  cursor.setPosition(std::min(selStart_, EndOf(document_.get())));
  cursor.setPosition(std::min(selEnd_, EndOf(document_.get())), QTextCursor::KeepAnchor);
  if (pwrichedit::ReadRtfAtCursor(streamed, &cursor) == pwrichedit::RtfStatus::NotRtf)
    cursor.insertText(pwcodepage::ToUnicode(kCodePageAnsi, streamed));
  selStart_ = selEnd_ = cursor.position();
}

void CGdiplusRTFTextRenderer::SetRTFPlainText(const QString& text) {
  if (!document_) return;
  QTextCursor first(document_.get());
  first.setPosition(0);
  first.setPosition(std::min(1, EndOf(document_.get())), QTextCursor::KeepAnchor);
  // Taken before the text is replaced, so that the new text keeps the look of the old first
  // character.
  const QTextCharFormat format = first.charFormat();
  QTextCursor all(document_.get());
  all.select(QTextCursor::Document);
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  all.insertText(plain, format);
}

void CGdiplusRTFTextRenderer::FlushRTFStream() {
  if (document_) (void)pwrichedit::WriteRtf(*document_);
}

// A negative or too large position means the end of the text, so (0, -1) selects everything. Start
// may exceed end; the paragraph methods sort the two themselves.
void CGdiplusRTFTextRenderer::SetSelection(LONG start, LONG end) {
  if (!document_) return;
  const int last = EndOf(document_.get());
  selStart_ = start < 0 || start > last ? last : int(start);
  selEnd_ = end < 0 || end > last ? last : int(end);
}

LRESULT CGdiplusRTFTextRenderer::SetCharFormat(WPARAM scope, const CHARFORMAT2W& format) {
  if (!document_) return 0;
  QTextCharFormat change;
  pwrichedit::ApplyCharFormat(PlainColours(format), &change);
  QTextCursor cursor(document_.get());
  if (scope & SCF_ALL) {
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(change);
    // Empty paragraphs keep it too.
    cursor.mergeBlockCharFormat(change);
  } else {
    cursor.setPosition(selStart_);
    cursor.setPosition(selEnd_, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(change);
  }
  return 1;
}

// Qt reports the format of the character before the cursor, which here stands at selEnd_, so a
// mixed selection answers with its last character and not with a blend.
LRESULT CGdiplusRTFTextRenderer::GetCharFormat(CHARFORMAT2W* format) {
  if (!document_ || !format) return 0;
  QTextCursor cursor(document_.get());
  cursor.setPosition(selStart_);
  cursor.setPosition(selEnd_, QTextCursor::KeepAnchor);
  *format = pwrichedit::CharFormatOf(cursor.charFormat());
  return LRESULT(format->dwMask);
}

LRESULT CGdiplusRTFTextRenderer::SetParaFormat(const PARAFORMAT2& format) {
  if (!document_) return 0;
  const int first = std::min(selStart_, selEnd_), last = std::max(selStart_, selEnd_);
  QTextCursor edit(document_.get());
  // Visits each paragraph the selection touches, and one even for a bare caret. With paragraphs at
  // 0 and 6, a selection of 0 to 5 stops after the first, since 0 + 6 > 5, while 0 to 6 reaches
  // the second.
  for (QTextBlock b = document_->findBlock(first); b.isValid(); b = b.next()) {
    // The change is applied to a copy of the paragraph's own format because setBlockFormat
    // replaces the whole format.
    QTextBlockFormat f = b.blockFormat();
    pwrichedit::ApplyParaFormat(format, &f);
    edit.setPosition(b.position());
    edit.setBlockFormat(f);
    if (b.position() + b.length() > last) break;
  }
  return 1;
}

// Marks the selected paragraphs with their own bullet character; 0 removes the mark.
void CGdiplusRTFTextRenderer::SetBulletChar(char16_t character) {
  if (!document_) return;
  const int first = std::min(selStart_, selEnd_), last = std::max(selStart_, selEnd_);
  QTextCursor edit(document_.get());
  for (QTextBlock b = document_->findBlock(first); b.isValid(); b = b.next()) {
    QTextBlockFormat f = b.blockFormat();
    if (character) f.setProperty(pwrichedit::kBulletCharProperty, int(character));
    else f.clearProperty(pwrichedit::kBulletCharProperty);
    edit.setPosition(b.position());
    edit.setBlockFormat(f);
    if (b.position() + b.length() > last) break;
  }
}

LRESULT CGdiplusRTFTextRenderer::GetParaFormat(PARAFORMAT2* format) {
  if (!document_ || !format) return 0;
  *format = pwrichedit::ParaFormatOf(document_->findBlock(selEnd_).blockFormat());
  return LRESULT(format->dwMask);
}

// Returns 0 when done and 1 when it could not render. The rectangle is in pixels at dpiX; its
// width sets the wrapping, its height limits what is kept, and its bottom is rewritten to fit the
// text.
int CGdiplusRTFTextRenderer::RenderRTFToMetafile(pwgdiplus::Graphics* graphics, RECT* rect) {
  // 1.
  if (!graphics || !rect) return 1;
  if (gRoute.resetState) gRoute.resetState();
  // 2.
  list_.clear();
  const HDC reference = referenceDC_ ? referenceDC_ : pwgdi::ScreenDC();
  // 3.
  const int horzSize = GetDeviceCaps(reference, HORZSIZE), vertSize = GetDeviceCaps(reference, VERTSIZE);
  const int horzRes = GetDeviceCaps(reference, HORZRES), vertRes = GetDeviceCaps(reference, VERTRES);
  const int dpi = GetDeviceCaps(reference, LOGPIXELSX);
  // These values are divisors below, so a device that reports none of them ends the call here.
  if (!horzSize || !vertSize || !horzRes || !vertRes || dpi <= 0) return 1;
  // 4. The frame in hundredths of a millimetre.
  const int m = std::min(horzRes, vertRes);
  const auto frameSide = [m](int size, int res) {
    // Hundredths of a millimetre per pixel times ten times the shorter resolution. A device 527 mm
    // and 1920 pixels wide with 1080 rows gives 527 * 1000 * 1080 / 1920 = 296437. The 64-bit
    // product keeps the multiplication from overflowing before the clamp.
    const int64_t v = int64_t(size) * 100 * 10 * m / res;
    return v < 0 || v > INT_MAX ? INT_MAX : int(v);
  };
  frame_ = RECT{0, 0, frameSide(horzSize, horzRes), frameSide(vertSize, vertRes)};
  if (!document_) return 1;
  // 5. Laid out at the device's resolution; what lies below twice the height is not drawn.
  const double toDevice = double(dpi) / double(dpiX);
  const LONG width = rect->right - rect->left, height = rect->bottom - rect->top;
  LayOut(dpi, width * toDevice);
  // Built before RequestResize below, which lays the same document out again at screen resolution.
  list_ = pwrichedit::BuildRenderList(document_.get());
  const double limit = 2.0 * height * toDevice;
  std::erase_if(list_, [&](const pwrichedit::RenderItem& item) {
    // Only these item types are tested against the limit; the others stay in the list wherever
    // they lie.
    const bool placed = item.type == pwrichedit::kItemTextOut || item.type == pwrichedit::kItemBitBlt ||
                        item.type == pwrichedit::kItemHighlight;
    return placed && item.bounds.top >= limit;
  });
  // 6.
  clientRect.right = clientRect.left + width;
  // Reads the width just stored in clientRect and supplies the height that the caller's rectangle
  // gets at the end.
  RequestResize();
  RTFPlayData data;
  data.graphics = graphics;
  // Points at the renderer's own list, which the next render clears, so a callback must not keep
  // it.
  data.list = &list_;
  data.referenceDpi = dpi;
  std::copy(std::begin(optionWords), std::end(optionWords), std::begin(data.optionWords));
  data.targetObject = targetObject;
  const bool output = gRoute.outputActive && gRoute.outputActive();
  if (output) {
    // With output active nothing is drawn on the graphics; items are recorded only when option
    // word 0 is set, and a false answer from the recorder ends the run.
    if (optionWords[0] != 0 && gRoute.record)
      for (const pwrichedit::RenderItem& item : list_)
        if (!gRoute.record(item, &data)) break;
  } else {
    // 7.
    const pwgdiplus::GraphicsState state = graphics->Save();
    // Brings device pixels back to the caller's: at 600 dpi the factor is 0.16, and 1250 becomes
    // 200 again. Save and Restore keep the scale from reaching later drawing.
    if (dpi != dpiX) graphics->ScaleTransform(float(1.0 / toDevice), float(1.0 / toDevice));
    if (gRoute.playScreen)
      gRoute.playScreen(list_, &data);
    else
      pwrichedit::PlayRenderList(list_, graphics);
    graphics->Restore(state);
  }
  // 8.
  rect->bottom = rect->top + clientRect.bottom;
  return 0;
}

CGdiplusRTFTextRenderer* GetRTFTextRenderer() { return gRenderer.get(); }

// Replaces an earlier renderer and destroys it, so pointers obtained from GetRTFTextRenderer
// before this call are no longer valid.
void InstallRTFTextRenderer() { gRenderer = std::make_unique<CGdiplusRTFTextRenderer>(); }

void RemoveRTFTextRenderer() { gRenderer.reset(); }

// The answer 1 means that a renderer was there, not that rendering succeeded.
int32_t DrawRTFText(pwgdiplus::Graphics* graphics, RECT* rect, const QByteArray& rtf, float, float, int32_t) {
  CGdiplusRTFTextRenderer* r = gRenderer.get();
  if (!r) return 0;
  r->LoadRTFText(rtf);
  r->RenderRTFToMetafile(graphics, rect);
  return 1;
}

void ApplyRTFCharFormat(const CHARFORMAT2W& charFormat, QByteArray* rtf, const RECT& rect) {
  CGdiplusRTFTextRenderer* r = gRenderer.get();
  if (!r || !rtf) return;
  r->LoadRTFText(*rtf);
  r->SetCharFormat(SCF_ALL, charFormat);
  *rtf = r->SaveRTFText();
  const LONG width = rect.right - rect.left;
  LONG height = 0;
  r->GetNaturalHeight(width, &height);
  r->clientRect = RECT{0, 0, width, height};
}

LRESULT GetRTFCharFormat(CHARFORMAT2W* charFormat, const QByteArray& rtf) {
  CGdiplusRTFTextRenderer* r = gRenderer.get();
  if (!r) return 0;
  r->LoadRTFText(rtf);
  // Selecting the first character puts the cursor just after it, which is where GetCharFormat
  // reads.
  r->SetSelection(0, 1);
  const LRESULT answer = r->GetCharFormat(charFormat);
  r->SetSelection(0, 0);
  return answer;
}

void ApplyRTFParaFormat(const PARAFORMAT2& paraFormat, QByteArray* rtf) {
  CGdiplusRTFTextRenderer* r = gRenderer.get();
  if (!r || !rtf) return;
  r->LoadRTFText(*rtf);
  r->SetParaFormat(paraFormat);
  *rtf = r->SaveRTFText();
}

LRESULT GetRTFParaFormat(PARAFORMAT2* paraFormat, const QByteArray& rtf) {
  CGdiplusRTFTextRenderer* r = gRenderer.get();
  if (!r) return 0;
  // Loading leaves the selection at 0, so the answer describes the first paragraph.
  r->LoadRTFText(rtf);
  return r->GetParaFormat(paraFormat);
}

// Here 0 is success and 1 means no renderer, the reverse of DrawRTFText. The rectangle supplies
// the width and comes back at the origin with the measured height.
int32_t MeasureRTFText(const QByteArray& rtf, RECT* rect) {
  CGdiplusRTFTextRenderer* r = gRenderer.get();
  if (!r) return 1;
  r->LoadRTFText(rtf);
  r->RequestResize();
  if (!rect) return 0;
  const LONG width = rect->right - rect->left;
  LONG height = 0;
  r->GetNaturalHeight(width, &height);
  r->clientRect = RECT{0, 0, width, height};
  *rect = r->clientRect;
  return 0;
}

// Replaces the text of the RTF string with the plain text, keeping the first character's look and
// the alignment, and gives all its paragraphs the bulleted or plain layout.
void ApplyRTFParagraphPreset(QByteArray* rtf, const QString& plainText, bool bulleted) {
  CGdiplusRTFTextRenderer* r = gRenderer.get();
  if (!r || !rtf) return;
  r->SetRTFPlainText(QString());
  r->LoadRTFText(*rtf);
  r->SetSelection(0, -1);
  PARAFORMAT2 read{};
  read.cbSize = sizeof read;
  // Reads the paragraph at the end of the selection, so the alignment kept is that of the last
  // paragraph. It has to be read before the text is replaced.
  r->GetParaFormat(&read);
  r->SetRTFPlainText(plainText);
  // Selected again because the new text has a different length and the old end no longer fits it.
  r->SetSelection(0, -1);
  PARAFORMAT2 preset{};
  preset.cbSize = sizeof preset;
  preset.dwMask = kPresetParaMask;
  preset.wAlignment = read.wAlignment;
  preset.dySpaceBefore = 0;
  if (bulleted) {
    preset.wNumbering = PFN_BULLET;
    preset.bLineSpacingRule = 5;
    preset.dyLineSpacing = 20;
  } else {
    preset.wNumbering = 0;
    preset.bLineSpacingRule = 3;
    preset.dyLineSpacing = 225;
  }
  r->SetParaFormat(preset);
  r->SetSelection(0, 0);
  *rtf = r->SaveRTFText();
}

// The value lives in the installed renderer: it is lost when none is installed and gone when the
// renderer is replaced.
void SetRTFRenderOption(uint32_t value) {
  if (CGdiplusRTFTextRenderer* r = gRenderer.get()) r->optionWords[0] = value;
}

void SetRTFRenderFlag(uint8_t value) {
  if (CGdiplusRTFTextRenderer* r = gRenderer.get()) r->optionWords[1] = value;
}

void SetRTFRenderTarget(uint32_t value, void* object) {
  if (CGdiplusRTFTextRenderer* r = gRenderer.get()) {
    r->optionWords[2] = value;
    // Stored without taking ownership; the object must outlive the renders that pass it on.
    r->targetObject = object;
  }
}
