/*
 * Lets a later start of the program pass its command line to the running one over a local socket.
 * Forward sends a four-byte little-endian length and the UTF-8 text, and counts only the
 * acknowledge byte as success. On the serving side Listen routes connections to Accept, which
 * reassembles the line, acknowledges it and gives it to Deliver. Lines wait in received_ until
 * SetTarget has a window to post them to.
 */
#include "app/single_instance.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include "core/pwmessages.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"

namespace {

constexpr char kAcknowledge = 'A';
// A line longer than this is not a command line: the connection is dropped.
constexpr uint32_t kMaxLineBytes = 1u << 20;

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::DefaultName() { return QStringLiteral("PW7-%1").arg(uint(getuid())); }

bool SingleInstance::Forward(const QString& name, const QString& commandLine, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) {
    // With ServerNotFoundError there is no name to remove; after any other error it is cleared.
    if (socket.error() != QLocalSocket::ServerNotFoundError) QLocalServer::removeServer(name);
    return false;
  }
  const QByteArray bytes = commandLine.toUtf8();
  uint8_t length[4];
  pwbytes::PutU32LE(length, uint32_t(bytes.size()));
  socket.write(reinterpret_cast<const char*>(length), 4);
  socket.write(bytes);
  QElapsedTimer clock;
  clock.start();
  while (socket.bytesToWrite() > 0 && clock.elapsed() < timeoutMs)
    socket.waitForBytesWritten(int(timeoutMs - clock.elapsed()));
  // Writing and waiting for the answer share one clock, so timeoutMs bounds both together. The
  // floor of 1 matters because a wait of -1 would never time out.
  while (socket.bytesAvailable() < 1 && clock.elapsed() < timeoutMs &&
         socket.state() == QLocalSocket::ConnectedState)
    socket.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - clock.elapsed())));
  char answer = 0;
  const bool acknowledged = socket.read(&answer, 1) == 1 && answer == kAcknowledge;
  socket.abort();
  if (!acknowledged) QLocalServer::removeServer(name);
  return acknowledged;
}

bool SingleInstance::IsServed(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name);
  // This probe sends no bytes, so the server's Accept never gets a length and delivers nothing.
  const bool served = socket.waitForConnected(200);
  socket.abort();
  return served;
}

bool SingleInstance::Listen(const QString& name) {
  if (IsListening()) return true;
  if (IsServed(name)) return false;
  // Nobody answers: a socket file left behind is stale.
  QLocalServer::removeServer(name);
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name)) return false;
  QObject::connect(server.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
  server_ = std::move(server);
  return true;
}

bool SingleInstance::IsListening() const { return server_ && server_->isListening(); }

void SingleInstance::SetTarget(HWND window) {
  target_ = window;
  // posted_ counts the lines already posted, so each goes out once, in order of arrival; a null
  // target leaves them waiting.
  while (target_ && posted_ < received_.size()) {
    const QString& line = received_[posted_++];
    // The message carries a pointer into the stored string, so the entry must stay unmodified in
    // received_ until the window has handled it.
    pwmessages::PostMessage(target_, PWM_OPENFILE, WPARAM(line.utf16()), 0);
  }
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      if (buffer->size() < 4) return;
      const uint32_t length = pwbytes::GetU32LE(buffer->constData());
      if (length > kMaxLineBytes) {
        socket->abort();
        return;
      }
      // A line may arrive in pieces: with a length of 10 and 9 bytes buffered, 5 < 10 waits for
      // the next readyRead. The size check above keeps the subtraction from wrapping.
      if (uint32_t(buffer->size()) - 4 < length) return;
      const QString line = QString::fromUtf8(buffer->constData() + 4, qsizetype(length));
      buffer->clear();
      socket->write(&kAcknowledge, 1);
      socket->flush();
      Deliver(line);
    });
  }
}

void SingleInstance::Deliver(const QString& line) {
  received_.push_back(line);
  SetTarget(target_);
}
