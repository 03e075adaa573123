#pragma once

// The source tree as the tree tests read it: its files and the layer table of
// docs/ARCHITECTURE.md. What cannot be read, or reads as nothing, throws: a tree test
// fails then, instead of passing after it has looked at nothing.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tree {

inline const std::filesystem::path kRoot = ZELMOR_SOURCE_DIR;

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path.string() + " cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with comments and string and character literals turned into blanks, line
// breaks kept, so braces inside them do not count and line numbers stay.
inline std::string codeOnly(const std::string& text) {
    std::string out = text;
    enum { Code, LineComment, BlockComment, String, Char } state = Code;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
            case Code:
                if (c == '/' && next == '/')
                    state = LineComment;
                else if (c == '/' && next == '*')
                    state = BlockComment, out[++i] = ' ';
                else if (c == '"')
                    state = String;
                else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))
                    state = Char;  // not a digit separator
                else
                    continue;
                out[i] = ' ';
                break;
            case LineComment:
                if (c == '\n')
                    state = Code;
                else
                    out[i] = ' ';
                break;
            case BlockComment:
                if (c == '*' && next == '/') state = Code, out[++i] = ' ';
                if (c != '\n') out[i] = ' ';
                break;
            case String:
            case Char:
                if (c == '\\')
                    out[i] = ' ', out[++i] = ' ';
                else {
                    if (c == (state == String ? '"' : '\'')) state = Code;
                    if (c != '\n') out[i] = ' ';
                }
                break;
        }
    }
    return out;
}

struct Folder {
    int layer = 0;
    std::set<std::string> dependsOn;  // as the row names them
    bool everything = false;          // "everything": every folder on a lower layer
};

using Table = std::map<std::string, Folder>;

inline std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::stringstream in(row);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    while (std::getline(in, cell, '|')) out.push_back(cell);
    return out;
}

// The rows of the table under "## Layers": layer | folder | library | depends on | ...
inline Table readTable() {
    std::stringstream doc(readText(kRoot / "docs" / "ARCHITECTURE.md"));
    std::string line;
    bool found = false;
    while (!found && std::getline(doc, line)) found = line == "## Layers";
    if (!found)
        throw std::runtime_error("docs/ARCHITECTURE.md has no \"## Layers\" heading over the layer table");
    Table table;
    std::vector<std::pair<std::string, std::string>> named;  // folder, its depends-on cell
    const std::regex folderCell("`([a-z_]+)/`");
    while (std::getline(doc, line) && !line.starts_with("## ")) {
        const std::vector<std::string> row = cells(line);
        if (!line.starts_with("|") || row.size() < 4) continue;
        std::smatch m;
        if (!std::regex_search(row[1], m, folderCell)) continue;  // the heading and the rule
        Folder f;
        f.layer = std::stoi(row[0]);
        f.everything = row[3].find("everything") != std::string::npos;
        table[m[1]] = f;
        named.emplace_back(m[1], row[3]);
    }
    const std::regex word("[a-z_]+");
    for (const auto& [folder, cell] : named)
        for (auto w = std::sregex_iterator(cell.begin(), cell.end(), word); w != std::sregex_iterator(); ++w)
            if (table.contains(w->str())) table[folder].dependsOn.insert(w->str());
    if (table.empty())
        throw std::runtime_error("the \"## Layers\" table of docs/ARCHITECTURE.md has no folder");
    return table;
}

// The folders the program is built from.
inline std::vector<std::string> programFolders() {
    std::vector<std::string> out;
    for (const auto& [folder, row] : readTable()) out.push_back(folder);
    return out;
}

// The files under `folder` (relative to the root) whose names end in one of `extensions`.
inline std::vector<std::filesystem::path> filesUnder(const std::string& folder,
                                                     std::initializer_list<std::string_view> extensions) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / folder))
        for (const std::string_view ext : extensions)
            if (entry.path().extension() == ext) out.push_back(entry.path());
    return out;
}

// The files of the program's folders whose names end in one of `extensions`; none throws.
inline std::vector<std::filesystem::path> programFiles(std::initializer_list<std::string_view> extensions) {
    std::vector<std::filesystem::path> out;
    for (const std::string& folder : programFolders()) {
        const std::vector<std::filesystem::path> files = filesUnder(folder, extensions);
        out.insert(out.end(), files.begin(), files.end());
    }
    if (out.empty()) throw std::runtime_error("the program's folders have no source file");
    return out;
}

}  // namespace tree
