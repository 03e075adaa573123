// The changes of the piece outside its lines: the preferences, the page view's records and
// the playback channel. Each goes through changePiece, which settles the line shown first
// and then draws again what shows the piece, in whatever view it was made; whether the
// piece differs from its clean state is asked of the bytes a save would write, so no change
// has to remember to say so.

#include <algorithm>
#include <filesystem>

#include "model/preferences_file.h"
#include "perform/passage_time.h"
#include "session/document_session.h"

namespace zelmor {

void DocumentSession::pieceChangeDrawn(Redraw redraw, const std::vector<int>& rows) {
    if (!score_.pieceOpen()) return;
    // The page is composed again in whatever view the change was made: the page view, its
    // output and the preview then agree whenever the user gets to them.
    switch (redraw) {
        case Redraw::Nothing:
            return;
        case Redraw::Page:
            // The page code composed the page as it changed it.
            break;
        case Redraw::Titles:
            pages_.SayfaYaz(true, false);
            break;
        case Redraw::LyricBlocks:
            for (int i = 1; i <= 6; ++i) pages_.güfte_hazırla(i);
            pages_.SayfaYaz(false, false);
            break;
        case Redraw::Rows:
            // Composes the page, and says so, only where it shows one of the rows.
            rowsChanged(rows);
            return;
        case Redraw::EveryLine:
            lineLookChanged();
            pages_.SayfaYaz(false, false);
            // The performance view shows the strips just drawn.
            if (view_ == DocumentView::Performance && plan_) plan_->host.previewChanged();
            break;
    }
    window_.pageDrawn();
}

void DocumentSession::setPreference(Preference preference, int value) {
    PieceHeader& h = score_.Header;
    std::uint8_t* byte = nullptr;
    Bool16* flag = nullptr;
    PreferenceRange range{0, 0};
    switch (preference) {
        case Preference::TripletCurved:
            flag = &h.TripletOption;
            break;
        case Preference::LineStyleSyllable:
            byte = &h.LineStyles.Syllable, range = kSyllableLineStyles;
            break;
        case Preference::LineStyleSaz:
            byte = &h.LineStyles.Saz, range = kSazLineStyles;
            break;
        case Preference::LineStyleDolap:
            byte = &h.LineStyles.Dolap, range = kDolapLineStyles;
            break;
        case Preference::TieWidthScreen:
            byte = &h.TieWidthScreen, range = kTieWidths;
            break;
        case Preference::TieWidthPrint:
            byte = &h.TieWidthPrint, range = kTieWidths;
            break;
        case Preference::LyricPlacement:
            byte = &h.LyricPlacement, range = kLyricPlacements;
            break;
        case Preference::ReturnToNormalMode:
            flag = &h.ReturnToNormalMode;
            break;
        case Preference::MouseLedgerLines:
            flag = &h.MouseLedgerLines;
            break;
        case Preference::WarningSounds:
            flag = &h.WarningSounds;
            break;
    }
    // Three choices no drawing reads; every other one changes how lines are drawn.
    const bool drawn = preference != Preference::ReturnToNormalMode &&
                       preference != Preference::MouseLedgerLines && preference != Preference::WarningSounds;
    const Redraw redraw = drawn ? Redraw::EveryLine : Redraw::Nothing;
    if (flag) {
        const Bool16 v = value != 0 ? kTrue : kFalse;
        if (*flag != v) changePiece(redraw, [&] { *flag = v; });
    } else if (range.holds(value) && *byte != value) {
        changePiece(redraw, [&] { *byte = static_cast<std::uint8_t>(value); });
    }
}

std::optional<std::string> DocumentSession::keepPreferencesForNewPieces() {
    preferencesFromHeader(score_.Header, score_.Preferences);
    const std::string path = (std::filesystem::path(commands_.programFolder()) / "Tercih.dat").string();
    if (auto written = writePreferencesFile(path, score_.Preferences); !written.ok())
        return "Tercihleriniz kaydedilemedi.\n\n" + written.error();
    return std::nullopt;
}

void DocumentSession::movePageLevel(int value) {
    if (score_.pieceOpen()) changePiece(Redraw::Page, [&] { pages_.SeviyeSürgüsü_Change(value); });
}

void DocumentSession::movePageSpacing(int value) {
    if (score_.pieceOpen()) changePiece(Redraw::Page, [&] { pages_.SıklıkSürgüsü_Change(value); });
}

void DocumentSession::giveLineToNextPage() {
    if (score_.pieceOpen()) changePiece(Redraw::Page, [&] { pages_.but_Satır_İleri_Click(); });
}

void DocumentSession::takeLineFromNextPage() {
    if (score_.pieceOpen()) changePiece(Redraw::Page, [&] { pages_.but_Satır_Geri_Click(); });
}

void DocumentSession::closePageGaps() {
    if (score_.pieceOpen()) changePiece(Redraw::Page, [&] { pages_.But_TamSayfa_Click(); });
}

void DocumentSession::dragTitle(int i, double dy) {
    if (score_.pieceOpen()) changePiece(Redraw::Page, [&] { pages_.dragTitle(i, dy); });
}

void DocumentSession::dragLyric(int i, double dx, double dy) {
    if (score_.pieceOpen()) changePiece(Redraw::Page, [&] { pages_.dragLyric(i, dx, dy); });
}

void DocumentSession::dragLine(int n, double dy) {
    if (score_.pieceOpen()) changePiece(Redraw::Page, [&] { pages_.dragLine(n, dy); });
}

void DocumentSession::dragArea(int n, double dy) {
    if (score_.pieceOpen()) changePiece(Redraw::Page, [&] { pages_.dragArea(n, dy); });
}

void DocumentSession::chooseLinePlaybackChannels(int channels) {
    if (!kChannelPairs.holds(channels)) return;
    changePiece(Redraw::Nothing, [&] { setVoiceChannel(score_.Header.LinePassage, 1, channels); });
}

void DocumentSession::choosePrintScale(float scale) { pages_.PrintScale = scale; }

void DocumentSession::toggleHandles() {
    if (score_.pieceOpen()) pages_.but_markaj_Click();
}

bool DocumentSession::pieceChanged() const {
    return score_.pieceOpen() && (hasUnstoredEdits() || commands_.pieceDiffersFromClean());
}

}  // namespace zelmor
