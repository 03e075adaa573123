#include "analysis/histograms.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zelmor {

namespace {

const QColor kBarRed(255, 0, 0);
constexpr double kBarLabelPoints = 6;

// Komas above the lowest natural position of each step of the octave, as the grid
// counts them (grid index 9 is the lowest natural position it shows).
constexpr int kNaturalSteps[] = {0, 9, 18, 22, 31, 40, 44};

int komasAboveNatural(int q) {
    const int j = (q - 9) % 53;
    int base = 0;
    for (int n : kNaturalSteps)
        if (n <= j) base = n;
    return j - base;
}

void drawFrame(Canvas& c, const QString& title) {
    c.clear();
    const int bottom = c.height() - 1;
    for (int q = 9; q <= kLastBarIndex; ++q) {
        const int x = gridLineX(q);
        c.line(x, gridLineTop(q), x, bottom, gridLineColour(q));
    }
    c.moveTo(5, 5);
    c.print(title);
}

// Three red columns from the bottom up by h pixels; the position ends on the top of the
// last one.
void drawBar(Canvas& c, int x0, float h) {
    const float bottom = static_cast<float>(c.height() - 1);
    for (int x = x0; x <= x0 + 2; ++x) c.line(x, bottom, x, bottom - h, kBarRed);
}

// The bar labels: a smaller face than the titles, as bars stand only 6 pixels apart. A
// label that would cover one printed before it takes the nearest free place above or
// below its own, so neighbouring bars of like height keep both numbers legible; a label
// alone keeps its place.
class BarLabels {
  public:
    explicit BarLabels(Canvas& c) : c_(c), saved_(c.font()) {
        CanvasFont small = saved_;
        small.size = kBarLabelPoints;
        c_.setFont(small);
    }
    ~BarLabels() { c_.setFont(saved_); }
    BarLabels(const BarLabels&) = delete;
    BarLabels& operator=(const BarLabels&) = delete;

    void print(float x, float y, const QString& text) {
        const float w = static_cast<float>(c_.textWidth(text)), h = static_cast<float>(c_.textHeight());
        const float bottom = static_cast<float>(c_.height()) - h;
        auto freeAt = [&](float top) {
            if (top < 0 || top > bottom) return false;
            const QRectF box(x, top, w, h);
            for (const QRectF& r : placed_)
                if (r.intersects(box)) return false;
            return true;
        };
        float top = y;
        for (int k = 1; !freeAt(top) && k <= 2 * static_cast<int>(placed_.size()) + 2; ++k) {
            const float step = static_cast<float>((k + 1) / 2) * h;
            top = k % 2 == 1 ? y - step : y + step;
        }
        if (!freeAt(top)) top = y;  // nowhere free: the label's own place
        placed_.emplace_back(x, top, w, h);
        c_.moveTo(x, top);
        c_.print(text);
    }

  private:
    Canvas& c_;
    CanvasFont saved_;
    std::vector<QRectF> placed_;
};

}  // namespace

QString perdeRulerText() {
    struct Perde {
        int blanks;
        const char* name;
    };
    static const Perde kPerdes[] = {
        {11, "K.Dügh"}, {6, "K.Pus"}, {4, "K.Çar"}, {5, "Yegah"}, {7, "HAşir"}, {4, "AAşir"},  {8, "Rast"},
        {10, "Dügah"},  {8, "Pus"},   {4, "Çar"},   {10, "Neva"}, {8, "Hüsy"},  {3, "Acem"},   {8, "Gerd"},
        {9, "Muhy"},    {7, "T.Pus"}, {3, "T.Çar"}, {7, "T.Nev"}, {6, "T.Hüs"}, {3, "T.Acem"}, {3, "T.Gerd"}};
    QString text;
    for (const Perde& p : kPerdes) text += QString(p.blanks, QChar(' ')) + QString::fromUtf8(p.name);
    return text;
}

int gridLineX(int q) { return 6 * q - 55; }

QColor gridLineColour(int q) {
    switch (komasAboveNatural(q)) {
        case 0:
            return QColor(0, 0, 255);
        case 1:
        case 4:
        case 5:
        case 8:
            return QColor(0, 255, 255);
        default:
            return QColor(0, 255, 0);
    }
}

int gridLineTop(int q) {
    switch (komasAboveNatural(q)) {
        case 0:
            return 0;
        case 1:
        case 4:
        case 5:
        case 8:
            return 10;
        default:
            return 20;
    }
}

int barLeftColumn(int p, int shift, int width) { return width - 6 * (p + shift) + 61; }

int countLabelOffset(std::int32_t count) {
    if (count >= 1 && count <= 9) return 7;
    if (count >= 10 && count <= 99) return 10;
    if (count >= 100 && count <= 999) return 14;
    return 0;
}

QString durationShareText(double percent, QChar decimalSeparator) {
    // Rounded to tenths, halves away from zero, as the pattern rounds.
    const long long tenths = std::llround(percent * 10.0);
    const long long whole = std::llabs(tenths) / 10, tenth = std::llabs(tenths) % 10;
    QString text = tenths < 0 ? QStringLiteral("-") : QString();
    if (whole != 0) text += QString::number(whole);
    text += decimalSeparator;
    if (tenth != 0) text += QString::number(tenth);
    return text;
}

void Graf_HazırlaAdet(Canvas& adet) { drawFrame(adet, QString::fromUtf8("Perde / Adet histogramı")); }

void Graf_HazırlaSüre(Canvas& süre) { drawFrame(süre, QString::fromUtf8("Perde / % Süre histogramı")); }

QString missingPitchNotice(const PitchCensus& census) {
    if (census.NotesWithoutPitch == 0) return {};
    return QString::fromUtf8(
               "%1 notanın perde bilgisi yok: perdeler satır \"Kaydet\" ile kaydedilince "
               "bulunur. Bu satırları düzenleme görünümünde açıp kaydedin.")
        .arg(census.NotesWithoutPitch);
}

void Graf_Ciz(const PitchCensus& census, int shift, Canvas& adet, Canvas& süre, QChar decimalSeparator) {
    Graf_HazırlaAdet(adet);
    Graf_HazırlaSüre(süre);

    // Counts, moved by the shift.
    std::int32_t mc = 1;
    for (int p = kFirstBarIndex; p <= kLastBarIndex; ++p) mc = std::max(mc, census.PitchNoteCounts[p]);
    const float sc = static_cast<float>(adet.height() - 20) / static_cast<float>(mc);
    {
        BarLabels labels(adet);
        for (int p = kFirstBarIndex; p <= kLastBarIndex; ++p) {
            const std::int32_t n = census.PitchNoteCounts[p];
            const float h = sc * static_cast<float>(n);
            if (h == 0) continue;
            drawBar(adet, barLeftColumn(p, shift, adet.width()), h);
            labels.print(adet.CurrentX - static_cast<float>(countLabelOffset(n)), adet.CurrentY - 10,
                         QStringLiteral(" ") + QString::number(n));
        }
    }

    // Shares of the ticks, in place. Without ticks in the counted range there is no
    // base to take shares of.
    if (census.TotalTicks <= 0) return;
    std::int32_t md = 1;
    for (int p = kFirstBarIndex; p <= kLastBarIndex; ++p) md = std::max(md, census.PitchTickSums[p]);
    const double total = census.TotalTicks;
    const float sd = static_cast<float>((süre.height() - 20) / (md / total * 100.0));
    BarLabels labels(süre);
    for (int p = kFirstBarIndex; p <= kLastBarIndex; ++p) {
        const double v = census.PitchTickSums[p] / total * 100.0;
        const double h = v * sd;
        if (h == 0) continue;
        drawBar(süre, barLeftColumn(p, 0, süre.width()), static_cast<float>(h));
        labels.print(süre.CurrentX - 14, süre.CurrentY - 10,
                     QStringLiteral("%") + durationShareText(v, decimalSeparator));
    }
}

}  // namespace zelmor
