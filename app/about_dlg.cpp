/*
 * Shows a modal box whose whole face is one picture with a line of white text painted on it. The
 * constructor registers the dialog template, BuildWindow hides the template's controls and lays a
 * child widget over them, and OnInitDialog loads the picture and stores the text in the hidden
 * static control. The child widget hands its paint and its left click to the dialog, and OnPaint
 * reads the text and its place back from that hidden control.
 */
#include "app/about_dlg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

#ifndef PW_PRODUCT_VERSION
#define PW_PRODUCT_VERSION ""
#endif

namespace {

constexpr int kStrLanguageTag = 11;
constexpr int kMostReleaseCharacters = 256;

// The tag is read from the string table on each call, so the loaded resources decide; a missing
// string counts as not Japanese.
bool JapaneseBuild() {
  return pwresources::LoadStringResource(kStrLanguageTag).value_or(QString()) == QLatin1String("jpn");
}

void RegisterTemplate() {
  // A second box in the same run finds the template registered and leaves it as it is.
  if (FindDialogTemplate(kAboutTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 442;
  t.cy = 255;
  t.caption = QStringLiteral("Plotwell 7のバージョン情報");
  t.items = {
      {C::Static, kAboutReleaseText, QStringLiteral("Release"), 182, 87, 244, 12, SS_RIGHT},
      {C::Button, IDOK, QStringLiteral("OK"), 385, 234, 50, 14, BS_DEFPUSHBUTTON | WS_DISABLED},
  };
  RegisterDialogTemplate(kAboutTemplate, std::move(t));
}

// The box's face: its paint and its click are the dialog's.
class AboutFace : public QWidget {
 public:
  AboutFace(CAboutDlg* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {}

 protected:
  void paintEvent(QPaintEvent*) override { dialog_->OnPaint(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      dialog_->OnLButtonUp(0, POINT{int(e->position().x()), int(e->position().y())});
  }

 private:
  CAboutDlg* dialog_;
};

}  // namespace

CAboutDlg::CAboutDlg() : CDialog(kAboutTemplate, nullptr) {
  RegisterTemplate();
  if (QWidget* main = pwmessages::WindowWidget(pwmessages::MainFrameWindow())) SetParentWidget(main->window());
}

void CAboutDlg::BuildWindow() {
  CDialog::BuildWindow();
  // The template's controls only place the release line; none of them shows.
  for (const int id : {kAboutReleaseText, int(IDOK)})
    if (QWidget* item = GetDlgItem(id)) item->hide();
  if (QWidget* dialog = GetSafeWidget()) {
    auto* face = new AboutFace(this, dialog);
    // OnInitDialog and OnPaint find the face again by this name; the dialog's widget owns it as
    // its Qt parent.
    face->setObjectName(QStringLiteral("aboutFace"));
    face->setGeometry(dialog->rect());
    face->show();
  }
}

QString CAboutDlg::GetProductVersionText() { return QStringLiteral(PW_PRODUCT_VERSION); }

QString CAboutDlg::GetBuildDateText(const QString& programFile) {
  const QString file = programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile;
  const QDate d = QFileInfo(file).lastModified().toLocalTime().date();
  // Day and month take two digits in either order: 2009/03/05, 03/05/2009.
  const QString date = JapaneseBuild() ? QString::asprintf("%d/%02d/%02d", d.year(), d.month(), d.day())
                                       : QString::asprintf("%02d/%02d/%d", d.month(), d.day(), d.year());
  return QStringLiteral("Build date ") + date;
}

QString CAboutDlg::MakeReleaseLine(const QString& version, const QString& buildDate) {
  const QString shown = JapaneseBuild() ? version + QStringLiteral(" J") : version;
  // Both markers are filled in one pass, so a percent sign inside the version is not taken for a
  // marker. Version "1.2" and "Build date 03/05/2009" give "Release 1.2, Build date 03/05/2009".
  return QStringLiteral("Release %1, %2").arg(shown, buildDate);
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::optional<QByteArray> bytes = pwresources::LoadResourceBytes(QStringLiteral("IMAGE"), kAboutPicture);
  // Without a picture that decodes, the size and the release text are left alone, and OnPaint
  // finds a null image and skips it.
  if (!bytes || !m_picture.loadFromData(*bytes)) {
    m_picture = QImage();
    return FALSE;
  }
  // The box is its picture, whatever the dialog font makes of the template's units.
  if (QWidget* dialog = GetSafeWidget()) {
    dialog->setFixedSize(m_picture.size());
    // BuildWindow sized the face to the template's rectangle, so it has to follow the new size or
    // part of the picture would stay uncovered.
    if (QWidget* face = dialog->findChild<QWidget*>(QStringLiteral("aboutFace"))) face->setGeometry(dialog->rect());
  }
  SetDlgItemText(kAboutReleaseText, MakeReleaseLine(GetProductVersionText(), GetBuildDateText()));
  return TRUE;
}

void CAboutDlg::OnPaint() {
  QWidget* dialog = GetSafeWidget();
  QWidget* face = dialog ? dialog->findChild<QWidget*>(QStringLiteral("aboutFace")) : nullptr;
  if (!face) return;
  // Qt allows a painter on a widget only during that widget's paint event, so OnPaint must be
  // reached through the face's paintEvent.
  QPainter p(face);
  if (!m_picture.isNull()) p.drawImage(QPoint(0, 0), m_picture);
  QWidget* release = GetDlgItem(kAboutReleaseText);
  if (!release) return;
  const QRect r = release->geometry();
  const QString text = GetDlgItemText(kAboutReleaseText).left(kMostReleaseCharacters - 1);
  p.setFont(dialog->font());
  p.setPen(QColor(255, 255, 255));
  p.setClipRect(r);
  // Right-aligned at the right end of the rectangle's top edge: the text hangs below that edge.
  p.drawText(QRect(r.left(), r.top(), r.width(), p.fontMetrics().height()), Qt::AlignRight | Qt::AlignTop, text);
}

// Posted rather than sent, so the box closes after the face's mouse handler has returned.
void CAboutDlg::OnLButtonUp(UINT, POINT) { pwmessages::PostMessage(m_hWnd, WM_CLOSE, 0, 0); }

void RunAboutBox() {
  CAboutDlg dialog;
  dialog.DoModal();
}
