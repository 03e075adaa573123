#pragma once

// The two histograms of the analysis window on their canvases: note counts per koma
// pitch index (moved by the ahenk shift) and shares of the sounding time (never moved),
// over a koma grid whose columns run from low pitches at the left to high at the right.

#include <QChar>
#include <QColor>
#include <QString>

#include "analysis/pitch_census.h"
#include "draw/canvas.h"

namespace zelmor {

// The drawing area of each histogram picture.
constexpr int kHistogramWidth = 999;
constexpr int kHistogramHeight = 252;
// The pitch indexes that get a bar.
constexpr int kFirstBarIndex = 11;
constexpr int kLastBarIndex = 176;

// The perde names under the pitch axis, lowest at the left (the text of Label1).
QString perdeRulerText();

// Grid line q (9..176): its x, its colour and the y it starts at.
int gridLineX(int q);
QColor gridLineColour(int q);
int gridLineTop(int q);

// The left column of the three-pixel bar of pitch index p, moved by `shift` komas.
int barLeftColumn(int p, int shift, int width = kHistogramWidth);

// How far left of the bar's right column a count label starts.
int countLabelOffset(std::int32_t count);

// A duration share in the pattern "##.#": no leading zero, one decimal left out when
// it is 0 (25 -> "25.", 12.5 -> "12.5").
QString durationShareText(double percent, QChar decimalSeparator);

// Each clears its picture, draws the koma grid and prints the picture's title.
void Graf_HazırlaAdet(Canvas& adet);
void Graf_HazırlaSüre(Canvas& süre);

// What the analysis window says when notes of the census have no pitch (their line was
// never stored); empty when every note has one.
QString missingPitchNotice(const PitchCensus& census);

// Redraws both histograms: frames, then the count bars moved by `shift` komas with
// their counts, then the duration bars with their shares. With no ticks in the counted
// range the duration picture keeps only its frame.
void Graf_Ciz(const PitchCensus& census, int shift, Canvas& adet, Canvas& süre, QChar decimalSeparator);

}  // namespace zelmor
