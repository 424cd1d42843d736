#pragma once
// What the tests of the started program share around the start: the process state they put back,
// the hooks that answer its message boxes and file dialogs, and the file another run saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QLatin1String>
#include <QString>

#include "chart/series_fill.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/preferences.h"
#include "platform/mfc/file_dialog.h"
#include "platform/uisink/uisink.h"
#include "tests/support/sample_document.h"
#include "text/fonts/font_map.h"
#include "toolbox/memory.h"

namespace pwtest {

// The process state a start changes that outlives the program: the fonts it loads (freed after,
// unless they were loaded before) and the series fill preference.
struct KeptProcessState {
  void Keep() {
    fontsWereLoaded = !ProcessFontMap().empty();
    seriesFill = GetSeriesFillPreference();
  }
  void Restore() const {
    if (!fontsWereLoaded) FreeFontMapHolders(ProcessFontMap());
    SetSeriesFillPreference(seriesFill);
  }
  bool fontsWereLoaded = false;
  int16_t seriesFill = 0;
};

// A message box hook that notes each box's text in texts and answers *answer when given and set,
// else as the box's default button does.
inline pwui::MessageBoxHook NoteMessageBoxes(std::vector<std::string>* texts,
                                             const std::optional<int>* answer = nullptr) {
  return [texts, answer](const pwui::MessageBoxRequest& r) {
    texts->push_back(r.text.toStdString());
    return answer && *answer ? **answer : pwui::DefaultMessageBoxAnswer(r.type);
  };
}

// A modal hook that notes each dialog's name in names and answers a file dialog with the name in
// *answer; any other dialog, and a file dialog when *answer is empty, is cancelled.
inline pwui::ModalHook AnswerFileDialogs(std::vector<std::string>* names, const std::optional<QString>* answer) {
  return [names, answer](const pwui::ModalRequest& r) -> std::optional<int> {
    names->push_back(r.name.toStdString());
    if (r.name != QLatin1String("CFileDialog") || !*answer) return IDCANCEL;
    static_cast<CFileDialog*>(r.dialog)->m_fileName = **answer;
    return IDOK;
  };
}

// The sample document (its page a rectangle) saved to path under preferences of its own, as
// another run made it; made, when given, sees the document before it is saved. The test's
// preferences come back after, with the series fill the new ones set, and no document is current.
inline void SaveSampleAsAnotherRun(const QString& path, const std::function<void(SampleDocument&)>& made = {},
                                   int16_t firstChartType = kSampleBarType) {
  Handle saved = SetPrefsHandle(nullptr);
  Preferences::InitPrefs(1);
  const int16_t savedSeriesFill = GetSeriesFillPreference();
  {
    SampleDocument sample;
    SampleOptions options;
    options.rectanglePage = true;
    options.firstChartType = firstChartType;
    EXPECT_TRUE(MakeSampleDocument(sample, options));
    if (made) made(sample);
    EXPECT_TRUE(SaveSampleDocument(sample, path));
  }
  SetSeriesFillPreference(savedSeriesFill);
  if (Handle current = SetPrefsHandle(saved); current && current != saved) pwml_DisposeHandle(current);
  SetCurrentDocRecord(nullptr);
}

}  // namespace pwtest
