/*
 * Lets the user mark a stretch of the preview as a passage, and shows passages on the preview and
 * in the settings panel. A first click on an element stores the start and switches
 * PassageMarkState from "BasBekler" to "BitBekler". The second click stores the end, puts the two
 * ends in order, turns them into playback indices, sets the band and opens the passage menu.
 * Choosing from that menu (Mn_Yeni_isim_Click) makes a new passage record from the marked range.
 * Choosing a list row scrolls to the passage, shows its band and fills the panel, and keys 1 to 4
 * then move its ends one note at a time. The band lives in plan.band and highlightRange draws it
 * by inverting the strips it covers.
 */
#include "perform/marking.h"

#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "model/fixed_text.h"
#include "perform/passage_slots.h"
#include "perform/settings_display.h"
#include "perform/usul_table.h"

namespace zelmor {

// Fills the panel (List3) with passage i, counted from 1; any other i changes nothing. The clicked
// row is forgotten (-1), and List3Passage records the passage shown, which generaChanged relies
// on.
void showPassage(PlanContext& c, int i) {
    if (i < 1 || i > kPassageSlots) return;
    // The usul's name comes from the table every time, so every way to the panel shows it.
    const int usul = c.score.Header.Passages[static_cast<std::size_t>(i - 1)].UsulNumber;
    c.plan.List3 =
        PasajGöster(c.score.Header, i, usulNameInSettings(c.programFolder, usul), c.genera, c.cesniNames);
    c.plan.List3Row = -1;
    c.plan.List3Passage = i;
    c.host.settingsChanged();
}

// List3Passage 0 marks the panel as showing the line passage, so generaChanged leaves it alone.
void showLinePassage(PlanContext& c) {
    c.plan.List3 = PasajGösterSatır(c.score.Header);
    c.plan.List3Row = -1;
    c.plan.List3Passage = 0;
    c.host.settingsChanged();
}

void generaChanged(PlanContext& c) {
    if (c.plan.List3Passage < 1) return;
    // The rows are shown anew; the row the user clicked stays the one clicked.
    const int row = c.plan.List3Row;
    // showPassage sets List3Row to -1, so the saved row is put back afterwards.
    showPassage(c, c.plan.List3Passage);
    c.plan.List3Row = row;
}

void clearBand(PlanContext& c) {
    // The host is told of a change only when there was a band to remove.
    if (!c.plan.band) return;
    c.plan.band.reset();
    c.host.previewChanged();
}

ElementHit findClickedElement(const Score& score, const PerformState& plan, double X, double Y) {
    ElementHit hit;
    const long y = std::lround(std::nearbyint(Y));
    if (y < 0 || !score.pieceOpen()) return hit;
    const long line = y / kStripSpacing + 1;
    // Below the last strip there is no line.
    if (line > kLineCapacity) return hit;
    hit.line = static_cast<int>(line);
    // Elements are tried in index order, and the first whose x lies strictly between 2 px left and
    // 10 px right of X wins. A miss keeps the line and leaves element 0.
    const int count = std::min<int>(score.line(hit.line).Count, kMaxLineElements);
    for (int e = 1; e <= count; ++e) {
        const int x = plan.previewX[static_cast<std::size_t>(hit.line)][static_cast<std::size_t>(e)];
        if (x - 2 < X && X < x + 10) {
            hit.element = e;
            break;
        }
    }
    return hit;
}

namespace {

std::int16_t xAt(const PerformState& plan, int line, int element) {
    // A line or element outside the previewX table reads as x 0. Element 0 itself is a valid
    // index.
    if (line < 1 || line > kLineCapacity || element < 0 || element > kMaxLineElements) return 0;
    return plan.previewX[static_cast<std::size_t>(line)][static_cast<std::size_t>(element)];
}

// Where a row that takes its line from the start begins: at x 40, or further left where the
// line's first element stands closer to the staff's start, so that the band covers it as a
// range that begins at that element does.
int rowStart(const PerformState& plan, int line) {
    const int first = xAt(plan, line, 1);
    // For example, a first element at x 30 gives 26, while one at 60, or a reading of 0, gives 40.
    return first > 0 ? std::min(40, first - 4) : 40;
}

}  // namespace

namespace {

bool bandFits(const PreviewBand& b) {
    // A band spans at most kMaxHighlightRows lines, and its end line may not come before its start
    // line.
    const int rows = b.endLine - b.startLine;
    return rows >= 0 && rows <= kMaxHighlightRows - 1;
}

// The band over the preview becomes `band`; false, with nothing shown, for one that does
// not fit.
bool showBand(PlanContext& c, const PreviewBand& band) {
    if (!bandFits(band)) return false;
    c.plan.band = band;
    c.host.previewChanged();
    return true;
}

}  // namespace

bool highlightRange(QImage& image, int top, const PerformState& plan, const PreviewBand& band) {
    if (!bandFits(band)) return false;
    const int startLine = band.startLine, endLine = band.endLine, xs = band.xs, xe = band.xe;
    const int rows = endLine - startLine;
    // top is the preview row where image begins, so y0 is in the image's own rows.
    const int y0 = kStripSpacing * (startLine - 1) + kHighlightTop - top;
    QPainter p(&image);
    // NotDestination inverts whatever lies under each rectangle, so painting the same band twice
    // leaves the image as it was.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    auto invert = [&](int x, int y, int w) {
        // A width of zero or less draws nothing, as when xe lies left of the last row's start.
        if (w > 0) p.fillRect(QRect(x, y, w, kHighlightHeight), Qt::black);
    };
    if (rows == 0) {
        // A band on one line runs from xs to xe, both included.
        invert(xs, y0, xe - xs + 1);
        return true;
    }
    // On several lines, the first runs from xs to the right edge, each middle line from its
    // rowStart to the edge, and the last from its rowStart up to xe.
    invert(xs, y0, kPreviewWidth - xs);
    for (int r = 1; r <= rows - 1; ++r) {
        const int x = rowStart(plan, startLine + r);
        invert(x, y0 + r * kStripSpacing, kPreviewWidth - x);
    }
    const int x = rowStart(plan, endLine);
    invert(x, y0 + rows * kStripSpacing, xe - x);
    return true;
}

namespace {

int playbackIndex(const Score& score, int line, int element) {
    int sum = 0;
    for (int l = 1; l < line; ++l) sum += std::min<int>(score.line(l).Count, kMaxLineElements);
    return sum + element;
}

void enterState(PlanContext& c, const char* state, int pointer) {
    c.plan.PassageMarkState = state;
    c.host.setPreviewPointer(pointer);
}

}  // namespace

void önizleme_MouseDown(PlanContext& c, ElementHit hit) {
    MarkedRange& m = c.plan.marked;
    // While waiting for the start, any old band goes. A click off an element stores only the line
    // and leaves the state unchanged.
    if (c.plan.PassageMarkState == "BasBekler") {
        clearBand(c);
        m.StartElement = 0;
        m.StartLine = static_cast<std::int16_t>(hit.line);
        if (hit.line < 1 || hit.element < 1) return;
        m.StartElement = static_cast<std::int16_t>(hit.element);
        enterState(c, "BitBekler", kPointerWaitsForEnd);
        return;
    }
    // Waiting for the end with no start stored does nothing. Otherwise this click always ends the
    // marking, even when it misses every element.
    if (m.StartElement <= 0) return;
    enterState(c, "BasBekler", kPointerWaitsForStart);
    m.EndElement = 0;
    m.EndLine = static_cast<std::int16_t>(hit.line);
    if (hit.line < 1 || hit.element < 1) return;
    m.EndElement = static_cast<std::int16_t>(hit.element);

    // The ends are ordered by line first, then by element within one line. Clicking the same
    // element twice marks nothing.
    if (m.EndLine < m.StartLine) {
        std::swap(m.StartLine, m.EndLine);
        std::swap(m.StartElement, m.EndElement);
    }
    if (m.StartLine == m.EndLine && m.StartElement == m.EndElement) return;
    if (m.StartLine == m.EndLine && m.EndElement < m.StartElement) std::swap(m.StartElement, m.EndElement);
    m.FirstNote = static_cast<std::int16_t>(playbackIndex(c.score, m.StartLine, m.StartElement));
    m.LastNote = static_cast<std::int16_t>(playbackIndex(c.score, m.EndLine, m.EndElement));

    // The band reaches 4 px left of the first element and 12 px right of the last, a little wider
    // than findClickedElement's click window.
    const int xs = xAt(c.plan, m.StartLine, m.StartElement) - 4;
    const int xe = xAt(c.plan, m.EndLine, m.EndElement) + 12;
    // A range over too many lines stays in marked, but only a message follows, with no band and no
    // menu.
    if (!showBand(c, {m.StartLine, xs, m.EndLine, xe})) {
        c.dialogs.message("Seçilen satır sayısı çok fazla.", MsgButtons::Ok, MsgIcon::None, kAppTitle);
        return;
    }
    // The menu goes at the band's middle in host coordinates. A band up to 150 px wide gets
    // RightEdge when that middle lies right of the preview's centre, otherwise LeftEdge, and wider
    // ones get Centre. For example, with the preview at left 100 and 600 wide, xs 300 and xe 400
    // give xm 450, past 400, so RightEdge.
    const int xm = static_cast<int>(std::nearbyint((xs + xe) / 2.0 + c.host.previewLeft()));
    MenuAnchor anchor = MenuAnchor::Centre;
    if (std::abs(xs - xe) <= 150)
        anchor = c.host.previewLeft() + c.host.previewWidth() / 2.0 < xm ? MenuAnchor::RightEdge
                                                                         : MenuAnchor::LeftEdge;
    c.host.showPassageMenu(xm, anchor);
}

// Captions are indexed by menu item. The empty entries 0, 7 and 12 make no passage, and item 27
// asks for a name instead.
const std::array<const char*, 28> kPassageMenuCaptions = {"",
                                                          "Birinci Hane",
                                                          "Mülazime",
                                                          "Teslim",
                                                          "İkinci hane",
                                                          "Üçüncü Hane",
                                                          "Dördüncü Hane",
                                                          "",
                                                          "Aranağme",
                                                          "Zemin",
                                                          "Nakarat",
                                                          "Meyan",
                                                          "",
                                                          "Karara",
                                                          "Aranağmeye",
                                                          "Dönüş dolabı",
                                                          "Geçiş Dolabı",
                                                          "Bölüm1",
                                                          "Bölüm 2",
                                                          "Bölüm 3",
                                                          "Bölüm 4",
                                                          "Bölüm 5",
                                                          "Bölüm 6",
                                                          "Bölüm 7",
                                                          "Bölüm 8",
                                                          "Bölüm 9",
                                                          "Final",
                                                          "Yeni isim girin"};

// A new passage's first voice is "SINUS". Voices 2 to 4 get "SZYOK", a code not in kInstruments,
// so InstrumentIndex returns kUnknownInstrument for them.
void setNewPassageDefaults(PassageRecord& r) {
    r.UnitNote = 4;
    r.TempoIn = r.TempoOut = 120;
    r.TempoMode = 0;
    r.Voice[0].assign("SINUS");
    for (int v = 1; v < 4; ++v) r.Voice[static_cast<std::size_t>(v)].assign("SZYOK");
    r.Rhythm.assign("RTYOK");
    r.Volume = {50, 50, 50, 50};
    r.RhythmVolume = 50;
    r.UsulNumber = 0;
    r.Transpose = {0, 0, 0, 0};
    r.Channels = 0;
}

void Mn_Yeni_isim_Click(PlanContext& c, int index) {
    // An index outside 1 to 27, or one with an empty caption, does nothing.
    if (index < 1 || index > 27 || kPassageMenuCaptions[static_cast<std::size_t>(index)][0] == '\0') return;
    std::string caption = kPassageMenuCaptions[static_cast<std::size_t>(index)];
    if (index == 27) {
        const std::size_t nameBytes = decltype(PassageRecord::Name)::size();
        // The box is limited to the bytes the record's Name holds. Cancelling or an empty answer
        // makes no passage.
        auto answer = c.dialogs.fieldInputBox("Bu pasaja bir isim verin.", kAppTitle, "", nameBytes);
        if (!answer || answer->empty()) return;
        // The list shows the name the passage keeps: a name it cannot keep whole is
        // refused rather than cut.
        if (auto refusal = fieldRefusal(*answer, nameBytes)) {
            c.dialogs.message(*refusal, MsgButtons::Ok, MsgIcon::None, kAppTitle);
            return;
        }
        caption = *answer;
    }
    // Every slot holds a passage once 99 exist; a further one has nowhere to go.
    if (c.plan.PasajListesi.count() >= kPassageSlots || c.score.Header.PassageCount >= kPassageSlots) return;
    // The new row is numbered count + 1, and the passage takes that same slot k, with PassageCount
    // following the list.
    c.plan.PasajListesi.add(caption, c.plan.PasajListesi.count() + 1);
    const int k = c.plan.PasajListesi.count();
    c.score.Header.PassageCount = static_cast<std::uint8_t>(k);
    // A new passage takes nothing of one that held its slot before.
    setPassageSlot(c.score, k, blankPassageSlot());
    PassageRecord& r = c.score.Header.Passages[static_cast<std::size_t>(k - 1)];
    r.Name.assign(caption);
    // The range is the last one marked, narrowed into the record's byte-wide line and element
    // fields.
    const MarkedRange& m = c.plan.marked;
    r.FirstNote = m.FirstNote;
    r.LastNote = m.LastNote;
    r.StartLine = static_cast<std::uint8_t>(m.StartLine);
    r.EndLine = static_cast<std::uint8_t>(m.EndLine);
    r.StartElement = static_cast<std::uint8_t>(m.StartElement);
    r.EndElement = static_cast<std::uint8_t>(m.EndElement);
    setNewPassageDefaults(r);
    c.host.passageListChanged();
}

void PasajListesi_Click(PlanContext& c) {
    // Any row click leaves line-passage mode, and row r shows passage r + 1.
    c.plan.LinePassageMode = false;
    if (!c.plan.PasajListesi.hasCurrent()) return;
    const int p = c.plan.PasajListesi.current + 1;
    if (p > kPassageSlots) return;
    const PassageRecord& r = c.score.Header.Passages[static_cast<std::size_t>(p - 1)];
    // Start and end elements both 0 mark a passage that is no longer placed. The user is told to
    // define it again, and nothing else changes.
    if (r.StartElement == 0 && r.EndElement == 0) {
        c.dialogs.message("Bu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir.",
                          MsgButtons::Ok, MsgIcon::None, kAppTitle);
        return;
    }
    const int xs = xAt(c.plan, r.StartLine, r.StartElement) - 4;
    const int xe = xAt(c.plan, r.EndLine, r.EndElement) + 12;
    // A preview taller than 680 px scrolls to 40 px above the start line's strip, but no further
    // than the scroll maximum.
    if (c.host.previewHeight() > 680) {
        const int t = (r.StartLine - 1) * kStripSpacing - 40;
        const int maximum = c.host.previewScrollMaximum();
        c.host.setPreviewScroll(t < maximum ? t : maximum);
    }
    // A passage over more than 8 lines shows no band, as none would fit.
    if (!showBand(c, {r.StartLine, xs, r.EndLine, xe})) clearBand(c);
    showPassage(c, p);
}

void PasajListesi_Click(PlanContext& c, int row) {
    c.plan.PasajListesi.current = row;
    PasajListesi_Click(c);
}

void önizleme_KeyDown(PlanContext& c, int keyCode) {
    // Keys 1 to 4 move the current passage's ends by one playback note: 1 moves the start back, 2
    // moves it forward, 3 moves the end back and 4 moves it forward. Only a placed passage whose
    // notes lie within 1..n, in order, is changed.
    const int p = c.plan.PasajListesi.currentPassage();
    const int n = c.plan.upper();
    if (p >= 1 && p <= kPassageSlots && keyCode >= '1' && keyCode <= '4') {
        PassageRecord& r = c.score.Header.Passages[static_cast<std::size_t>(p - 1)];
        const bool placed = r.StartElement != 0 || r.EndElement != 0;
        const bool inList = r.FirstNote >= 1 && r.LastNote <= n && r.FirstNote <= r.LastNote;
        auto entry = [&](int i) -> const PlaybackNoteEntry& {
            return c.plan.PlaybackNoteList[static_cast<std::size_t>(i)];
        };
        auto lineCount = [&](int line) { return std::min<int>(c.score.line(line).Count, kMaxLineElements); };
        if (placed && inList) {
            const int first = r.FirstNote, last = r.LastNote;
            switch (keyCode) {
                case '1':
                    // Stepping back onto an earlier line puts that end on the line's last capped
                    // element. Stepping forward onto a new line puts it on element 1.
                    if (first >= 2) {
                        r.FirstNote = static_cast<std::int16_t>(first - 1);
                        const auto& e = entry(r.FirstNote);
                        if (e.Line == entry(first).Line) {
                            --r.StartElement;
                        } else {
                            r.StartLine = e.Line;
                            r.StartElement = static_cast<std::uint8_t>(lineCount(e.Line));
                        }
                    }
                    break;
                case '2':
                    // The range never shrinks below two notes, since 2 and 3 need at least three;
                    // a range from note 5 to 6 stays as it is.
                    if (last - first >= 2) {
                        r.FirstNote = static_cast<std::int16_t>(first + 1);
                        const auto& e = entry(r.FirstNote);
                        if (e.Line == entry(first).Line) {
                            ++r.StartElement;
                        } else {
                            r.StartLine = e.Line;
                            r.StartElement = 1;
                        }
                    }
                    break;
                case '3':
                    if (last - first >= 2) {
                        r.LastNote = static_cast<std::int16_t>(last - 1);
                        const auto& e = entry(r.LastNote);
                        if (e.Line == entry(last).Line) {
                            --r.EndElement;
                        } else {
                            r.EndLine = e.Line;
                            r.EndElement = static_cast<std::uint8_t>(lineCount(e.Line));
                        }
                    }
                    break;
                case '4':
                    if (last < n) {
                        r.LastNote = static_cast<std::int16_t>(last + 1);
                        const auto& e = entry(r.LastNote);
                        if (e.Line == entry(last).Line) {
                            ++r.EndElement;
                        } else {
                            r.EndLine = e.Line;
                            r.EndElement = 1;
                        }
                    }
                    break;
            }
        }
    }
    // Every key, handled or not, redraws the band and the panel for the current row.
    PasajListesi_Click(c);
}

void önizleme_LostFocus(PlanContext& c) { clearBand(c); }

}  // namespace zelmor
