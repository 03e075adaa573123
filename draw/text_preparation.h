#pragma once

// Texts made on several threads for printing on one: the syllables of a piece being
// opened are many, each drawn once by the painter before it can be stamped, and the
// painter's work is shared out over the program's own text-making threads.

#include <QColor>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

#include "draw/canvas.h"

namespace zelmor {

// Texts made ready on several threads for printing on this one, in `font` and pen
// `fore`, so that their first printing here copies pixels instead of drawing them; none
// while the drawing's speed measures are off (draw/speed_measures.h).
// What the other threads have made is kept by keepMade() and, all of it, when the
// preparation goes; texts this thread already holds are left as they are. It must go
// on the thread that made it.
class TextPreparation {
  public:
    TextPreparation(const CanvasFont& font, const QColor& fore, const std::vector<QString>& texts);
    ~TextPreparation();
    TextPreparation(const TextPreparation&) = delete;
    TextPreparation& operator=(const TextPreparation&) = delete;
    void keepMade();  // without waiting

  private:
    struct Job;
    void keep(bool wait);
    std::shared_ptr<Job> job_;
};

// How many threads make texts for a preparation, and how many of them run now.
int textMakingThreads();
int runningTextMakingThreads();
// How long a text-making thread waits for work before it ends, taking its fonts and
// texts with it (half a minute); returns the limit before.
std::chrono::milliseconds setTextMakingIdleLimit(std::chrono::milliseconds limit);

// Ends every text-making thread once the texts given to it are made; their fonts and
// texts go with them.
void endTextMaking();

// Starts every text-making thread now and has each make a sample text in each of these
// fonts, so that its font engines, glyphs and memory are ready for the first
// preparation (none while the drawing's speed measures are off). Returns at once;
// waitForTextMakingReady waits until every thread is ready.
void readyTextMaking(const std::vector<CanvasFont>& fonts);
void waitForTextMakingReady();

}  // namespace zelmor
