#pragma once
// The chunked stream's byte transport over a class-library archive on a file. The archive is
// flushed before every position query and seek, so that the file stands at the archive's
// logical position (a loading archive gives back what it read ahead).
#include <cstdint>

#include "document/stream_base.h"

namespace pwstream {

class PWWinStream : public PWStreamBase {
 public:
  PWWinStream();

  int32_t GetLength() override;
  int32_t GetPosition() override;
  int32_t SetPosition(int32_t position) override;
  // Write errors travel as the class library's exceptions.
  int32_t WriteBytes(const void* bytes, int32_t count) override;
  int32_t ReadBytes(void* bytes, int32_t count) override;

  void SetArchive(CArchive* archive) { archive_ = archive; }
};

}  // namespace pwstream
