#pragma once

// The piece's free texts: the header fonts, the nine page titles, the six lyric blocks
// and the three expressions of the edited line. The dialogs of app/ hold the boxes; the
// values go in and out of the records here. Every text is checked against its field of
// the piece file before anything is stored: a character the file's code page lacks, or a
// text longer than the field, is refused and named, never replaced or cut.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/drawing_context.h"
#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

// What the font dialog shows and hands back.
struct FontChoice {
    std::string name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontChoice&) const = default;
};

// The system's font dialog. The caller fills the choice; after a cancel it still holds
// what the caller put in.
class FontPicker {
  public:
    virtual ~FontPicker() = default;
    virtual void ShowFont(FontChoice& choice) = 0;
};

// The warning shown when a font's name holds a character the piece file cannot store.
inline const char* const kTextNotStorable =
    "Bu yazıda eser dosyasının saklayamayacağı bir harf var; yazı kaydedilmedi.";

// True when every character of the UTF-8 text has a byte in the Turkish code page.
bool fitsPieceCodePage(std::string_view utf8);
// Characters (not bytes) of a UTF-8 text.
int characterCount(std::string_view utf8);
// Size of a font choice as the records keep it: a whole number, halves to even, within
// kMinFontSize..kMaxFontSize points.
constexpr int kMinFontSize = 4, kMaxFontSize = 96;
std::int16_t roundedFontSize(double size);

FontChoice fontChoiceOf(const FontRecord& record);
// False (record untouched) when the name cannot be stored.
bool storeFontChoice(const FontChoice& choice, FontRecord& record);

// One of the five header-font menu items: font #fontNo (2..6) through the font dialog,
// into the piece's header. The refusal text, or nothing.
std::optional<std::string> chooseHeaderFont(Score& score, int fontNo, FontPicker& picker);

// --- Titles -------------------------------------------------------------------------------
struct TitleBox {
    std::string text;
    FontChoice font;
};
constexpr int kTitleBoxLength = static_cast<int>(decltype(TitleRecord::Text)::size());
std::array<TitleBox, 9> loadTitles(const PieceHeader& header);
// All nine or none: the refusal text when one of them cannot be stored.
std::optional<std::string> storeTitles(PieceHeader& header, const std::array<TitleBox, 9>& boxes);

// --- Lyric blocks -------------------------------------------------------------------------
constexpr int kLyricBoxLength = static_cast<int>(decltype(LyricBlockRecord::Text)::size());
// The two counters under the lyric box for a text of `typed` characters, a line break two
// (the record keeps carriage return and line feed).
std::string typedCounter(int typed);
std::string remainingCounter(int typed);
// The leading number of a text as the page box reads it: blanks skipped, a sign, digits
// and a fraction; 0 when the text does not start with one.
double leadingNumber(std::string_view text);
// Block n (1..6): text and page. Refuses a text the file cannot hold and a page outside
// 0..255 (the record keeps it in one byte); nothing is stored then.
std::optional<std::string> storeLyricBlock(PieceHeader& header, int n, const std::string& text,
                                           const std::string& pageText);

// --- Expressions --------------------------------------------------------------------------
// The box takes fewer characters than the record keeps.
constexpr int kExpressionBoxLength = 21;
inline const char* const kNoNotesYet = "Bu işlem notalar yazıldıktan sonra geçerlidir.";

struct ExpressionBox {
    std::string text;
    FontChoice font;
    int metronome = 0;   // Option1: 0 none, 1 quarter, 2 eighth, 3 sixteenth
    bool dolap = false;  // Check1
};

// Opening on slot n: loads the box (text, font, the dolap tick) from a slot that holds an
// expression, and resets a bad metronome value; an empty slot leaves the box as it was.
// False (the message shown) when the line has no elements yet.
bool openExpressionSlot(LineRecord& line, int n, ExpressionBox& box, Dialogs& dialogs);

enum class ExpressionResult { Refused, Cleared, Armed };
// "TAMAM" on slot k of `line`, the edited line. Cleared: the slot is free again. Armed: the slot holds the
// new text and the drag image is in kücükimzapenc with the clean canvas in yedekpencere; the caller sets
// ifadegezdir and the placing pointer. The line is drawn again through `host`; a text the file cannot hold is
// refused with a message there.
ExpressionResult storeExpression(DrawingContext& ctx, LineRecord& line, int k, const ExpressionBox& box,
                                 EditHost& host);
// The placing click (completed by the mouse editor): the top-left corner of the text.
void placeExpression(LineRecord& line, int k, int x, int y);

// A click on expression handle n: the dialog opens on slot n (openExpressionSlot), which
// its "TAMAM" and the placing click then work on.
bool openExpression(LineRecord& line, EditorState& st, int n, ExpressionBox& box, Dialogs& dialogs);
// "TAMAM" on the slot opened: storeExpression; when Armed, the editor waits for the
// placing click.
ExpressionResult confirmExpression(DrawingContext& ctx, LineRecord& line, EditorState& st,
                                   const ExpressionBox& box, EditHost& host);

}  // namespace zelmor
