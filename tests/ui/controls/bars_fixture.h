#pragma once
// A shown MDI frame with its dock sides, the application as its owner, and resources of the
// test's own: the stand-in bars are made on it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QMainWindow>
#include <QString>

#include "app/pw_app.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/resources/resources.h"

namespace pwtest {

class BarsFixture : public ::testing::Test {
 protected:
  // A window that answers every message with the default, as a view without canvases.
  static HWND MakePlainView() {
    pwmessages::WindowSpec spec;
    spec.proc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    return pwmessages::CreateNativeWindow(spec);
  }
  void SetUp() override {
    pwresources::SetResourceHook([this](const QString& type, int32_t number) -> std::optional<QByteArray> {
      auto it = resources_.find({type, number});
      if (it == resources_.end()) return std::nullopt;
      return it->second;
    });
    ASSERT_TRUE(frame_.CreateFrameWindow(QStringLiteral("Bars")));
    app_ = std::make_unique<CPWApp>();
    app_->m_pMainWnd = &frame_;
    frame_.EnableDocking(CBRS_ALIGN_ANY);
    frame_.GetMainWindow()->resize(800, 600);
    frame_.GetMainWindow()->show();
  }
  void TearDown() override {
    app_->m_pMainWnd = nullptr;
    app_.reset();
    pwmessages::DiscardMessages(0, 0, 0);
    frame_.DestroyWindow();
    pwresources::SetResourceHook(nullptr);
  }

  void SetResource(const char* type, int32_t number, const QByteArray& bytes) {
    resources_[{QString::fromLatin1(type), number}] = bytes;
  }
  // The messages of that code posted to the frame, taken from the queue.
  std::vector<MSG> TakePosted(UINT message) {
    std::vector<MSG> taken;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, frame_.m_hWnd, message, message, PM_REMOVE)) taken.push_back(msg);
    return taken;
  }

  std::map<std::pair<QString, int32_t>, QByteArray> resources_;
  CMDIFrameWnd frame_;
  std::unique_ptr<CPWApp> app_;
};

}  // namespace pwtest
