#pragma once

// The pages of a piece, all on images: the preview strips with their line tags and the
// overview strip, the page composed from strips, titles and lyric blocks, the page
// view's navigation and handles on the piece's records, and the output page at three
// times page scale. The main window shows these canvases and turns its widgets' events
// into calls here; nothing in this folder needs a widget.

#include <QImage>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "draw/picture_sizes.h"
#include "draw/text_preparation.h"
#include "model/rounding.h"
#include "model/score.h"
#include "page/page_host.h"

namespace zelmor {

// The page's background colour: every tag pixel ANDed onto it arrives as red 223.
inline const QColor kPageBackground(223, 223, 187);
// A set tag pixel on the preview, and the same pixel once copied onto the page.
constexpr QRgb kPreviewTagColour = 0xffff0000u;
constexpr QRgb kPageTagColour = 0xffdf0000u;

// Sizes of the working pictures (inner drawing areas): the page is the printable area of
// an A4 sheet, 10566.4 × 15087.6 twips at 15 twips a pixel, rounded. The preview's and
// the line canvases' sizes are in draw/picture_sizes.h.
constexpr int kPageWidth = 704, kPageHeight = 1006;
// The title band at its least: nine rows of 60 pixels, 1500 wide; a larger title makes its
// row (and the band) as large as it is.
constexpr int kTitleBandWidth = 1500, kTitleBandHeight = 540;
constexpr int kTitleRowHeight = 30;  // the least title row of the halved band
constexpr int kLineHandleLeft = 687, kAreaHandleLeft = 696;

// The rows of memory the preview keeps: a strip for every line of a full piece.
int previewCapacityRows(int stripSpacing);

// The fonts the first drawing of an opened piece makes most texts in: a new piece's
// syllables (font #3) at zoom scale, drawn line by line into the preview.
std::vector<CanvasFont> textFontsOfAFullPiece();

// The canvases of the main window and of the drawing form that the pages use.
struct PageCanvases {
    Canvas& sayfa;                // the page, 704 × 1006
    Canvas& önizleme;             // the preview strips, 669 wide
    Canvas& Picture6;             // the overview strip, 66 wide
    Canvas& baskı_penceresi;      // the output page, 2112 × 3018
    Canvas& ZumPenceresi;         // the zoom canvas the line renderer draws on, 2006 × 384
    const Canvas& imzapenceresi;  // the imprint mark, 10 × 87
};

// One label laid over the page: the title, lyric, line and area handles.
struct HandleLabel {
    double left = 0, top = 0;
    int width = 0, height = 0;
    bool visible = false;  // line and area handles, title and lyric handles (their page prints them)
    bool border = false;   // title and lyric handles show as frames when set
};

// The enabled state of the four page buttons.
struct PageButtons {
    bool previous = false;  // but_öncekisayfa
    bool next = false;      // but_sonrakisayfa
    bool giveLine = false;  // but_Satır_İleri
    bool takeLine = false;  // but_Satır_Geri
    bool operator==(const PageButtons&) const = default;
};

// The lines of a page: first..last, empty when first > last.
struct LineRange {
    int first = 1, last = 0;
    bool empty() const { return first > last; }
};

// Export file names: the trimmed piece name, "_", the page number and the extension.
// Characters that would name another folder are replaced, so the file stays in
// `folder`; an empty name gives a name that begins with the underscore.
std::string exportFileName(const std::string& pieceName, int page, const std::string& extension);

// The value of a line tag read back at a sentinel (x, y): the eight bit cells below it.
int readLineTag(const QImage& image, int x, int y, QRgb colour);
// Writes the tag of line `n` into a strip whose top is y0.
void writeLineTag(Canvas& canvas, int y0, int n);

class Pages {
  public:
    Pages(Score& score, PageCanvases canvases, PageHost& host);

    // --- What the window sets and reads -----------------------------------------------------
    // The left margin of a preview strip on the page: half of what the page is wider than
    // the preview, to the even pixel (35 / 2 gives 18).
    const std::int16_t solmarj = static_cast<std::int16_t>(roundHalfEven((kPageWidth - kPreviewWidth) / 2.0));
    // Rows from one preview strip's top to the next's; a strip is kStripHeight rows high.
    int PreviewStripSpacing = kStripSpacing;
    // The line chooser's maximum (126 while a piece is open).
    int lineChooserMaximum = kLineCapacity;
    float PrintScale = 1.0f;
    // The caption of sayfa_no_etiketi; it replaces "*" in titles.
    std::string pageCaption = "1";
    // kendi, üstü, altı: the line whose menu the page click opened, and two neighbours.
    std::int16_t kendi = 0, üstü = 0, altı = 0;

    // --- Preview strips, line tags and overview strip -----------------------------------------
    void satır_hazırla(int SatırNo);
    void sayfa_hazırla();
    void KuşBakışı(std::uint8_t SatırNo, bool dolu);
    // Line n's box of the overview strip follows its row: filled while it holds notes.
    void overviewFollows(int n);
    void markala();
    // The numbers of the lines whose strips the preview holds, printed beside their strips
    // on `onto`, a picture of the preview's rows from `top` on. The preview itself stays
    // as the strips left it: the page view composes its pages from it.
    void markala_önizleme(Canvas& onto, int top) const;
    // Whether the preview holds the strip of line L, the strip the page view shows for
    // it: every line from 1 to the last one stored, an empty one as its empty staff.
    bool previewHasStrip(int L) const;

    std::array<std::int16_t, kLineCapacity + 1> LineTopTable{};    // 1..126
    std::array<std::int16_t, kLineCapacity + 1> PageLineCounts{};  // 1..126
    // The line and area handles that exist, by line number.
    std::map<int, HandleLabel> SatırEtiketi, AlanEtiketi;

    // --- Page composition -------------------------------------------------------------------
    void SayfaYaz(bool bş1, bool nt);
    void Başlık_Hazırla();
    void başlıkyaz();
    // The titles the page shown prints: all nine on page 1, the first three on the others.
    int titlesOnPage() const;
    void güfte_hazırla(int i);
    void güfteyaz(int i);
    void notayaz();

    std::array<HandleLabel, 9> BaşlıkEtiketi1{};  // title i is [i - 1]
    std::array<HandleLabel, 6> GüfteEtiketi{};    // lyric block i is [i - 1]
    Canvas BaşlıkÖnPenceresi{kTitleBandWidth, kTitleBandHeight};
    Canvas BaşlıkPenceresi{kTitleBandWidth / 2, kTitleBandHeight / 2};
    // Title i's row of the band at full size ([i - 1]): its top and its height, even, so that
    // each row halves on its own.
    std::array<int, 9> titleRowTop{0, 60, 120, 180, 240, 300, 360, 420, 480};
    std::array<int, 9> titleRowHeight{60, 60, 60, 60, 60, 60, 60, 60, 60};
    Canvas GüftePenceresi;
    std::array<Canvas, 6> GüfteÖnPenceresi{};

    // The lines of page p (1..20), never past the line chooser's maximum.
    LineRange linesOfPage(int p) const;

    // --- Page view navigation and handles --------------------------------------------------
    // Page turning to `page` (1..20); the caller then scrolls the page to its top.
    void turnPage(int page);
    // A piece was opened: no handle of the previous piece stays shown or exists.
    void resetHandles();
    PageButtons ButonDüzenle() const;
    void but_Satır_Geri_Click();
    void but_Satır_İleri_Click();
    void But_TamSayfa_Click();
    void but_markaj_Click();
    bool handlesShown() const { return BaşlıkEtiketi1[0].border; }
    // The page sliders: the page's first line's height and its lines' spacing. A value the
    // sliders cannot show becomes the nearest they show (model/preference_ranges.h).
    void SeviyeSürgüsü_Change(int value);
    void SıklıkSürgüsü_Change(int value);
    // Drags by d pixels since the last move event.
    void dragTitle(int i, double d);
    void dragLyric(int i, double dx, double dy);
    void dragArea(int n, double d);
    void dragLine(int n, double d);
    // The page click at page y: the line whose menu opens (kendi), 0 for none.
    int sayfa_MouseDown(double y);

    // --- Output page ------------------------------------------------------------------------
    void ComposeOutputPage();
    // Copy rectangle of one line on the output page (edit canvas size × 7 / 3).
    int outputLineWidth() const;
    int outputLineHeight() const;
    // Height of a copy of `height` rows at the print scale, and the imprint's offset.
    int scaledHeight(int height) const;
    int imprintOffset() const;

  private:
    PieceHeader& header() { return score_.Header; }
    const PageRecord& page() const;
    PageRecord& page();
    int currentPage() const;
    void drawStrip(int n);
    void growPreview(int height);
    void reservePreviewRows();
    void placeTitleLabels();
    void destroyLineHandles();
    std::string titleText(int i, bool replacePageNumber) const;
    void composed();

    Score& score_;
    PageCanvases c_;
    PageHost& host_;
    // The lines whose strips the preview holds, kept as each strip is drawn, so that what
    // reads them never reads a stale picture.
    std::array<bool, kLineCapacity + 1> stripHeld_{};
};

}  // namespace zelmor
