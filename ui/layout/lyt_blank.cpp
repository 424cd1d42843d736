/*
 * Shows a fixed resource text in a layout pane that has no data behind it. The view has its font
 * made in the constructor and loads its text on the initial update; a nested widget passes its
 * paint events and current size on to the view's OnDraw. The document deletes its views itself
 * when it closes.
 */
#include "ui/layout/lyt_blank.h"

#include <QPainter>
#include <QWidget>

#include "core/intl_data_mgr.h"
#include "platform/fonts/fonts.h"
#include "platform/resources/string_table.h"
#include "ui/layout/layout_window.h"

IMPLEMENT_DYNAMIC(CLytBlankDoc, CDocument)
IMPLEMENT_DYNAMIC(CLytBlankView, CLayoutPaneView)

BOOL CLytBlankDoc::OnNewDocument() { return CDocument::OnNewDocument() ? TRUE : FALSE; }

void CLytBlankDoc::OnCloseDocument() {
  const BOOL autoDelete = m_bAutoDelete;
  // Turned off while the views go, because the class library deletes an auto-delete document once
  // its last view leaves, and the loop still needs this object.
  m_bAutoDelete = FALSE;
  while (GetViewCount() > 0) delete GetView(0);
  DeleteContents();
  if (autoDelete) delete this;
}

CLytBlankView* CLytBlankDoc::FindBlankView() const {
  for (int i = 0; i < GetViewCount(); ++i) {
    if (CView* v = GetView(i); v && v->IsKindOf(RUNTIME_CLASS(CLytBlankView))) return static_cast<CLytBlankView*>(v);
  }
  return nullptr;
}

class CLytBlankView::Surface : public QWidget {
 public:
  Surface(CLytBlankView* view, QWidget* parent) : QWidget(parent), view_(view) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    view_->OnDraw(&p, width(), height());
  }

 private:
  // Not owned: the view has to outlive the painting of this widget.
  CLytBlankView* view_;
};

CLytBlankView::CLytBlankView() {
  if (InternationalDataMgr* intl = GetIntlDataMgr()) intl->CreateUIFont(&m_font, kLytBlankFontKind);
}

CLytBlankView::~CLytBlankView() {
  if (m_font) pwfonts::DeleteFont(HFONT(m_font));
}

std::unique_ptr<QWidget> CLytBlankView::MakeWidget(QWidget* parent) { return std::make_unique<Surface>(this, parent); }

void CLytBlankView::OnInitialUpdate() {
  m_strText = pwresources::LoadStringResource(kLytBlankTextString).value_or(QString());
  if (QWidget* w = Widget()) w->update();
}

void CLytBlankView::OnActivateView(BOOL activate) {
  if (!activate) return;
  if (CLayoutWindow* window = GetParentFrame() ? GetParentFrame() : GetLayoutWindow()) window->SetBarMode(0);
}

void CLytBlankView::OnDraw(QPainter* painter, int width, int height) {
  painter->save();
  if (const QFont* f = m_font ? pwfonts::QFontOf(HFONT(m_font)) : nullptr) painter->setFont(*f);
  painter->setPen(QColor(128, 0, 0));
  // At 200 by 100 the box is x 2, y 25, 196 wide and 73 high, so it ends 2 above the bottom edge.
  const QRect r(2, height / 4, width - 4, height - height / 4 - 2);
  painter->drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_strText);
  painter->restore();
}
