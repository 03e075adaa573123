#pragma once

// Pixel memory for large images. Filling a fresh picture of tens of megabytes once costs
// more than drawing it when every 4 KB page faults on its first touch: large images
// therefore take huge-page memory (platform/huge_pages.h), and an image may keep room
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

// The memory of pictures that are gone, kept for the next of about their size (none
// while the drawing's speed measures are off, draw/speed_measures.h), and letting go of it.
std::size_t keptPictureBytes();
void releaseKeptPictureMemory();

}  // namespace zelmor
