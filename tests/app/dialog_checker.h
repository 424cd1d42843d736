#pragma once
// What the sweeps of the dialogs read from a dialog's widgets while it is shown: its texts are
// Japanese or values, its controls lie inside it (and inside their page) without covering each
// other or crossing a group's edge, and every push button of its template is there. Faults are
// gathered in a Sweep, one line each.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabBar>
#include <QTextDocumentFragment>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/paste_format_dialog.h"
#include "platform/win32/dialogs.h"

namespace pwtest {

// Latin words a Japanese dialog shows as they stand: units, file types, colour models, font and
// product names.
inline const std::set<QString>& AllowedLatin() {
  static const std::set<QString> words = [] {
    std::set<QString> w;
    for (const char* s :
         {"OK", "pt", "mm", "cm", "in", "px", "dpi", "ppi", "KB", "MB", "KiB", "MiB", "x", "X", "Y", "Z", "R", "G", "B",
          "RGB", "CMYK", "HSB", "HSV", "HLS", "Lab", "ICC", "PDF", "EPS", "PS", "PostScript", "TIFF", "TIF", "JPEG",
          "JPG", "PNG", "GIF", "BMP", "WMF", "EMF", "PICT", "SVG", "XLS", "XLSX", "CSV", "TXT", "ASCII", "Unicode",
          "UTF", "pw", "lb", "wsl", "wsy", "wlo", "Plotwell", "Arial", "Times", "New", "Roman", "Courier", "Symbol",
          "Meiryo", "UI", "MS", "Gothic", "Mincho", "Segoe", "Wingdings", "Noto", "Sans", "CJK", "JP", "IPA",
          "IPAPGothic", "D", "C", "A", "H", "V", "N", "E", "F", "T", "S", "P", "L", "M", "W", "U", "I", "O", "K",
          "Q", "J", "e", "E", "URL", "http", "https", "www", "Java", "Excel", "Lotus", "DIF", "SYLK", "TeX", "r",
          "IME", "RTF", "HTML", "Web", "ID", "No", "Ctrl", "Shift", "Alt", "Tab", "Enter", "Esc", "Del", "System",
          "eps", "pdf", "emf", "wmf", "lb", "csv", "txt", "asc", "dat", "xls", "xlsx", "png", "jpg", "jpeg", "tif",
          "tiff", "gif", "bmp", "svg", "prn", "wpl", "wcf",
          // The names the installed colour profiles give themselves.
          "sRGB", "IEC", "Generic", "Profile",
          // The symbol face the program ships.
          "VexaSymbol"})
      w.insert(QString::fromLatin1(s));
    return w;
  }();
  return words;
}

// The text as it shows: mnemonics "(&X)" and "&" gone, "&&" one "&".
inline QString Shown(QString text) {
  text.replace(QRegularExpression(QStringLiteral("\\(&.\\)")), QString());
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(u'\x01', u'&');
  return text;
}

// The Latin words of a text not in the table; a file's path is a value.
inline QStringList StrayLatin(const QString& text) {
  QStringList out;
  if (text.startsWith(u'/')) return out;
  // A word before "(" names a function of the formula language, which is a value.
  static const QRegularExpression word(QStringLiteral("[A-Za-z]+(?!\\(|[A-Za-z])"));
  for (auto it = word.globalMatch(Shown(text)); it.hasNext();) {
    const QString w = it.next().captured();
    if (!AllowedLatin().count(w)) out << w;
  }
  return out;
}

inline bool IsControl(QWidget* w) {
  return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QSlider*>(w) ||
         qobject_cast<UpDownWidget*>(w);
}

// What one dialog showed that it should not.
struct Sweep {
  std::vector<std::string> dialogs;  // every dialog met, by class and template
  std::vector<std::string> faults;
};

class DialogChecker {
 public:
  // cutIsFault: a cut caption of a check box or radio button fails rather than being told.
  DialogChecker(Sweep& sweep, QString name, bool cutIsFault = false)
      : sweep_(sweep), name_(std::move(name)), cutIsFault_(cutIsFault) {}

  void Fault(const QString& what) { sweep_.faults.push_back((name_ + QStringLiteral(": ") + what).toStdString()); }
  void Note(const QString& what) { std::printf("note: %s: %s\n", qPrintable(name_), qPrintable(what)); }

  void Text(const QString& where, const QString& text) {
    if (const QStringList stray = StrayLatin(text); !stray.isEmpty())
      Fault(QStringLiteral("English in %1 \"%2\" (%3)").arg(where, text, stray.join(u',')));
  }

  // The texts and the places of the controls below parent, each group of siblings checked for
  // overlaps; root is the dialog's client area.
  void Walk(QWidget* root, QWidget* parent) {
    std::vector<QWidget*> placed;
    std::vector<QGroupBox*> groups;
    for (QObject* child : parent->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || w->isWindow() || !w->isVisibleTo(root)) continue;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        const QString text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
                                 ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                 : label->text();
        Text(QStringLiteral("label"), text);
        const bool single = text.contains(u'&') && !text.contains(QStringLiteral("&&"));
        if (single && !label->buddy() && label->textFormat() != Qt::RichText)
          Fault(QStringLiteral("\"&\" shown as a character in \"%1\"").arg(text));
      } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        Text(QStringLiteral("group"), box->title());
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        Text(QStringLiteral("button"), button->text());
      } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable()) {
        Text(QStringLiteral("list"), combo->currentText());
      } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) Text(QStringLiteral("tab"), tabs->tabText(i));
      }
      const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
      if (IsControl(w) || qobject_cast<QGroupBox*>(w)) {
        if (!root->rect().contains(r)) Outside(w, r, root, QStringLiteral("dialog"));
      }
      if (IsControl(w) && !qobject_cast<QGroupBox*>(w)) placed.push_back(w);
      // A check box's or radio button's text that does not fit is cut: told, not failed unless
      // asked, as a template's width can be too narrow for the CJK face without any control out
      // of place.
      if (auto* button = qobject_cast<QAbstractButton*>(w);
          button && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) && !button->text().isEmpty() &&
          !button->text().contains(u'\n') && button->sizeHint().width() > button->width() + 2) {
        const QString cut = QStringLiteral("%1 cut: needs %2 of %3 pixels")
                                .arg(Describe(w))
                                .arg(button->sizeHint().width())
                                .arg(button->width());
        if (cutIsFault_) Fault(cut);
        else Note(cut);
      }
      if (auto* box = qobject_cast<QGroupBox*>(w)) groups.push_back(box);
      if (!IsControl(w)) Walk(root, w);
    }
    // A control that starts inside a group box ends inside it.
    for (QGroupBox* box : groups)
      for (QWidget* w : placed) {
        const QRect both = box->geometry() & w->geometry();
        if (box->geometry().contains(w->geometry().topLeft()) && !box->geometry().contains(w->geometry()) &&
            both.height() > 2 && (w->geometry().bottom() - box->geometry().bottom() > 2 || w->geometry().right() - box->geometry().right() > 2))
          Fault(QStringLiteral("%1 crosses the edge of group %2").arg(Describe(w), Describe(box)));
      }
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const QRect both = placed[i]->geometry() & placed[j]->geometry();
        if (both.width() > 2 && both.height() > 2)
          Fault(QStringLiteral("%1 overlaps %2 by %3x%4").arg(Describe(placed[i]), Describe(placed[j])).arg(both.width()).arg(both.height()));
      }
  }

  // Every shown control below root inside root's rectangle.
  void Inside(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(root) || !(IsControl(w) || qobject_cast<QGroupBox*>(w))) continue;
      if (w->parentWidget() != root && IsControl(w->parentWidget())) continue;
      const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
      if (!root->rect().contains(r)) Outside(w, r, root, QStringLiteral("page"));
    }
  }

  // The fault of a control at r (in root's terms) that leaves root.
  void Outside(QWidget* w, const QRect& r, QWidget* root, const QString& what) {
    Fault(QStringLiteral("%1 at %2,%3 %4x%5 outside the %6 %7x%8")
              .arg(Describe(w))
              .arg(r.x())
              .arg(r.y())
              .arg(r.width())
              .arg(r.height())
              .arg(what)
              .arg(root->width())
              .arg(root->height()));
  }

  static QString Describe(QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text.left(20));
  }

  // Every push button of the dialog's template shown inside it.
  void Buttons(CDialog* dialog, QWidget* root) {
    const DialogTemplate* t = dialog->GetTemplate();
    if (!t) return;
    for (const DialogItem& item : t->items) {
      if (item.itemClass != DialogItemClass::Button) continue;
      const DWORD type = item.style & BS_TYPEMASK;
      if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) continue;
      // The about box's OK is hidden by its template: a click anywhere closes it.
      if (t == FindDialogTemplate(12) && item.id == IDOK) continue;
      // The paste format dialog shows its help button only when its caller asks for it.
      if (auto* paste = dynamic_cast<CPasteFormatDialog*>(dialog);
          paste && item.id == kPasteFormatHelp && !(paste->m_dwFlags & PSF_SHOWHELP))
        continue;
      QWidget* w = dialog->GetDlgItem(item.id);
      if (!w || !w->isVisibleTo(root)) Fault(QStringLiteral("button %1 \"%2\" missing").arg(item.id).arg(item.text));
    }
  }

 private:
  Sweep& sweep_;
  QString name_;
  bool cutIsFault_ = false;
};

}  // namespace pwtest
