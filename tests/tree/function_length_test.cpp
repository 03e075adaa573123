// No function of the program's folders is longer than a reader takes in at once: 100
// lines, not counting a table of data written into it (`= { ... }`). Functions are found
// by their braces, after comments and literals are blanked out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tree/tree_files.h"

namespace {

namespace fs = std::filesystem;
using tree::codeOnly;

constexpr int kMostLines = 100;

struct Function {
    int firstLine = 0;  // of its opening brace
    int lines = 0;      // its body's, the data tables in it left out
    std::string head;   // the line it opens on
};

// The word or character before position `at`, spaces skipped.
std::string tokenBefore(const std::string& code, std::size_t at) {
    std::size_t end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
    if (end == 0) return {};
    std::size_t begin = end;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(code[begin - 1])) || code[begin - 1] == '_'))
        --begin;
    if (begin == end) begin = end - 1;
    return code.substr(begin, end - begin);
}

// Every brace outside a function that opens one: after a parameter list, or after the
// qualifiers or member initialisers that may follow it.
std::vector<Function> functions(const std::string& text) {
    const std::string code = codeOnly(text);
    enum Kind { Other, Body, Table };
    struct Open {
        Kind kind;
        int line;
    };
    std::vector<Open> open;
    std::vector<Function> found;
    int line = 1, dataLines = 0;
    auto lineText = [&](std::size_t at) {
        const std::size_t from = text.rfind('\n', at) + 1;
        return text.substr(from, text.find('\n', at) - from);
    };
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '\n') ++line;
        if (code[i] == '{') {
            const std::string before = tokenBefore(code, i);
            const bool inBody =
                std::any_of(open.begin(), open.end(), [](const Open& o) { return o.kind != Other; });
            Kind kind = Other;
            if (!inBody && (before == ")" || before == "}" || before == "const" || before == "override" ||
                            before == "noexcept" || before == "final" || before == "mutable"))
                kind = Body;
            else if (inBody && before == "=" &&
                     std::none_of(open.begin(), open.end(), [](const Open& o) { return o.kind == Table; }))
                kind = Table;
            open.push_back({kind, line});
            if (kind == Body) {
                dataLines = 0;
                found.push_back({line, 0, lineText(i)});
            }
        } else if (code[i] == '}' && !open.empty()) {
            const Open o = open.back();
            open.pop_back();
            if (o.kind == Table) dataLines += std::max(0, line - o.line - 1);
            if (o.kind == Body) found.back().lines = line - o.line + 1 - dataLines;
        }
    }
    return found;
}

TEST(FunctionLength, FoundByTheirBracesWithTablesLeftOut) {
    const std::string text = R"(namespace a {
struct S {
    int f() const { return 1; }
};
int g(int x)
{
    static const int table[] = {
        1, 2,
        3, 4,
    };
    if (x) { return table[0]; }  // } in a comment
    return '}' + "{"[0];
}
S::S() : v_{1} {
    v_ = 2;
}
}
)";
    const std::vector<Function> f = functions(text);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].firstLine, 3);
    EXPECT_EQ(f[0].lines, 1);
    EXPECT_EQ(f[1].firstLine, 6);
    EXPECT_EQ(f[1].lines, 8 - 2);
    EXPECT_EQ(f[2].firstLine, 14);
    EXPECT_EQ(f[2].lines, 3);
}

TEST(FunctionLength, NoneOfTheProgramIsOverAHundredLines) {
    for (const fs::path& file : tree::programFiles({".h", ".cpp"}))
        for (const Function& f : functions(tree::readText(file)))
            EXPECT_LE(f.lines, kMostLines)
                << fs::relative(file, tree::kRoot).string() << ":" << f.firstLine << ": " << f.head;
}

}  // namespace
