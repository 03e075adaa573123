// Every name of the old screens and procedures that a header of the program declares is
// explained where a reader looks for it: in docs/GLOSSARY.md, or by a comment at the
// name. Such names are told by their Turkish letters and by a form designer's default
// control names (`Frame3`, `Label10`); the program's own names are English.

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

bool hasTurkishLetter(const std::string& name) {
    static const char* const kLetters[] = {"ç", "Ç", "ğ", "Ğ", "ı", "İ", "ö", "Ö", "ş", "Ş", "ü", "Ü"};
    return std::any_of(std::begin(kLetters), std::end(kLetters),
                       [&](const char* l) { return name.find(l) != std::string::npos; });
}

bool isDesignerName(const std::string& name) {
    static const std::regex designer(
        "(Check|Command|Frame|HScroll|VScroll|Image|Label|List|Option|Picture|Text|"
        "Timer)[0-9].*");
    return std::regex_match(name, designer);
}

bool isOldName(const std::string& name) { return hasTurkishLetter(name) || isDesignerName(name); }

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

// Every name between backticks in the glossary, and the name each is made from.
std::set<std::string> glossaryNames() {
    const std::string text = readText(kRoot / "docs" / "GLOSSARY.md");
    std::set<std::string> out;
    for (std::size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        for (const auto& [name, line] : identifiers(text.substr(open + 1, close - open - 1))) {
            out.insert(name);
            out.insert(baseName(name));
        }
        open = close;
    }
    return out;
}

// A comment follows the name on its line, or the line before it is a comment.
bool commentedAt(const std::vector<std::string>& lines, int line, const std::string& name) {
    const std::string& at = lines[static_cast<std::size_t>(line - 1)];
    const std::size_t found = at.find(name);
    if (found != std::string::npos && at.find("//", found) != std::string::npos) return true;
    if (line < 2) return false;
    const std::string& before = lines[static_cast<std::size_t>(line - 2)];
    const std::size_t first = before.find_first_not_of(" \t");
    return first != std::string::npos && before.compare(first, 2, "//") == 0;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    out.emplace_back();
    return out;
}

// The old names of a header's code with the line each is first met on, and which of them
// are commented somewhere in it.
struct HeaderNames {
    std::map<std::string, int> firstLine;
    std::set<std::string> commented;
};
HeaderNames oldNames(const std::string& text) {
    HeaderNames h;
    const std::vector<std::string> lines = linesOf(text);
    for (const auto& [name, line] : identifiers(codeOnly(text))) {
        if (!isOldName(name)) continue;
        h.firstLine.emplace(name, line);
        if (commentedAt(lines, line, name)) h.commented.insert(name);
    }
    return h;
}

TEST(Glossary, OldNamesAreFoundInTheCodeAndReducedToTheirControl) {
    const HeaderNames h = oldNames(R"(struct Controls {
    QLabel* Label7_ = nullptr;  // the warning
    // The line menu's handler.
    void Mn_SatırEdit_Click();
    int hatve = 10, seçilen;
    const char* text = "Frame3 // ş";  /* Frame4 */
};
)");
    EXPECT_EQ(h.firstLine,
              (std::map<std::string, int>{{"Label7_", 2}, {"Mn_SatırEdit_Click", 4}, {"seçilen", 5}}));
    EXPECT_EQ(h.commented, (std::set<std::string>{"Label7_", "Mn_SatırEdit_Click"}));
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
    const std::set<std::string> explained = glossaryNames();
    ASSERT_FALSE(explained.empty()) << "docs/GLOSSARY.md was not read";
    std::map<std::string, std::string> unexplained;  // name, where it is first met
    std::set<std::string> commented;
    for (const std::string& folder : tree::programFolders()) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            if (entry.path().extension() != ".h") continue;
            const HeaderNames h = oldNames(readText(entry.path()));
            commented.insert(h.commented.begin(), h.commented.end());
            for (const auto& [name, line] : h.firstLine)
                if (!explained.contains(name) && !explained.contains(baseName(name)))
                    unexplained.emplace(
                        name, fs::relative(entry.path(), kRoot).string() + ":" + std::to_string(line));
        }
    }
    std::string list;
    for (const auto& [name, where] : unexplained)
        if (!commented.contains(name)) list += "\n  " + name + " (" + where + ")";
    EXPECT_TRUE(list.empty()) << "explain these in docs/GLOSSARY.md or by a comment where they are declared:"
                              << list;
}

}  // namespace
