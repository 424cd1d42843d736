/*
 * Plays wave bytes held in memory through QSoundEffect, keeping each loaded sound in a
 * function-static table keyed by the SHA-1 of its bytes. A play checks the application and the
 * default output, drops dead entries, and only then looks up or loads the sound. The table can
 * outlive the application object that owns the files and effects, so it holds guarded pointers,
 * which turn null when their objects are deleted.
 */
#include "platform/uisink/wave_output.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

namespace pwui {
namespace {

// The sound effect takes its sound from a URL, so each wave is written once to a temporary file;
// both belong to the application object and go with it.
struct LoadedSound {
  QPointer<QTemporaryFile> file;
  QPointer<QSoundEffect> effect;
};

QHash<QByteArray, LoadedSound>& Sounds() {
  static QHash<QByteArray, LoadedSound> sounds;
  return sounds;
}

// Runs before an entry's effect is dereferenced, since a null one would crash there. Since erase
// returns the following entry, the loop steps forward only when it keeps one.
void DropSoundsOfAGoneApplication() {
  auto& sounds = Sounds();
  for (auto it = sounds.begin(); it != sounds.end();) {
    if (!it->effect || !it->file) it = sounds.erase(it);
    else ++it;
  }
}

}  // namespace

bool HasSoundOutput() {
  if (!QCoreApplication::instance()) return false;
  return !QMediaDevices::defaultAudioOutput().isNull();
}

bool PlayOnDefaultOutput(const QByteArray& wave, bool onlyWhenIdle) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || wave.isEmpty()) return false;
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) return false;
  DropSoundsOfAGoneApplication();
  auto& sounds = Sounds();
  if (onlyWhenIdle)
    for (const LoadedSound& s : sounds)
      if (s.effect->isPlaying()) return false;
  const QByteArray key = QCryptographicHash::hash(wave, QCryptographicHash::Sha1);
  auto it = sounds.find(key);
  if (it == sounds.end()) {
    auto* file = new QTemporaryFile(app);
    file->setFileTemplate(QDir::tempPath() + QStringLiteral("/pw7-sound-XXXXXX.wav"));
    // A short write counts as failure, and nothing enters the table, so the next call tries again.
    if (!file->open() || file->write(wave) != wave.size() || !file->flush()) {
      delete file;
      return false;
    }
    // Closing leaves the file on disk under its name; QTemporaryFile removes it when destroyed.
    file->close();
    auto* effect = new QSoundEffect(output, app);
    effect->setSource(QUrl::fromLocalFile(file->fileName()));
    it = sounds.insert(key, LoadedSound{file, effect});
  }
  QSoundEffect* effect = it->effect;
  // The default output may have changed since the sound was loaded.
  if (effect->audioDevice() != output) effect->setAudioDevice(output);
  // A sound still loading plays when loaded.
  effect->play();
  // A sound still loading counts as started, so true does not prove that it is audible.
  return effect->status() != QSoundEffect::Error;
}

int LoadedSoundCount() {
  DropSoundsOfAGoneApplication();
  return int(Sounds().size());
}

}  // namespace pwui
