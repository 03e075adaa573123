#include "draw/drawing_preparation.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "draw/canvas.h"
#include "draw/pixel_memory.h"

namespace zelmor {
namespace {

// A program ended without leaving its event loop (the display gone) destroys this
// without the application's post routines: it must not end the process as a running
// std::thread would.
struct Preparation {
    std::thread thread;
    ~Preparation() {
        if (thread.joinable()) thread.join();
    }
};

std::thread& preparation() {
    static Preparation p;
    return p.thread;
}

struct PoolStart {
    std::mutex m;
    std::condition_variable changed;
    int threads = 0, started = 0, ready = 0;
};

std::shared_ptr<PoolStart>& poolStart() {
    static auto p = std::make_shared<PoolStart>();
    return p;
}

// Qt scales a large picture (the title band to its half) on its global pool of threads,
// which it makes on first use and lets go after half a minute idle: the first open
// would wait for their start. Made here, and kept, they wait for it instead. The same
// threads make a piece's syllables ready as it opens: each makes its font engines and
// its memory ready for `textFonts` now, not while the user waits.
void startPicturePool(const std::vector<CanvasFont>& textFonts) {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int threads = std::max(1, pool->maxThreadCount());
    // Each task holds its thread until all have one, so that every thread is made; a
    // pool that cannot run them all at once (a thread kept by someone else) lets them go
    // after a second rather than holding its threads for ever.
    std::shared_ptr<PoolStart> start = poolStart();
    start->threads = threads;
    for (int i = 0; i < threads; ++i)
        pool->start([start, threads, textFonts] {
            std::unique_lock lock(start->m);
            if (++start->started == threads) start->changed.notify_all();
            start->changed.wait_for(lock, std::chrono::seconds(1), [&] { return start->started >= threads; });
            lock.unlock();
            readyTextMaking(textFonts);
            lock.lock();
            ++start->ready;
            start->changed.notify_all();
        });
}

}  // namespace

void prepareDrawing(std::vector<QSize> pictures, std::size_t heapBytes, std::vector<CanvasFont> textFonts) {
    static std::once_flag once;
    std::call_once(once, [&pictures, heapBytes, &textFonts] {
        std::vector<void*> heap = takeHeapAhead(heapBytes);
        startPicturePool(textFonts);
        // The font database (the system's font list and its cache files) is shared by
        // every thread and safe to read from any; reading it here spares the window's
        // thread its first look. Each thread keeps its own font engines, so nothing is
        // drawn here.
        preparation() = std::thread([pictures = std::move(pictures), heap = std::move(heap)] {
            QFontDatabase::families();
            for (const char* family : {"MS Sans Serif", "Arial", "Times New Roman"}) {
                CanvasFont f;
                f.name = QString::fromLatin1(family);
                for (double size : {8.25, 10.0, 12.0, 20.0}) {
                    f.size = size;
                    QFontMetricsF(f.toQFont()).horizontalAdvance(QStringLiteral("ağçöşüıİĞÇÖŞÜ"));
                }
            }
            for (const QSize& size : pictures) keepPixelMemoryReady(size.width(), size.height());
            touchAndFreeHeapAhead(heap);
        });
        // The thread must be done before the font database goes with the application.
        qAddPostRoutine(waitForDrawingPreparation);
    });
}

void waitForDrawingPreparation() {
    if (preparation().joinable()) preparation().join();
    // A pool whose threads are kept by others readies what it can within a few seconds.
    PoolStart& start = *poolStart();
    std::unique_lock lock(start.m);
    start.changed.wait_for(lock, std::chrono::seconds(3), [&] { return start.ready >= start.threads; });
}

}  // namespace zelmor
