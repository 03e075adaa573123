// Every name of the old screens and procedures that a header of the program declares is
// explained where a reader looks for it: in docs/GLOSSARY.md, or by a comment beside its
// declaration in that header. The program's own names are English: a name is an old one
// when one of its words is neither English (tests/tree/english_words.txt) nor a word or a
// part the glossary explains, or when it is a form designer's default control name
// (`Frame3`, `Label10`). Turkish letters or not: `hatve` and `yenisatirsayisi` are old names
// as much as `seçilen`.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/tree/tree_files.h"

namespace {

namespace fs = std::filesystem;
using tree::codeOnly;
using tree::kRoot;
using tree::readText;

bool isDesignerName(const std::string& name) {
    static const std::regex designer(
        "(Check|Command|Frame|HScroll|VScroll|Image|Label|List|Option|Picture|Text|"
        "Timer)[0-9].*");
    return std::regex_match(name, designer);
}

bool identifierByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '_';  // bytes from 0x80 on are parts of letters
}

// The identifiers of `code`, each with its line.
std::vector<std::pair<std::string, int>> identifiers(const std::string& code) {
    std::vector<std::pair<std::string, int>> out;
    int line = 1;
    for (std::size_t i = 0; i < code.size();) {
        if (code[i] == '\n') ++line;
        if (!identifierByte(code[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < code.size() && identifierByte(code[end])) ++end;
        if (!std::isdigit(static_cast<unsigned char>(code[i])))
            out.emplace_back(code.substr(i, end - i), line);
        i = end;
    }
    return out;
}

// The text with the Turkish letters written as the ASCII letters they are typed as when
// the keyboard has none (`satır` as `satir`), capitals kept.
std::string asAscii(const std::string& text) {
    static const std::pair<const char*, char> kLetters[] = {{"ç", 'c'}, {"Ç", 'C'}, {"ğ", 'g'}, {"Ğ", 'G'},
                                                            {"ı", 'i'}, {"İ", 'I'}, {"ö", 'o'}, {"Ö", 'O'},
                                                            {"ş", 's'}, {"Ş", 'S'}, {"ü", 'u'}, {"Ü", 'U'}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [letter, ascii] : kLetters) {
            const std::string_view l(letter);
            if (text.compare(i, l.size(), l) == 0) {
                out += ascii, i += l.size(), replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The words a name is made of, in lower case: it is cut at underscores and digits, before
// a capital that starts a word and after a run of capitals (`KeySigStep`: key, sig, step;
// `SECILEN`: secilen; `clsMP3Hdr`: cls, mp, hdr).
std::vector<std::string> wordsOf(const std::string& name) {
    static const std::regex word("[A-Z]+(?![a-z])|[A-Z]?[a-z]+");
    const std::string ascii = asAscii(name);
    std::vector<std::string> out;
    for (auto w = std::sregex_iterator(ascii.begin(), ascii.end(), word); w != std::sregex_iterator(); ++w)
        out.push_back(lower(w->str()));
    return out;
}

// The words in `text` between backticks, each with the name it is written in.
std::vector<std::string> quoted(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        for (const auto& [name, line] : identifiers(text.substr(open + 1, close - open - 1)))
            out.push_back(name);
        open = close;
    }
    return out;
}

// The name of the control or procedure a name is made from (docs/GLOSSARY.md, "Parts of
// names"): without the trailing underscore of a member, the event of a handler, and the
// word for the member that holds a form's controls or a picture.
std::string baseName(std::string name) {
    static const std::regex added(
        "_+$|_(Click|DblClick|Change|MouseDown|MouseMove|MouseUp|KeyDown|KeyPress|"
        "LostFocus|Timer|Scroll)$|(.)(Controls|Box|Canvas|Menu|Row)_*$");
    for (std::string shorter; (shorter = std::regex_replace(name, added, "$2")) != name;) name = shorter;
    return name;
}

// What the glossary explains: whole names (every name between backticks, and the name each
// is made from), and the words and parts that names are made of (the first column of the
// tables "Domain words" and "Parts of names").
struct Glossary {
    std::set<std::string> names;
    std::set<std::string> words;  // in lower case, in ASCII letters
};

Glossary readGlossary(const std::string& text) {
    Glossary g;
    for (const std::string& name : quoted(text)) {
        g.names.insert(name);
        g.names.insert(baseName(name));
    }
    std::stringstream in(text);
    bool ofWords = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("## ")) ofWords = line == "## Domain words" || line == "## Parts of names";
        if (!ofWords || !line.starts_with("| ")) continue;
        const std::string first = line.substr(0, line.find('|', 1));
        for (const std::string& word : quoted(first)) g.words.insert(lower(asAscii(word)));
    }
    return g;
}

// Every word of tests/tree/english_words.txt.
std::set<std::string> readEnglish(const std::string& text) {
    std::set<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#")) continue;
        std::stringstream words(line);
        for (std::string w; words >> w;) out.insert(w);
    }
    return out;
}

// How names are told apart: the English words of the program and what the glossary explains.
struct Vocabulary {
    std::set<std::string> english;
    Glossary glossary;

    bool knownPiece(const std::string& piece) const {
        return piece.size() >= 3 && (english.contains(piece) || glossary.words.contains(piece));
    }
    // A word no one can judge (one or two letters), an English word, a word the glossary
    // explains or its English plural (`komas`), or words of these run together without
    // capitals (`ilkperde`, `bitrate`).
    bool knownWord(const std::string& word) const {
        if (word.size() < 3 || english.contains(word) || glossary.words.contains(word)) return true;
        if (word.ends_with('s') && glossary.words.contains(word.substr(0, word.size() - 1))) return true;
        std::vector<bool> reached(word.size() + 1, false);
        reached[0] = true;
        for (std::size_t from = 0; from < word.size(); ++from) {
            if (!reached[from]) continue;
            for (std::size_t to = from + 3; to <= word.size(); ++to)
                if (knownPiece(word.substr(from, to - from))) reached[to] = true;
        }
        return reached[word.size()];
    }
    // An old name: a designer's control name, or a name with a word that is neither English
    // nor explained by the glossary.
    bool isOldName(const std::string& name) const {
        if (isDesignerName(name)) return true;
        const std::vector<std::string> words = wordsOf(name);
        return !std::all_of(words.begin(), words.end(), [&](const std::string& w) { return knownWord(w); });
    }
    bool explainedByGlossary(const std::string& name) const {
        return glossary.names.contains(name) || glossary.names.contains(baseName(name));
    }
};

// Whether a comment says what a thing is: two words at least besides the name itself (a
// trailing "// x", "// 10" or "// hatve" does not).
bool saysWhatItIs(const std::string& comment, const std::string& name) {
    static const std::regex word("[A-Za-z\\x80-\\xff]{2,}");
    const std::vector<std::string> own = wordsOf(name);
    int words = 0;
    for (auto w = std::sregex_iterator(comment.begin(), comment.end(), word); w != std::sregex_iterator();
         ++w)
        if (w->str() != name && std::find(own.begin(), own.end(), lower(asAscii(w->str()))) == own.end())
            ++words;
    return words >= 2;
}

// A comment that says what the name is stands beside its declaration: after the name on
// its line, or on the line before it.
bool commentedAt(const std::vector<std::string>& lines, int line, const std::string& name) {
    const std::string& at = lines[static_cast<std::size_t>(line - 1)];
    const std::size_t found = at.find(name);
    if (found != std::string::npos) {
        const std::size_t comment = at.find("//", found);
        if (comment != std::string::npos && saysWhatItIs(at.substr(comment + 2), name)) return true;
    }
    if (line < 2) return false;
    const std::string& before = lines[static_cast<std::size_t>(line - 2)];
    const std::size_t first = before.find_first_not_of(" \t");
    return first != std::string::npos && before.compare(first, 2, "//") == 0 &&
           saysWhatItIs(before.substr(first + 2), name);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    out.emplace_back();
    return out;
}

// The old names of a header's code that neither the glossary nor a comment beside their
// declaration explains, with the line each is first met on.
std::map<std::string, int> unexplainedNames(const std::string& text, const Vocabulary& v) {
    std::map<std::string, int> firstLine;
    for (const auto& [name, line] : identifiers(codeOnly(text)))
        if (v.isOldName(name) && !v.explainedByGlossary(name)) firstLine.emplace(name, line);
    const std::vector<std::string> lines = linesOf(text);
    std::erase_if(firstLine,
                  [&](const auto& entry) { return commentedAt(lines, entry.second, entry.first); });
    return firstLine;
}

Vocabulary programVocabulary() {
    Vocabulary v;
    v.english = readEnglish(readText(kRoot / "tests" / "tree" / "english_words.txt"));
    v.glossary = readGlossary(readText(kRoot / "docs" / "GLOSSARY.md"));
    return v;
}

TEST(Glossary, OldNamesAreToldByTheirWordsAndExplainedBesideTheirDeclaration) {
    Vocabulary v;
    v.english = readEnglish(
        "# words\nline draw\nnote step count\nwidth key sig\nstruct controls label nullptr void int const "
        "char text float");
    v.glossary = readGlossary(R"(## Domain words
| word | meaning |
|---|---|
| `satır` | a line |
| `ses`, `nota` | a sound; a note |
## Parts of names
| part | meaning |
|---|---|
| `ilk`, `son` | first, last: `xilk` |
## Procedures
| name | what it does |
|---|---|
| `elemyaz2` | draws the line (`hatve` is the unit) |
)");
    const struct {
        const char* name;
        bool old;
    } names[] = {
        {"drawLine", false},   {"KeySigStep", false},  {"kNoteCount", false},     {"x1", false},
        {"satırWidth", false}, {"SatirWidth", false},  {"ilkses", false},         {"sonNota", false},
        {"notas", false},      {"hatve", true},        {"yenisatirsayisi", true}, {"seçilen", true},
        {"Label10", true},     {"Frame3_Click", true}, {"drawYeniLine", true},    {"notax", true},
    };
    for (const auto& [name, old] : names) EXPECT_EQ(v.isOldName(name), old) << name;
    EXPECT_TRUE(v.explainedByGlossary("hatve"));
    EXPECT_TRUE(v.explainedByGlossary("elemyaz2"));
    EXPECT_FALSE(v.explainedByGlossary("notax"));

    const std::string header = R"(struct Controls {
    QLabel* Label7_ = nullptr;  // the warning label
    // The line menu's handler.
    void Mn_SatırEdit_Click();
    int hatve = 10, seçilen;
    int notax;  // x
    int yenisatirsayisi;  // yenisatirsayisi
    const char* text = "Frame3 // ş";  /* Frame4 */
    int drawLine;
    // Drawing.
    float durum;
};
)";
    EXPECT_EQ(
        unexplainedNames(header, v),
        (std::map<std::string, int>{{"seçilen", 5}, {"notax", 6}, {"yenisatirsayisi", 7}, {"durum", 11}}));
    const std::pair<const char*, const char*> bases[] = {
        {"Check1_", "Check1"},
        {"Mn_TakıYerleşim_Click", "Mn_TakıYerleşim"},
        {"takılarControls_", "takılar"},
        {"süreBox_", "süre"},
        {"süreCanvas", "süre"},
        {"Timer2_Timer", "Timer2"},
        {"SıfırdaKopyaVar", "SıfırdaKopyaVar"},
    };
    for (const auto& [name, base] : bases) EXPECT_EQ(baseName(name), base) << name;
}

TEST(Glossary, EveryOldNameInTheProgramsHeadersIsExplained) {
    const Vocabulary v = programVocabulary();
    ASSERT_FALSE(v.glossary.names.empty()) << "docs/GLOSSARY.md has no names";
    ASSERT_FALSE(v.glossary.words.empty())
        << "docs/GLOSSARY.md has no \"Domain words\" or \"Parts of names\"";
    ASSERT_FALSE(v.english.empty()) << "tests/tree/english_words.txt has no words";
    std::string list;
    for (const fs::path& header : tree::programFiles({".h"}))
        for (const auto& [name, line] : unexplainedNames(readText(header), v))
            list += "\n  " + name + " (" + fs::relative(header, kRoot).string() + ":" + std::to_string(line) +
                    ")";
    EXPECT_TRUE(list.empty())
        << "explain these in docs/GLOSSARY.md or by a comment beside their declaration that says what they "
           "are (if a name is English, add its new words to tests/tree/english_words.txt):"
        << list;
}

}  // namespace
