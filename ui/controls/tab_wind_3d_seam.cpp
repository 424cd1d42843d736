/*
 * Adds pages with their tips and passes tab changes on to an owner window.
 */
#include "ui/controls/tab_wind_3d_seam.h"

#include "platform/messages/window.h"

PWTabWind3D::PWTabWind3D(QWidget* parent) : QTabWidget(parent) {
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    // Index -1, with no page left, is not passed on to the owner.
    if (owner_ && index >= 0) pwmessages::SendMessage(owner_, kTabWndSelChanged, WPARAM(index), 0);
  });
}

int PWTabWind3D::AddTab(QWidget* page, const QString& caption, const QString& tip, const QIcon& image) {
  const int index = image.isNull() ? addTab(page, caption) : addTab(page, image, caption);
  setTabToolTip(index, tip);
  return index;
}
