#pragma once

// Pixel memory for large images. On this class of machine the first touch of each fresh
// 4 KB page costs tens of microseconds, so filling a fresh picture of tens of megabytes
// once costs more than drawing it. Large images therefore take memory that is aligned
// to 2 MB and advised for huge pages (one fault per 2 MB), and an image may keep room
// for rows beyond its height, so that a picture that grows row by row grows in place
// instead of being copied whole for every step.

#include <QImage>
#include <cstddef>
#include <vector>

namespace zelmor {

// From this size on an image takes huge-page memory.
constexpr std::size_t kLargeImageBytes = std::size_t{1} << 20;
// From this size on a canvas's pixels come from here (and are kept for reuse).
constexpr std::size_t kCanvasPoolBytes = std::size_t{256} << 10;

// An RGB32 image of width × height with room for at least `capacityRows` rows in its
// memory. The pixels are not initialised: the memory may have held another picture.
QImage newPixelImage(int width, int height, int capacityRows = 0);

// The rows the memory of `image` holds: its height for memory we did not give out.
int pixelCapacityRows(const QImage& image);

// The same picture with `height` rows over the same memory, when the memory was given
// out here, holds that many rows, and no other image shares it; a null image otherwise.
// Rows past the old height hold whatever the memory held.
QImage regrowInPlace(const QImage& image, int height);

// Makes the memory of a picture of width × rows, touches every page of it, and keeps
// it for the next picture of about its size: the kernel's clearing of fresh pages is
// then paid where this runs (a thread at start-up), not while that picture is first
// drawn and the user waits.
void keepPixelMemoryReady(int width, int rows);

// The first piece opened grows the window's thread's heap by tens of megabytes (text
// stamps, strips), each fresh page cleared by the kernel as it is first touched. Taken
// on that thread at start-up (untouched, so at once), `bytes` of heap are touched and
// given back by touchAndFreeHeapAhead on another thread; the heap then keeps them, so
// the open finds its pages already there.
std::vector<void*> takeHeapAhead(std::size_t bytes);
void touchAndFreeHeapAhead(const std::vector<void*>& blocks);

// The C library's heap in huge pages too: it holds the text stamps, glyph caches and
// the other small pieces the first drawing of a piece keeps, tens of megabytes touched
// page by page. The C library reads this setting only when a process starts, so the
// program starts itself once more with it (call first thing in main). Where it cannot,
// it goes on with the ordinary heap.
void restartWithHugePageHeap(char** argv);

}  // namespace zelmor
