/*
 * Runs the header/footer property sheet on a private copy of the document's record and shows a
 * live example below its pages. DoModal copies the record in, lets the three pages edit the copy,
 * and writes it back only on OK. The pages report changes through UpdateExample, which composes
 * the text from the flags and format word and shows it in one of three read-only edits, one per
 * alignment. MakeLogFont derives the example font from the record's text style, and WriteFontBack
 * stores its face, pitch and character set in the record, so the first must have run before the
 * second.
 */
#include "ui/dialogs/header_footer_sheet.h"

#include <algorithm>
#include <cstring>

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QTextEdit>

#include "core/user_guide.h"
#include "platform/bytes.h"
#include "core/font_services.h"
#include "core/intl_data_mgr.h"
#include "document/chart_windows.h"
#include "document/pw_doc.h"
#include "model/doc_record.h"
#include "platform/locale/locale.h"
#include "platform/win32/dialogs.h"
#include "toolbox/memory.h"
#include "ui/dialogs/header_footer_record.h"
#include "ui/dialogs/options_page_kit.h"

IMPLEMENT_DYNAMIC(CHeaderFooterPropSheet, CPropertySheet)

namespace {

constexpr int kStrBareNumberPage = 4338;  // "%dページ" and a line break
constexpr int kStrPgPage = 4339;
constexpr int kStrCountPage = 4340;
constexpr int kStrSampleTitle = 4341;
constexpr int kStrSamplePath = 4342;
constexpr int kStrShowCheck = 13000;
constexpr int kColorEntrySize = 16;
constexpr int kExampleGrowth = 80;
// Lines are joined with this pair; UpdateExample turns it into a plain newline just before
// display.
const QString kCrLf = QStringLiteral("\r\n");

// Puts numbers into a loaded format string. With b equal to 0 the value a replaces each %d.
// Otherwise "%d/%d" with 1 and 3 has its places at 0 and 3 and becomes "1/3"; a format with a
// single place falls back to a alone.
QString Fill(int id, const char* fallback, int a, int b = 0) {
  const QString format = optkit::LoadText(id, QString::fromUtf8(fallback));
  QString out = format;
  out.replace(QStringLiteral("%d"), QString::number(a));
  // A second number fills the second place only.
  if (b) {
    const int first = format.indexOf(QStringLiteral("%d"));
    const int second = first < 0 ? -1 : format.indexOf(QStringLiteral("%d"), first + 2);
    if (second >= 0) {
      out = format.left(first) + QString::number(a) + format.mid(first + 2, second - first - 2) + QString::number(b) +
            format.mid(second + 2);
    }
  }
  return out;
}

}  // namespace

// Looks up a colour in the document's table. It returns false and leaves *out untouched if the
// document, the table or the entry is missing.
bool HeaderFooterDocColor(PWChartViewWindow* view, int index, COLORREF* out) {
  auto* doc = view ? dynamic_cast<CPWDoc*>(view->GetDocument()) : nullptr;
  Handle d = doc ? doc->GetDocRecord() : nullptr;
  // The size test comes before the cast, since a shorter block would not contain the whole
  // DocRecord.
  if (!d || !*d || pwml_GetHandleSize(d) < Size(sizeof(DocRecord)) || index < 0) return false;
  Handle table = pwbytes::FromSlot<char*>(DocRecordOf(d)->colorTable);
  if (!table || !*table || pwml_GetHandleSize(table) < 2) return false;
  const int count = pwbytes::GetI16LE(*table);
  // The table is a 16-bit count followed by 16-byte entries. Index 2 needs 2 + 3 * 16 = 50 bytes,
  // so a count larger than the real block cannot lead to a read past its end.
  if (index >= count || pwml_GetHandleSize(table) < 2 + Size(index + 1) * kColorEntrySize) return false;
  // Each component is 16 bits wide and its high byte is used: 0x8000 becomes 0x80. The pointer
  // leads into the handle's block, so nothing that could move the block may come between here and
  // the reads.
  const char* e = *table + 2 + index * kColorEntrySize;
  *out = RGB(BYTE(pwbytes::GetU16LE(e) >> 8), BYTE(pwbytes::GetU16LE(e + 2) >> 8), BYTE(pwbytes::GetU16LE(e + 4) >> 8));
  return true;
}

// Keeps the handle but does not read the record yet; DoModal does that.
CHeaderFooterPropSheet::CHeaderFooterPropSheet(Handle record, const QString& title, const QString& path, int width,
                                               int height, const QString& caption, QWidget* parent, UINT selectPage)
    : CPropertySheet(caption, nullptr, selectPage),
      m_paperWidth(width),
      m_paperHeight(height),
      m_title(title),
      m_path(path),
      m_block(record),
      m_caption(caption) {
  // The copy is declared after the pointer, so the pointer is set once the copy exists.
  m_record = m_copy.data();
  // The top-level window of the caller owns the sheet.
  SetParentWidget(parent ? parent->window() : nullptr);
  m_psh.dwFlags |= PSH_HASHELP;
  // The order of these calls is the order of the tabs, which selectPage counts from 0.
  AddPage(&m_contentsPage);
  AddPage(&m_positionPage);
  AddPage(&m_textPage);
}

CHeaderFooterPropSheet::~CHeaderFooterPropSheet() = default;

intptr_t CHeaderFooterPropSheet::DoModal() {
  // The pages edit a copy: the document's block may move while the sheet is open.
  m_copy.fill(0);
  // A block shorter than the record leaves zeros at the end of the copy, and a longer one is read
  // only up to kHFRecordSize.
  if (m_block && *m_block)
    std::memcpy(m_copy.data(), *m_block, size_t(std::min<Size>(pwml_GetHandleSize(m_block), kHFRecordSize)));
  m_record = m_copy.data();
  const intptr_t result = CPropertySheet::DoModal();
  // The handle is dereferenced again because the block may have moved meanwhile. With any result
  // other than IDOK the document's record stays as it was.
  if (result == IDOK && m_block && *m_block) {
    // Has to precede the copy, otherwise the font fields would miss the document.
    WriteFontBack();
    std::memcpy(*m_block, m_copy.data(), size_t(std::min<Size>(pwml_GetHandleSize(m_block), kHFRecordSize)));
  }
  return result;
}

// Rebuilds m_style, m_logFont and m_exampleFont from the record. It must run after each change of
// the style, before the example is drawn or the font written back.
void CHeaderFooterPropSheet::MakeLogFont() {
  std::memcpy(&m_style, m_record + kHFOffsetStyle, sizeof m_style);
  m_logFont = LOGFONTW{};
  char16_t name[256] = {};
  GetFontNameForNumber(m_style.font, name);
  // Copies at most LF_FACESIZE - 1 units; the structure was zeroed, so the name stays terminated.
  // If no name is found it is empty.
  for (int i = 0; i < LF_FACESIZE - 1 && name[i]; ++i) m_logFont.lfFaceName[i] = WCHAR(name[i]);
  LOGFONTW standard{};
  // The character set follows the user interface font, not the record, and stays 0 if that font
  // cannot be had.
  if (InternationalDataMgr* intl = GetIntlDataMgr(); intl && intl->GetUIFontSpec(&standard, 3))
    m_logFont.lfCharSet = standard.lfCharSet;
  // The height is kept in tenths of a point: size 12 gives 120, which is divided by 10 again for
  // the QFont below.
  m_logFont.lfHeight = LONG(int8_t(m_style.size)) * 10;
  m_logFont.lfWeight = (m_style.face & 1) ? 700 : 400;
  m_logFont.lfItalic = (m_style.face & 2) ? 1 : 0;
  m_logFont.lfUnderline = (m_style.face & 4) ? 1 : 0;
  m_logFont.lfStrikeOut = (m_style.face & 64) ? 1 : 0;
  m_logFont.lfPitchAndFamily = BYTE(uint16_t(m_style.styleKey) >> 8);
  // The example font, as a point font in tenths of a point.
  QFont font(QString::fromUtf16(reinterpret_cast<const char16_t*>(m_logFont.lfFaceName)));
  const int points = int(m_logFont.lfHeight / 10);
  // QFont does not accept a point size of 0 or less, so 10 stands in.
  font.setPointSize(points > 0 ? points : 10);
  font.setBold(m_logFont.lfWeight >= 700);
  font.setItalic(m_logFont.lfItalic != 0);
  font.setUnderline(m_logFont.lfUnderline != 0);
  font.setStrikeOut(m_logFont.lfStrikeOut != 0);
  m_exampleFont = font;
}

void CHeaderFooterPropSheet::WriteFontBack() {
  // Pitch and family go into the high byte, the character set into the low one: 0x31 and 0x80 give
  // 0x3180. MakeLogFont reads the high byte back.
  const uint16_t word = uint16_t((m_logFont.lfPitchAndFamily << 8) | m_logFont.lfCharSet);
  pwbytes::PutU16LE(reinterpret_cast<char*>(m_record + kHFOffsetPitchFamily), word);
  char16_t* face = reinterpret_cast<char16_t*>(m_record + kHFOffsetFaceName);
  int i = 0;
  // Stops one unit short of the field so that the terminating zero fits. Units after the zero keep
  // their old content.
  for (; i < kHFFaceNameUnits - 1 && m_logFont.lfFaceName[i]; ++i) {
    const char16_t unit = char16_t(m_logFont.lfFaceName[i]);
    std::memcpy(face + i, &unit, 2);
  }
  const char16_t zero = 0;
  std::memcpy(face + i, &zero, 2);
}

BOOL CHeaderFooterPropSheet::OnInitDialog() {
  // 1.
  CPropertySheet::OnInitDialog();
  QWidget* dialog = GetSafeWidget();
  auto* layout = dialog ? qobject_cast<QVBoxLayout*>(dialog->layout()) : nullptr;
  // The example is built into the vertical layout of the base dialog; without it the sheet opens
  // with its pages alone.
  if (!layout) return TRUE;
  // 2.-4. The example goes below the pages, the check box on the buttons' row.
  auto* buttons = layout->count() > 1 ? qobject_cast<QHBoxLayout*>(layout->itemAt(1)->layout()) : nullptr;
  auto* check = new QCheckBox(optkit::LoadText(kStrShowCheck, QStringLiteral(" ヘッダー/フッターの表示 ")), dialog);
  check->setObjectName(QStringLiteral("headerFooterShow"));
  // Set before the signal is connected, so showing the stored state sends no command.
  check->setChecked(m_show != 0);
  check->setFocusPolicy(Qt::StrongFocus);
  m_check = check;
  QObject::connect(check, &QCheckBox::toggled, check,
                   [this](bool on) { SendToOwner(WM_COMMAND, WPARAM(MAKELONG(WORD(kIdHFShowCheck), BN_CLICKED)), on ? 1 : 0); });
  // The buttons' row was looked up at index 1 above, before the frame is inserted at that same
  // index below.
  if (buttons) buttons->insertWidget(0, check);
  auto* frame = new QFrame(dialog);
  frame->setObjectName(QStringLiteral("headerFooterExample"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setLineWidth(2);
  frame->setAutoFillBackground(true);
  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Base));
  frame->setPalette(palette);
  frame->setFixedHeight(kExampleGrowth - 10);
  m_frame = frame;
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(2, 2, 2, 2);
  // 5. The three edits share one place and one id; one shows at a time.
  const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  for (int i = 0; i < 3; ++i) {
    auto* edit = new QTextEdit(frame);
    edit->setObjectName(QStringLiteral("headerFooterExample%1").arg(i));
    edit->setReadOnly(true);
    edit->setFrameStyle(QFrame::NoFrame);
    edit->setFocusPolicy(Qt::NoFocus);
    // Neither wrapping nor scroll bars: a long path is cut off at the edge and the line count
    // stays predictable.
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The alignment travels with the edit as a property, because UpdateExample has to apply it
    // again for each new text.
    edit->setProperty("pwAlignment", int(aligns[i]));
    edit->setVisible(false);
    grid->addWidget(edit, 0, 0);
    m_edits[i] = edit;
  }
  layout->insertWidget(1, frame);
  m_exampleFrame = frame->geometry();
  m_exampleInner = m_exampleFrame.adjusted(2, 2, -2, -2);
  // 6.
  MakeLogFont();
  // 7.
  COLORREF colour = 0;
  // Comes after MakeLogFont, which fills m_style, and after the edits exist, since they receive
  // the colour. If the lookup fails they keep the palette's own text colour.
  if (HeaderFooterDocColor(m_view, m_style.color, &colour)) SetExampleTextColor(colour);
  // 8.
  m_title = m_title.isEmpty() ? optkit::LoadText(kStrSampleTitle, QStringLiteral("Document.pw6")) + kCrLf : m_title + kCrLf;
  // The line break is added once here, so that UpdateExample can simply join the parts.
  m_path = m_path.isEmpty() ? optkit::LoadText(kStrSamplePath, QStringLiteral("c:\\Files\\Document.pw6")) + kCrLf
                            : m_path + kCrLf;
  // 9.
  UpdateExample(false);
  dialog->adjustSize();
  return TRUE;
}

void CHeaderFooterPropSheet::SetExampleTextColor(COLORREF color) {
  m_color = color;
  m_hasColor = true;
  ApplyExampleColor();
}

// Colours the hidden edits as well, so a change of position shows the right colour at once. It
// does nothing until a colour has been set.
void CHeaderFooterPropSheet::ApplyExampleColor() {
  if (!m_hasColor) return;
  for (const QPointer<QTextEdit>& edit : m_edits) {
    if (!edit) continue;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
    edit->setPalette(palette);
  }
}

// Composes the example and shows it. Pass true after a change of the text style, so that the font
// is rebuilt from the record first.
void CHeaderFooterPropSheet::UpdateExample(bool rebuildFont) {
  // 1.
  if (rebuildFont) MakeLogFont();
  const uint32_t flags = HFFlags(m_record);
  // 2.
  QString pageLine;
  // The first style bit found decides, and page 1 of 3 serves as the sample. Without a style bit
  // the line stays empty.
  if (!(flags & kHFFlagNoPageNumber)) {
    if (flags & kHFBarePageNumber)
      pageLine = QString::number(1) + kCrLf;
    else if (flags & kHFWordPageNumber)
      pageLine = Fill(kStrBareNumberPage, "%dページ\r\n", 1);
    else if (flags & kHFPgPageNumber)
      pageLine = Fill(kStrPgPage, "Pg. %d\r\n", 1);
    else if (flags & kHFCountPageNumber)
      pageLine = Fill(kStrCountPage, "%d/%dページ\r\n", 1, 3);
  }
  // 3.
  QString fileLine;
  if (!(flags & kHFFlagNoFile)) {
    if (flags & kHFFlagFileTitle)
      fileLine = m_title;
    else if (flags & kHFFlagFilePath)
      fileLine = m_path;
  }
  // 4. The example shows the present moment whatever the source.
  QString dateLine;
  if (!(flags & kHFFlagNoDateTime)) {
    const int dateCode = HFDateCode(m_record), timeCode = HFTimeCode(m_record);
    DateFormatRequest request{};
    request.flags = kDateRequestLocale | kDateRequestStyles;
    if (dateCode) request.flags |= kDateRequestDate;
    if (timeCode) request.flags |= kDateRequestTime;
    // The high byte of the format word carries both codes: 0x2300 gives 0x23, date code 3 and time
    // code 2.
    request.styles = HFFormatWord(m_record) >> 8;
    request.locale = pwlocale::GetUserDefaultLCID();
    const QDateTime now = QDateTime::currentDateTime();
    request.second = int16_t(now.time().second());
    request.minute = int16_t(now.time().minute());
    request.hour = int16_t(now.time().hour());
    request.day = int16_t(now.date().day());
    request.month = int16_t(now.date().month());
    request.year = int16_t(now.date().year());
    char16_t buffer[256] = {};
    // The limit of 255 leaves room for the terminating zero. With both codes 0 nothing is
    // formatted and the line stays empty.
    if ((dateCode || timeCode) && GetIntlDataMgr()) GetIntlDataMgr()->FormatDateTime(request, buffer, 255);
    dateLine = QString::fromUtf16(buffer);
  }
  // 5.
  QString text;
  if (flags & kHFFlagPageNumberLast) {
    text = fileLine;
    // The formatted date has no line break of its own. It needs one here because the page number
    // follows, while in the other order it comes last.
    if (!dateLine.isEmpty()) text += dateLine + kCrLf;
    text += pageLine;
  } else {
    text = pageLine + fileLine + dateLine;
  }
  m_exampleText = text;
  // 6.
  int shown = -1;
  // Only the horizontal place matters, so top and bottom positions look alike in the example.
  if (flags & (kHFTopLeft | kHFBottomLeft))
    shown = 0;
  else if (flags & (kHFTopCentre | kHFBottomCentre))
    shown = 1;
  else if (flags & (kHFTopRight | kHFBottomRight))
    shown = 2;
  // Without a position bit the edits stay as they are, though m_exampleText already holds the new
  // text.
  if (shown < 0) return;
  for (int i = 0; i < 3; ++i) {
    QTextEdit* edit = m_edits[i].data();
    if (!edit) continue;
    if (i != shown) {
      edit->setVisible(false);
      continue;
    }
    edit->setFont(m_exampleFont);
    edit->document()->setDocumentMargin(1);
    // Three lines of the example font fit.
    if (m_frame) m_frame->setFixedHeight(std::max(kExampleGrowth - 10, QFontMetrics(m_exampleFont).lineSpacing() * 3 + 12));
    QString shownText = text;
    shownText.replace(kCrLf, QStringLiteral("\n"));
    // A final newline would add an empty line below the text.
    if (shownText.endsWith(QLatin1Char('\n'))) shownText.chop(1);
    edit->setPlainText(shownText);
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::Alignment(edit->property("pwAlignment").toInt()));
    // Alignment belongs to the text blocks, so it is merged over the whole document after
    // setPlainText has replaced them.
    cursor.mergeBlockFormat(format);
    edit->setVisible(true);
  }
  ApplyExampleColor();
}

// The template id of the active page doubles as its help topic; the contents page stands in when
// there is none.
int CHeaderFooterPropSheet::HelpTopic() const {
  CPropertyPage* page = GetActivePage();
  return page && page->GetTemplateId() ? int(page->GetTemplateId()) : int(kHFContentsPageId);
}

BOOL CHeaderFooterPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Every command carries the example font's face and pitch back into the record.
  WriteFontBack();
  const int id = LOWORD(wParam);
  if (id == kIdHFShowCheck) {
    // The state is read from the check box itself, so lParam is not needed.
    m_show = m_check && m_check->isChecked() ? 1 : 0;
    return TRUE;
  }
  if (id == int(kIdHelp)) {
    OpenUserGuide(HelpTopic());
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}
