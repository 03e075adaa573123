#include "edit/syllables.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

// The boxes open with the verses without their padding (blanks, or the NULs of a line
// never written), so that what is typed at a box's end follows its verse; a verse the
// file cannot keep whole refuses all four, naming why, and nothing is cut.
TEST(SyllableBoxes, BlankBoxesEmptyAndVersesAreTrimmedAndPadded) {
    EXPECT_EQ(blankVerseBox("    "), "");
    EXPECT_EQ(blankVerseBox(" a "), " a ");
    LineRecord line;
    line.Verses[1].assign(" eski");
    EXPECT_EQ(loadVerses(line), (std::array<std::string, 4>{"", " eski", "", ""}));
    ASSERT_FALSE(storeVerses(line, {"  Ne  ha ber  ", "", "   ", std::string(100, 'x')}));
    EXPECT_EQ(line.Verses[0].str(), "Ne  ha ber" + std::string(90, ' '));
    EXPECT_EQ(line.Verses[1].str(), std::string(100, ' '));
    EXPECT_EQ(line.Verses[2].str(), std::string(100, ' '));
    EXPECT_EQ(line.Verses[3].str(), std::string(100, 'x'));
    EXPECT_EQ(storeVerses(line, {"yeni", "Ω", "", ""}),
              "Bu yazıdaki \"Ω\" harfi dosyada saklanamaz; yazı kaydedilmedi.");
    EXPECT_EQ(storeVerses(line, {"yeni", "", "", std::string(100, 'x') + " di"}),
              "Bu yazı en çok 100 harf olabilir; yazı kaydedilmedi.");
    EXPECT_EQ(line.Verses[0].trimmed(), "Ne  ha ber");
    EXPECT_EQ(line.Verses[3].str(), std::string(100, 'x'));
}

// A line from a compact spelling: one entry per element.
struct El {
    int kind;
    int slur = 0;     // layer 2 marker
    int triplet = 0;  // marker
    int saz = 0;
    int cont = 0;  // continuation marker
};

std::vector<int> linked(const std::vector<El>& els) {
    LineRecord line;
    line.Count = static_cast<std::uint8_t>(els.size());
    for (std::size_t i = 0; i < els.size(); ++i) {
        ElementRecord& e = line.Elements[i + 1];
        e.Kind = static_cast<std::uint8_t>(els[i].kind);
        e.Slur[1].Marker = static_cast<std::uint8_t>(els[i].slur);
        e.Triplet.Marker = static_cast<std::uint8_t>(els[i].triplet);
        e.SazMarker = static_cast<std::uint8_t>(els[i].saz);
        e.SlurContinuation.Marker = static_cast<std::uint8_t>(els[i].cont);
        e.SyllableLinked = 1;
    }
    line.Elements[line.Count + 1].SyllableLinked = 1;  // past the line: untouched
    linkSyllablesAutomatically(line);
    std::vector<int> out;
    for (std::size_t i = 1; i <= els.size(); ++i) out.push_back(line.Elements[i].SyllableLinked);
    EXPECT_EQ(line.Elements[line.Count + 1].SyllableLinked, 1);
    return out;
}

TEST(AutomaticSyllables, WhichNotesTakeASyllable) {
    struct Case {
        const char* what;
        std::vector<El> line;
        std::vector<int> expected;
    } cases[] = {
        {"notes, rest, bar, empty", {{12}, {31}, {43}, {36}, {14}}, {1, 0, 0, 0, 1}},
        {"slur: first only", {{12, 1}, {13, 2}, {14, 3}, {15}}, {1, 0, 0, 1}},
        {"triplet: first only", {{12, 0, 1}, {13, 0, 2}, {14, 0, 3}, {12}}, {1, 0, 0, 1}},
        {"saz cue: none", {{12, 0, 0, 1}, {13, 0, 0, 2}, {14, 0, 0, 3}, {12}}, {0, 0, 0, 1}},
        {"tie from the previous line at 3", {{12}, {13}, {14, 0, 0, 0, 1}, {15}, {16}}, {0, 0, 0, 1, 1}},
        {"slur to the next line at 2", {{12}, {13, 0, 0, 0, 2}, {14}, {15}}, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(linked(c.line), c.expected) << c.what;
}

}  // namespace
}  // namespace zelmor
