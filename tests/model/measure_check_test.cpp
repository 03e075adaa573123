/*
 * Tests the measure checker, which reads a Score line by line and reports, through a dialog
 * object, each measure whose notes do not fill the length its usul sets. The helpers build element
 * records and put them into one-based lines. `pieceOf` puts those lines into a full-size Score.
 * `check` then runs `Mn_mezür_Click` with scripted answers and returns the texts in the order they
 * were shown. The tests cover the usul length table, the message for each kind of error, the
 * Abort/Retry/Ignore answers and the line count in the summary.
 */
#include "model/measure_check.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_dialogs.h"

using namespace zelmor;

namespace {

// Kind 42 marks an usul change. Its SubCode picks the measure length through `mezürzam`, so
// SubCode 5 gives 128 ticks, which is 4/4.
ElementRecord usul(int code) {
    ElementRecord e;
    e.Kind = 42;
    e.SubCode = static_cast<std::uint8_t>(code);
    return e;
}
// Kind 12 is a note. NoteValue is the denominator of its length (4 is a quarter, 8 an eighth), and
// Dot adds a dot to it.
ElementRecord note(int value, int dot = 0) {
    ElementRecord e;
    e.Kind = 12;
    e.NoteValue = static_cast<std::uint8_t>(value);
    e.Dot = static_cast<std::uint8_t>(dot);
    return e;
}
// Kind 31 is a rest. It keeps the length fields of `note`, so it counts toward the measure in the
// same way.
ElementRecord rest(int value) {
    ElementRecord e = note(value);
    e.Kind = 31;
    return e;
}
// NoteValue is left at 0. Its length then comes from BeamMarker and BeamJoinCode, so these count
// as eighths. A Triplet.Marker from 1 to 3 numbers the member.
ElementRecord beamed(int marker, int joinCode, int triplet = 0) {
    ElementRecord e = note(0);
    e.BeamMarker = static_cast<std::uint8_t>(marker);
    e.BeamJoinCode = static_cast<std::uint8_t>(joinCode);
    e.Triplet.Marker = static_cast<std::uint8_t>(triplet);
    return e;
}
// A member of a triplet that is not beamed (quarters and longer are not).
ElementRecord triplet(int value, int member) {
    ElementRecord e = note(value);
    e.Triplet.Marker = static_cast<std::uint8_t>(member);
    return e;
}
// The default kind 43 closes a measure. One test also uses kind 33.
ElementRecord bar(int kind = 43) {
    ElementRecord e;
    e.Kind = static_cast<std::uint8_t>(kind);
    return e;
}

// Elements are one-based and slot 0 stays empty. EndBar 1 ends the line's last measure, while 6
// carries it into the next line.
LineRecord lineOf(std::vector<ElementRecord> elements, int endBar = 1) {
    LineRecord l;
    l.Count = static_cast<std::uint8_t>(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) l.Elements[i + 1] = elements[i];
    l.EndBar = static_cast<std::uint8_t>(endBar);
    return l;
}

Score pieceOf(std::vector<LineRecord> lines) {
    Score s;
    // With kLineCapacity + 1 entries, `line(n)` is valid for every n from 1 to kLineCapacity.
    // Lines not given stay empty.
    s.LineTable.assign(kLineCapacity + 1, LineRecord{});
    for (std::size_t i = 0; i < lines.size(); ++i) s.line(static_cast<int>(i + 1)) = lines[i];
    return s;
}

std::vector<std::string> check(Score& s, std::deque<MsgAnswer> answers = {}) {
    ScriptedDialogs d;
    d.answers = std::move(answers);
    // Every dialog left unscripted is answered Ignore, up to 20 in all, so the check keeps going
    // after each error and reaches its summary.
    for (std::size_t i = d.answers.size(); i < 20; ++i) d.answers.push_back(MsgAnswer::Ignore);
    Mn_mezür_Click(s, kLineCapacity, d);
    std::vector<std::string> texts;
    for (const auto& m : d.shown) texts.push_back(m.text);
    return texts;
}

}  // namespace

// Lengths are in ticks, with a whole note equal to 128. So code 1 (64) is 2/4, code 2 (48) is 3/8
// and code 0 (32) is 2/8.
TEST(MeasureCheck, MeasureLengths) {
    const int expected[] = {32, 64,  48,  96, 64,  128, 80,  96,  192, 384, 112, 224, 128, 256,
                            72, 144, 288, 80, 160, 320, 176, 192, 384, 768, 208, 416, 224, 240};
    for (int code = 0; code <= 27; ++code) EXPECT_EQ(mezürzam(code), expected[code]) << code;
    // Codes below 0 or above 27 have no length and give 0.
    for (int code : {-1, 28, 55, 255}) EXPECT_EQ(mezürzam(code), 0) << code;
}

// Each expected list ends with the summary, unless the check stops before it.
TEST(MeasureCheck, Messages) {
    const std::string ok1 = "1 satır kotrol edildi, başka mezür hatası bulunmadı.";
    struct Case {
        const char* name;
        std::vector<LineRecord> lines;
        std::vector<std::string> expected;
    };
    // One traced case, "ten ticks too long": a whole note (128), a sixteenth (8) and a 64th (2)
    // make 138 in a 128-tick measure. The 10-tick excess is no single note value, so the message
    // gives the plain numbers 128 and 138.
    const Case cases[] = {
        {"quarter and two beamed eighths",
         {lineOf({usul(1), note(4), beamed(1, 0), beamed(3, 0), bar()})},
         {ok1}},
        {"an eighth missing",
         {lineOf({usul(1), note(4), note(8), bar()})},
         {"1. satırda bir adet 8 lik eksik var.", ok1}},
        {"dotted quarter and eighth", {lineOf({usul(1), note(4, 1), note(8)})}, {ok1}},
        {"beamed triplet in 3/8 counts two eighths",
         {lineOf({usul(2), beamed(1, 0, 1), beamed(2, 0, 2), beamed(3, 0, 3), bar()})},
         {"1. satırda bir adet 8 lik eksik var.", ok1}},
        {"triplet plus an eighth",
         {lineOf({usul(2), beamed(1, 0, 1), beamed(2, 0, 2), beamed(3, 0, 3), rest(8)})},
         {ok1}},
        {"a 64th too long",
         {lineOf({usul(5), note(1), note(64), bar()})},
         {"1. satırda bir adet 64 lük fazla var.", ok1}},
        {"ten ticks too long: plain numbers",
         {lineOf({usul(5), note(1), note(16), note(64), bar()})},
         {"1. satırda 128  138 fazla var.", ok1}},
        {"last measure of the line",
         {lineOf({usul(1), note(4)})},
         {"1. satırın son mezüründe bir adet 4 lük eksik var.", ok1}},
        {"end bar 6 carries the measure into the next line",
         {lineOf({usul(1), note(4)}, 6), lineOf({note(4), bar()})},
         {"2 satır kotrol edildi, başka mezür hatası bulunmadı."}},
        {"two bars in a row and a bar at the line start",
         {lineOf({usul(1), bar(), note(2), bar(), bar(33)})},
         {ok1}},
        {"voices other than 0 and 1 are not counted",
         {lineOf({usul(1), note(2),
                  [] {
                      // A note(2) of 64 ticks already fills 2/4 alone. This quarter on channel 2
                      // leaves no error only because it is not counted.
                      auto e = note(4);
                      e.Channel = 2;
                      return e;
                  }(),
                  bar()})},
         {ok1}},
        {"note before any usul",
         {lineOf({note(4), usul(1)})},
         {"usul bilinmiyor. Mezür kontrolü iptal edilecek."}},
        {"usul above 27",
         {lineOf({usul(1), note(4), note(8), bar()}), lineOf({usul(28), note(4)})},
         {"1. satırda bir adet 8 lik eksik var.", "büyük usullerin mezür kontrolü manuel yapılmalıdır."}},
        {"the usul carries into later lines",
         {lineOf({usul(3), note(2), note(4)}), lineOf({note(2), note(8)})},
         {"2. satırın son mezüründe bir adet 8 lik eksik var.",
          "2 satır kotrol edildi, başka mezür hatası bulunmadı."}},
        {"beamed codes without a value count as eighths",
         {lineOf({usul(0), beamed(1, 12), beamed(3, 12)})},
         {"1 satır kotrol edildi, başka mezür hatası bulunmadı."}},
        {"note value 0 counts nothing", {lineOf({usul(0), note(0), note(4)})}, {ok1}},
        // A triplet takes two of its notes' time whether it is beamed or not.
        {"an unbeamed quarter triplet and a half fill 4/4",
         {lineOf({usul(5), triplet(4, 1), triplet(4, 2), triplet(4, 3), note(2), bar()})},
         {ok1}},
        {"an unbeamed quarter triplet and a quarter leave a quarter missing in 4/4",
         {lineOf({usul(5), triplet(4, 1), triplet(4, 2), triplet(4, 3), note(4), bar()})},
         {"1. satırda bir adet 4 lük eksik var.", ok1}},
        {"an unbeamed half triplet fills 4/4, an eighth triplet 2/8",
         {lineOf({usul(5), triplet(2, 1), triplet(2, 2), triplet(2, 3), bar(), usul(0), triplet(8, 1),
                  triplet(8, 2), triplet(8, 3), bar()})},
         {ok1}},
        {"members whose triplet lost its first note count as notes of their own",
         {lineOf({usul(3), note(4), triplet(4, 2), triplet(4, 3), bar()})},
         {ok1}},
        {"triplet marker on the last element counts the whole triplet",
         {lineOf({usul(1), note(4), beamed(1, 0, 1)})},
         {ok1}},
        {"an emptied line in the middle is passed over and the lines after it checked",
         {lineOf({usul(1), note(2), bar()}), LineRecord{}, lineOf({note(4), note(8), bar()})},
         {"3. satırda bir adet 8 lik eksik var.", "2 satır kotrol edildi, başka mezür hatası bulunmadı."}},
        {"an empty first line", {LineRecord{}, lineOf({usul(1), note(2)})}, {ok1}},
        {"end bar 6 carries the measure over an empty line",
         {lineOf({usul(1), note(4)}, 6), LineRecord{}, LineRecord{}, lineOf({note(4), bar()})},
         {"2 satır kotrol edildi, başka mezür hatası bulunmadı."}},
    };
    // Each case gets a new Score, so no line or usul is left over from the case before.
    for (const Case& c : cases) {
        Score s = pieceOf(c.lines);
        EXPECT_EQ(check(s), c.expected) << c.name;
    }
}

// Both measures of `twoShort` are a quarter short of 2/4.
TEST(MeasureCheck, AbortRetryIgnore) {
    const LineRecord twoShort = lineOf({usul(1), note(4), bar(), note(4), bar()});
    const std::string shortText = "1. satırda bir adet 4 lük eksik var.";
    {
        Score s = pieceOf({twoShort});
        ScriptedDialogs d;
        // After Retry and then Abort, exactly two messages appear and no summary follows. The
        // first message carries the Abort/Retry/Ignore buttons, the exclamation icon and the
        // program title.
        d.answers = {MsgAnswer::Retry, MsgAnswer::Abort};
        Mn_mezür_Click(s, kLineCapacity, d);
        ASSERT_EQ(d.shown.size(), 2u);
        EXPECT_EQ(d.shown[1].text, shortText);
        EXPECT_EQ(d.shown[0].buttons, MsgButtons::AbortRetryIgnore);
        EXPECT_EQ(d.shown[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(d.shown[0].title, "Zelmor 2018");
    }
    {
        Score s = pieceOf({twoShort});
        // When both errors are ignored, each short measure is reported once and then the summary
        // is shown.
        EXPECT_EQ(check(s, {MsgAnswer::Ignore, MsgAnswer::Ignore}),
                  (std::vector<std::string>{shortText, shortText,
                                            "1 satır kotrol edildi, başka mezür hatası bulunmadı."}));
    }
    {
        Score s = pieceOf({twoShort});
        const Score before = s;
        // The check reads the lines without changing any of them. It leaves the last line it read
        // in ScratchLine.
        check(s);
        EXPECT_TRUE(s.LineTable == before.LineTable);
        // The last line read is the last one with elements.
        EXPECT_TRUE(s.ScratchLine == twoShort);
    }
}

TEST(MeasureCheck, SummaryCountsUpToTheChooserMaximum) {
    // Usul 0 is 2/8, which is 32 ticks, so a single quarter fills each line exactly and no error
    // is reported.
    Score s = pieceOf({lineOf({usul(0), note(4)}), lineOf({note(4)}), lineOf({note(4)})});
    ScriptedDialogs d;
    Mn_mezür_Click(s, 2, d);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text, "2 satır kotrol edildi, başka mezür hatası bulunmadı.");
    EXPECT_EQ(d.shown[0].icon, MsgIcon::Information);
}
