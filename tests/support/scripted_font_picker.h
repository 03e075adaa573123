#pragma once

// The font dialog for tests.

#include <deque>
#include <optional>
#include <vector>

#include "edit/text_dialogs.h"

namespace zelmor {

// Answers from a queue (none: cancel) and records what was offered.
class ScriptedFontPicker : public FontPicker {
  public:
    std::deque<std::optional<FontChoice>> answers;
    std::vector<FontChoice> offered;
    void ShowFont(FontChoice& choice) override {
        offered.push_back(choice);
        if (answers.empty()) return;
        std::optional<FontChoice> a = answers.front();
        answers.pop_front();
        if (a) choice = *a;
    }
};

}  // namespace zelmor
