#pragma once
// One running instance per user: the first instance listens on a local socket named "PW7-" and
// the user id; a later start with arguments hands its command line over and ends. Each line
// received is kept for the run and posted to the main frame as PWM_OPENFILE with its characters.
#include <deque>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "platform/win32/types.h"

class QLocalServer;

class SingleInstance : public QObject {
 public:
  SingleInstance();
  ~SingleInstance() override;

  // "PW7-" followed by the user id.
  static QString DefaultName();

  // Hands commandLine (UTF-8 bytes behind a 32-bit little-endian length) to the instance that
  // listens on name and waits up to timeoutMs for its acknowledgement. False when there is none
  // or it does not answer in time: a server left by an instance that ended is then removed.
  static bool Forward(const QString& name, const QString& commandLine, int timeoutMs);
  // Whether an instance answers on name now.
  static bool IsServed(const QString& name);

  // Becomes the first instance: listens on name, after removing a stale server. False when
  // another instance answers there or listening fails.
  bool Listen(const QString& name);
  bool IsListening() const;

  // The window the received lines are posted to; lines that came earlier wait for it.
  void SetTarget(HWND window);
  // Every line received, in order; each stays in place for the run.
  const std::deque<QString>& Received() const { return received_; }

 private:
  void Accept();
  void Deliver(const QString& line);

  std::unique_ptr<QLocalServer> server_;
  std::deque<QString> received_;
  size_t posted_ = 0;
  HWND target_ = 0;
};
