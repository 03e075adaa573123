/*
 * Builds the state a new piece starts from: a blank header with default titles, pages, lyric
 * blocks and fonts, a blank line, and the default settings of the line passage. Preferences come
 * from the program folder's preferences file, range-checked, or from built-in defaults when that
 * file cannot be read. They are copied into the header, and its flags are then brought to true or
 * false. The same flag and page settling also serves a piece opened from its file.
 */
#include "model/new_piece.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "model/file_io.h"
#include "model/packed_io.h"
#include "model/preference_ranges.h"
#include "model/preferences_file.h"

namespace zelmor {
namespace {

// Every font gets the default face and is never italic; bold is stored as kTrue or kFalse, not as
// a C++ bool.
void setFont(FontRecord& f, int size, bool bold) {
    f.FontName.assign(kDefaultFontFace);
    f.FontSize = static_cast<std::int16_t>(size);
    f.FontBold = bold ? kTrue : kFalse;
    f.FontItalic = kFalse;
}

// This is constexpr so sanitizePreferences can hold the defaults as a compile-time constant;
// fields not set here keep what PreferencesRecord's own initializers give.
constexpr PreferencesRecord defaultPreferenceValues() {
    PreferencesRecord p;
    p.LineStyles = {0, 1, 0};
    p.TieWidthScreen = kDefaultTieWidth;
    p.TieWidthPrint = kDefaultTieWidth;
    p.LyricPlacement = 1;
    p.TripletOption = kTrue;
    p.ReturnToNormalMode = kTrue;
    p.MouseLedgerLines = kTrue;
    p.WarningSounds = kTrue;
    return p;
}

}  // namespace

FontRecord newPieceFont(int font) {
    constexpr struct {
        int size;
        bool bold;
    } kFonts[6] = {{30, false}, {24, false}, {14, false}, {14, false}, {16, false}, {16, true}};
    // Out-of-range font numbers take the nearest end: 0 gives font 1 (30, regular) and 9 gives
    // font 6 (16, bold).
    const auto& k = kFonts[std::clamp(font, 1, 6) - 1];
    FontRecord f;
    setFont(f, k.size, k.bold);
    return f;
}

void emptyExpression(ExpressionRecord& x) {
    setFont(x.Font, 18, true);
    x.Placement = 0;
    x.Text.assign("");
    x.X = 0;
}

void satıratamaları(LineRecord& line) {
    // Elements and Identities are value-initialized; PassageMarks and DotGap are left as the line
    // had them.
    for (auto& e : line.Elements) e = ElementRecord{};
    line.Identities = {};
    for (auto& x : line.Expressions) emptyExpression(x);
    line.Count = 0;
    line.GroupUnit = 0;
    line.SpacingStep = 3;
    line.StartX = 40;
    line.MaxSpacing = 40;
    line.EndX = 800;
    line.EndBar = 1;
    line.SyllableOffset = 60;
    for (auto& v : line.Verses) v.assign("");
}

void setLinePassageDefaults(PassageRecord& p) {
    p.Name.assign("Satır");
    p.UnitNote = 4;
    p.TempoIn = 80;
    p.Voice[0].assign("KANUN");
    p.Transpose[0] = 22;
    p.Channels = 1;
}

bool readPreferencesFile(const std::string& path, PreferencesRecord& out) {
    // The record is the file's first 256 bytes; what follows it belongs to no one here and
    // is kept by the writer.
    std::vector<std::uint8_t> bytes;
    // Short-circuit order matters: a failed read or fewer than kPreferencesBytes returns false
    // before unpack, and unpack itself leaves `out` unchanged on failure.
    return readFileAtMost(path, kPreferencesFileLimit, bytes).ok() && bytes.size() >= kPreferencesBytes &&
           unpack(std::span(bytes.data(), kPreferencesBytes), out);
}

void sanitizePreferences(PreferencesRecord& p) {
    constexpr PreferencesRecord d = defaultPreferenceValues();
    const auto settle = [](std::uint8_t& value, PreferenceRange range, std::uint8_t fallback) {
        // Only a byte outside its range is replaced, so in-range user choices survive; the on/off
        // flags are not checked here but settled later by settlePreferenceFlags.
        if (!range.holds(value)) value = fallback;
    };
    settle(p.LineStyles.Dolap, kDolapLineStyles, d.LineStyles.Dolap);
    settle(p.LineStyles.Saz, kSazLineStyles, d.LineStyles.Saz);
    settle(p.LineStyles.Syllable, kSyllableLineStyles, d.LineStyles.Syllable);
    settle(p.TieWidthScreen, kTieWidths, d.TieWidthScreen);
    settle(p.TieWidthPrint, kTieWidths, d.TieWidthPrint);
    settle(p.LyricPlacement, kLyricPlacements, d.LyricPlacement);
}

void settlePageRecords(PieceHeader& header) {
    for (PageRecord& pr : header.Pages) {
        // Each value is moved to the nearest value the page view's range shows; a value already
        // inside it is expected to stay as it is.
        pr.TopY = static_cast<std::int16_t>(kPageLevels.nearest(pr.TopY));
        pr.LineSpacing = static_cast<std::uint8_t>(kPageSpacings.nearest(pr.LineSpacing));
    }
}

void settlePreferenceFlags(PieceHeader& h, PreferencesFrom from) {
    auto settle = [from](Bool16& flag) {
        // A stored 1, for example, reads false from a piece file but true from a preferences file.
        const bool on = from == PreferencesFrom::PieceFile ? flag == kTrue : flag != 0;
        flag = on ? kTrue : kFalse;
    };
    settle(h.ReturnToNormalMode);
    settle(h.MouseLedgerLines);
    settle(h.WarningSounds);
    // The triplet option is treated the same whatever the source: any nonzero value becomes kTrue.
    h.TripletOption = h.TripletOption != 0 ? kTrue : kFalse;
}

void eseratamaları(Score& score, const std::string& programFolder) {
    // A new piece starts from a blank header, as the first piece of a run does: nothing of a
    // piece open before (its line gaps, its passages' settings and çeşnis, its user key
    // signature) reaches it.
    score.Header = PieceHeader{};
    PieceHeader& h = score.Header;
    score.FileVersion = kProgramVersion;
    h.Reserved0.assign("");
    h.Reserved16 = 0;

    for (auto& p : h.Passages) {
        p.FirstNote = 0;
        p.LastNote = 0;
        p.Name.assign("");
    }
    h.PassageCount = 0;

    for (int t = 0; t < 3; ++t) {
        setFont(h.Titles[t].Font, 24, false);
        h.Titles[t].Text.assign("");
    }
    // Titles 0-2 are 24 point and the first of them is bold; titles 3-8 are 18 point.
    h.Titles[0].Font.FontBold = kTrue;
    for (int t = 3; t < 9; ++t) {
        setFont(h.Titles[t].Font, 18, false);
        h.Titles[t].Text.assign("");
    }

    for (int page = 1; page <= 20; ++page) {
        PageRecord& pr = h.Pages[page - 1];
        // t % 3 gives each group of three titles the Y positions 30, 50 and 70.
        for (int t = 0; t < 9; ++t) pr.TitlePositions[t] = {0, static_cast<std::int16_t>(30 + 20 * (t % 3))};
        pr.TopY = 80;
        pr.FirstLine = static_cast<std::uint8_t>(10 * (page - 1) + 1);
        pr.LineSpacing = 90;
    }

    for (int i = 1; i <= 6; ++i) {
        // Lyric block i sits at X = 20 * i and Y = 1006 - 30 = 976.
        h.LyricBlockPositions[i - 1] = {static_cast<std::int16_t>(20 * i),
                                        static_cast<std::int16_t>(std::nearbyint(kPageScaleHeight - 30.0))};
        h.LyricBlocks[i - 1].Page = 1;
        h.LyricBlocks[i - 1].Text.assign("");
    }

    for (int font = 1; font <= 6; ++font) h.Fonts[font - 1] = newPieceFont(font);

    h.Reserved11596[0] = 4;
    h.Reserved11596[4] = 10;

    const std::filesystem::path prefsPath = std::filesystem::path(programFolder) / "Tercih.dat";
    PreferencesRecord prefs = defaultPreferenceValues();
    PreferencesRecord read;
    // When the file is missing or unreadable, prefs keeps the defaults and score.Preferences is
    // left untouched.
    if (readPreferencesFile(prefsPath.string(), read)) {
        sanitizePreferences(read);
        score.Preferences = read;
        prefs = read;
    }
    copyPreferenceFields(prefs, h);
    // PreferencesFile is passed because these flags came from the preferences file, so any nonzero
    // flag reads as true.
    settlePreferenceFlags(h, PreferencesFrom::PreferencesFile);

    setLinePassageDefaults(h.LinePassage);
}

}  // namespace zelmor
