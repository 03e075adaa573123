#include "draw/text_preparation.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include "draw/speed_measures.h"
#include "draw/text_cache.h"

namespace zelmor {
namespace {

// The program's own threads for making texts. Qt's shared pool scales pictures too, and
// a preparation must neither wait for that work nor hold it up. A thread idle for half
// a minute ends, and its fonts and texts go with it; the others end just before the
// application does, since a font must not outlive the font database.
class TextMakers {
  public:
    static TextMakers& instance() {
        // Never destroyed: a program that ends without leaving its event loop (the display
        // gone) ends with these threads still waiting, as it may.
        static auto* pool = new TextMakers();
        return *pool;
    }

    int size() const { return size_; }

    int running() {
        std::lock_guard lock(m_);
        return runningLocked();
    }

    void run(std::function<void()> task) {
        std::lock_guard lock(m_);
        tasks_.push_back(std::move(task));
        if (idle_ >= static_cast<int>(tasks_.size())) {
            wake_.notify_one();
            return;
        }
        if (runningLocked() < size_) startThread({});
    }

    // Starts every thread that is not running, each with `first` as its first task;
    // returns how many it started.
    int startAll(const std::function<void()>& first) {
        std::lock_guard lock(m_);
        int started = 0;
        for (; runningLocked() < size_; ++started) startThread(first);
        return started;
    }

    std::chrono::milliseconds setIdleLimit(std::chrono::milliseconds limit) {
        std::lock_guard lock(m_);
        wake_.notify_all();  // the idle ones wait again with the new limit
        return std::exchange(idleLimit_, limit);
    }

    // Lets every thread end, once the tasks given are done.
    void stop() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_);
            stopping_ = true;
            wake_.notify_all();
            threads.swap(threads_);
            ended_.clear();
        }
        for (std::thread& t : threads) t.join();
        std::lock_guard lock(m_);
        stopping_ = false;
        stopsWithTheApplication_ = false;
    }

  private:
    TextMakers() : size_(std::max(1, QThread::idealThreadCount())) {}

    int runningLocked() const { return static_cast<int>(threads_.size() - ended_.size()); }

    // With the lock held.
    void startThread(std::function<void()> first) {
        reapEnded();
        if (!stopsWithTheApplication_ && QCoreApplication::instance()) {
            qAddPostRoutine([] { instance().stop(); });
            stopsWithTheApplication_ = true;
        }
        threads_.emplace_back([this, first = std::move(first)] {
            if (first) first();
            work();
        });
    }

    // With the lock held: threads that ended by themselves are joined (they are past
    // their last use of the lock, or about to be).
    void reapEnded() {
        for (const std::thread::id id : ended_) {
            const auto it = std::find_if(threads_.begin(), threads_.end(),
                                         [id](const std::thread& t) { return t.get_id() == id; });
            if (it == threads_.end()) continue;
            it->join();
            threads_.erase(it);
        }
        ended_.clear();
    }

    void work() {
        std::unique_lock lock(m_);
        for (;;) {
            if (!tasks_.empty()) {
                std::function<void()> task = std::move(tasks_.front());
                tasks_.pop_front();
                lock.unlock();
                task();
                lock.lock();
                continue;
            }
            if (stopping_) return;
            // Idle from now: the limit is looked at afresh whenever the thread wakes, so
            // that a new limit counts for the threads already waiting.
            ++idle_;
            const auto since = std::chrono::steady_clock::now();
            bool expired = false;
            while (tasks_.empty() && !stopping_ && !expired)
                expired = wake_.wait_until(lock, since + idleLimit_) == std::cv_status::timeout &&
                          std::chrono::steady_clock::now() >= since + idleLimit_;
            --idle_;
            if (expired && tasks_.empty() && !stopping_) break;
        }
        ended_.push_back(std::this_thread::get_id());
    }

    const int size_;
    std::mutex m_;  // guards what follows
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::vector<std::thread::id> ended_;  // of threads_, those that ended by themselves
    std::chrono::milliseconds idleLimit_{30000};
    int idle_ = 0;
    bool stopping_ = false;
    bool stopsWithTheApplication_ = false;
};

// A text's advance and stamp, made on any thread from that thread's own font engine
// and handed to another: only pixels and numbers cross, never glyphs or fonts.
struct MadeText {
    double advance = 0;
    TextStamp stamp;
};

void makeText(MadeText& made, const CanvasFont& font, const QString& text, const QColor& fore) {
    FontEntry& fe = fontEntry(font);
    TextEntry te{0, std::nullopt, {}, 0, {}};
    made.advance = fe.metrics.horizontalAdvance(text);
    makeStamp(made.stamp, fe, shapedText(fe, te, text), fore);
}

struct Readiness {
    std::mutex m;
    std::condition_variable changed;
    int expected = 0, ready = 0;
};

Readiness& readiness() {
    static auto* r = new Readiness();  // as long as the threads that report to it
    return *r;
}

}  // namespace

int textMakingThreads() { return TextMakers::instance().size(); }

int runningTextMakingThreads() { return TextMakers::instance().running(); }

std::chrono::milliseconds setTextMakingIdleLimit(std::chrono::milliseconds limit) {
    return TextMakers::instance().setIdleLimit(limit);
}

// Every text is made once, by whichever thread takes it first, into one of the buffers of
// the job that thread works in; the asking thread copies it into its own memory and
// frees the slot. A slot's memory serves text after text (fresh memory for every text
// would cost a page fault for every few). A thread whose buffers are all still to be
// copied waits for the asking thread, which copies whenever it keeps what was made and
// waits for nothing but these threads: no timeout is needed for it to go on. Threads
// wake one another only when one waits: a wake-up costs more than a syllable's copy.
struct TextPreparation::Job {
    static constexpr std::size_t kSlotsPerThread = 8;
    struct Slot {
        MadeText made;
        std::size_t index = 0;
        bool busy = false;  // made and not yet copied; guarded by m
    };

    CanvasFont font;
    QColor fore;
    std::vector<QString> todo;
    std::vector<Slot> buffers;            // kSlotsPerThread for each thread that helps
    std::atomic<std::size_t> next{0};     // the next text of todo to take
    std::atomic<std::size_t> helping{0};  // threads that took their buffers
    std::size_t kept = 0;                 // by the asking thread
    std::mutex m;                         // guards what follows and the buffers' `busy`
    std::condition_variable madeOne, copied;
    std::vector<Slot*> ready;  // made, not yet copied
    bool asking = false;       // the asking thread waits for `ready`
    int waitingForSlots = 0;

    // Makes texts until none is left; a thread that starts late finds none.
    void work() {
        const std::size_t first = helping.fetch_add(1) * kSlotsPerThread;
        if (first + kSlotsPerThread > buffers.size()) return;
        for (std::size_t turn = 0, i; (i = next.fetch_add(1)) < todo.size(); ++turn) {
            Slot& slot = buffers[first + turn % kSlotsPerThread];
            {
                std::unique_lock lock(m);
                if (slot.busy) {
                    ++waitingForSlots;
                    copied.wait(lock, [&slot] { return !slot.busy; });
                    --waitingForSlots;
                }
            }
            makeText(slot.made, font, todo[i], fore);
            slot.index = i;
            std::lock_guard lock(m);
            slot.busy = true;
            ready.push_back(&slot);
            if (asking) madeOne.notify_one();
        }
    }
};

TextPreparation::TextPreparation(const CanvasFont& font, const QColor& fore,
                                 const std::vector<QString>& texts) {
    if (!drawingSpeedMeasuresOn()) return;
    // Below this many, starting the other threads costs what the drawing would.
    constexpr std::size_t kWorthSharing = 32;
    constexpr std::size_t kTextsPerThread = 16;
    FontEntry& fe = fontEntry(font);
    auto job = std::make_shared<Job>();
    job->font = font, job->fore = fore;
    std::unordered_set<QString, QStringHasher> asked;
    for (const QString& text : texts) {
        if (text.isEmpty() || !asked.insert(text).second || keepsStamp(fe, text, fore)) continue;
        job->todo.push_back(text);
    }
    if (job->todo.size() < kWorthSharing) return;
    TextMakers& makers = TextMakers::instance();
    const std::size_t helpers =
        std::min(static_cast<std::size_t>(makers.size()), job->todo.size() / kTextsPerThread);
    job->buffers = std::vector<Job::Slot>(helpers * Job::kSlotsPerThread);
    job_ = std::move(job);
    for (std::size_t i = 0; i < helpers; ++i) makers.run([job = job_] { job->work(); });
}

TextPreparation::~TextPreparation() {
    if (job_) keep(true);
}

void TextPreparation::keepMade() {
    if (job_) keep(false);
}

void TextPreparation::keep(bool wait) {
    Job& job = *job_;
    const std::size_t n = job.todo.size();
    std::vector<Job::Slot*> ready;
    while (job.kept < n) {
        {
            // Texts no thread has taken yet this one makes itself (when it is to wait);
            // once all are taken it waits for the last of them.
            std::unique_lock lock(job.m);
            if (wait && job.ready.empty() && job.next.load() >= n) {
                job.asking = true;
                job.madeOne.wait(lock, [&] { return !job.ready.empty(); });
                job.asking = false;
            }
            ready.swap(job.ready);
        }
        // Looked up each time: this thread may have let its fonts go meanwhile.
        FontEntry& fe = fontEntry(job.font);
        if (ready.empty()) {
            if (!wait) return;
            if (const std::size_t i = job.next.fetch_add(1); i < n) {
                MadeText made;
                makeText(made, job.font, job.todo[i], job.fore);
                keepStamp(fe, job.todo[i], made.advance, job.fore, std::move(made.stamp));
                ++job.kept;
            }
            continue;
        }
        for (Job::Slot* slot : ready)
            keepStamp(fe, job.todo[slot->index], slot->made.advance, job.fore, TextStamp(slot->made.stamp));
        job.kept += ready.size();
        std::lock_guard lock(job.m);
        for (Job::Slot* slot : ready) slot->busy = false;
        if (job.waitingForSlots > 0) job.copied.notify_all();
        ready.clear();
    }
}

void endTextMaking() { TextMakers::instance().stop(); }

void readyTextMaking(const std::vector<CanvasFont>& fonts) {
    if (!drawingSpeedMeasuresOn()) return;
    // Held while the threads start, so that none reports before it is expected.
    std::lock_guard lock(readiness().m);
    readiness().expected += TextMakers::instance().startAll([fonts] {
        // The letters of Turkish verses, so that their glyphs are rasterised once here.
        const QString sample =
            QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyz ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ .,'-!?");
        for (const CanvasFont& font : fonts) {
            MadeText made;
            makeText(made, font, sample, QColor(0, 0, 0));
            // A glyph is rasterised for each quarter pixel it may start at.
            FontEntry& fe = fontEntry(font);
            TextEntry te{0, std::nullopt, {}, 0, {}};
            const QList<QGlyphRun>& runs = shapedText(fe, te, sample);
            QRectF bound;
            for (const QGlyphRun& run : runs) bound |= run.boundingRect();
            QImage image(bound.toAlignedRect().size() + QSize(4, 4), QImage::Format_RGB32);
            if (image.isNull()) continue;
            image.fill(0xffffffffu);
            QPainter p(&image);
            p.setFont(fe.font);
            p.setPen(QColor(0, 0, 0));
            for (int quarter = 1; quarter < 4; ++quarter)
                for (const QGlyphRun& run : runs)
                    p.drawGlyphRun(QPointF(quarter / 4.0, 0) - bound.topLeft(), run);
        }
        std::lock_guard lock(readiness().m);
        ++readiness().ready;
        readiness().changed.notify_all();
    });
}

void waitForTextMakingReady() {
    Readiness& r = readiness();
    std::unique_lock lock(r.m);
    r.changed.wait(lock, [&r] { return r.ready >= r.expected; });
}

}  // namespace zelmor
