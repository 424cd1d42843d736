#pragma once
// The sample document as a run of the program makes it: under the preferences its start opens,
// whose default text style gives the charts' texts their font and size (a core without
// preferences makes texts of size 0, which draw nothing). The test's own preferences and current
// document are as they were afterwards.
#include <cstdint>
#include <vector>

#include <QString>

#include "chart/series_fill.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/preferences.h"
#include "tests/support/sample_document.h"
#include "toolbox/memory.h"

namespace pwtest {

// pageIds, when given, gets the ids of the document's pages in page order.
inline bool MakeProgramSampleFile(const QString& path, const SampleOptions& options = {},
                                  std::vector<int16_t>* pageIds = nullptr) {
  Handle kept = SetPrefsHandle(nullptr);
  const int16_t keptSeriesFill = GetSeriesFillPreference();
  Preferences::InitPrefs(1);
  bool made = false;
  {
    SampleDocument sample;
    made = MakeSampleDocument(sample, options) && SaveSampleDocument(sample, path);
    if (made && pageIds)
      for (int16_t i = 0; i < sample.pageCount(); ++i) pageIds->push_back(sample.pageId(i));
  }
  SetSeriesFillPreference(keptSeriesFill);
  if (Handle current = SetPrefsHandle(kept); current && current != kept) pwml_DisposeHandle(current);
  SetCurrentDocRecord(nullptr);
  return made;
}

}  // namespace pwtest
