/*
 * Registers the dialog templates of the format pages and holds what the pages share. The
 * CObjEditPage constructor does the registering, so a page's template is there before its window
 * is made.
 */
#include "ui/format/obj_edit_pages.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

#include "platform/mfc/dialog_template.h"

void RegisterObjEditTemplates() {
  // The static initialiser runs the lambda once per process, however many pages are built.
  static const bool registered = [] {
    const struct {
      UINT id;
      const char* caption;
    } pages[] = {{kArrowsPageId, "矢印"}, {kColorsPageId, "色"},       {kLinesPageId, "線"},    {kShadowsPageId, "影"},
                 {kFontsPageId, "テキスト"}, {kSpacingPageId, "間隔"}, {kDataPageId, "データ"}};
    for (const auto& page : pages) {
      DialogTemplate t;
      t.cx = 252;
      t.cy = 180;
      t.caption = QString::fromUtf8(page.caption);
      RegisterDialogTemplate(page.id, std::move(t));
    }
    // Must follow the loop: these register the same ids again, now with the controls the pages
    // bind to.
    RegisterLinesTemplate();
    RegisterColorsTemplate();
    RegisterFontsTemplate();
    RegisterShadowsTemplate();
    RegisterArrowsTemplate();
    RegisterSpacingTemplate();
    RegisterDataTemplate();
    return true;
  }();
  (void)registered;
}

CObjEditPage::CObjEditPage(UINT templateId) : CPropertyPage(templateId) { RegisterObjEditTemplates(); }

// Needs the page's window and its controls, so it is called from OnInitDialog.
void CObjEditPage::ShapeTemplateControls() {
  QWidget* page = GetSafeWidget();
  if (!page) return;
  for (QComboBox* combo : page->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly))
    combo->resize(combo->width(), combo->sizeHint().height());
  static const QRegularExpression mnemonic(QStringLiteral("&amp;(.)"));
  for (QLabel* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const QString text = label->text();
    // Labels already converted are skipped, so a second call does not escape their markup.
    if (!text.contains(QLatin1Char('&')) || label->textFormat() == Qt::RichText) continue;
    QString rich = text.toHtmlEscaped();
    rich.replace(mnemonic, QStringLiteral("<u>\\1</u>"));
    label->setTextFormat(Qt::RichText);
    label->setText(rich);
  }
}
