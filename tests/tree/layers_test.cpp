// The folders' includes and links against the layer table of docs/ARCHITECTURE.md: the
// table is read here, not copied, so a change of layers is made in the document.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tree/tree_files.h"

namespace {

namespace fs = std::filesystem;
using tree::Folder;
using tree::kRoot;
using tree::readTable;
using tree::readText;
using tree::Table;

// The folders `folder` may use: its own, those its row names and theirs in turn.
std::set<std::string> allowed(const Table& table, const std::string& folder) {
    std::set<std::string> out{folder};
    std::vector<std::string> todo{folder};
    while (!todo.empty()) {
        const Folder& f = table.at(todo.back());
        todo.pop_back();
        std::set<std::string> next = f.dependsOn;
        if (f.everything)
            for (const auto& [other, row] : table)
                if (row.layer < f.layer) next.insert(other);
        for (const std::string& n : next)
            if (out.insert(n).second) todo.push_back(n);
    }
    return out;
}

// Every folder directly under the root (the tree's tools and tests as well).
std::set<std::string> topFolders() {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(kRoot))
        if (entry.is_directory()) out.insert(entry.path().filename().string());
    return out;
}

TEST(Layers, TableNamesLibrariesThatDependOnlyDownwards) {
    const Table table = readTable();
    ASSERT_GE(table.size(), 10u) << "the layer table of docs/ARCHITECTURE.md was not found";
    for (const auto& [folder, row] : table) {
        EXPECT_TRUE(fs::exists(kRoot / folder / "CMakeLists.txt"))
            << folder << "/ is in the table but not a library";
        for (const std::string& d : row.dependsOn)
            EXPECT_LT(table.at(d).layer, row.layer) << folder << "/ depends on " << d << "/, not below it";
    }
}

TEST(Layers, EachFolderIncludesOnlyWhatItsRowAllows) {
    const Table table = readTable();
    const std::set<std::string> tops = topFolders();
    const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/)");
    for (const auto& [folder, row] : table) {
        const std::set<std::string> ok = allowed(table, folder);
        const std::vector<fs::path> files = tree::filesUnder(folder, {".h", ".cpp"});
        EXPECT_FALSE(files.empty()) << folder << "/ has no source file to check";
        for (const fs::path& file : files) {
            std::stringstream in(readText(file));
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include) || !tops.contains(m[1])) continue;
                EXPECT_TRUE(ok.contains(m[1])) << fs::relative(file, kRoot).string() << ":" << n << ": "
                                               << line << "  (" << folder << "/ may not use " << m[1] << "/)";
            }
        }
    }
}

TEST(Layers, EachFolderLinksOnlyWhatItsRowAllows) {
    const Table table = readTable();
    // Which folder defines each of the tree's libraries.
    std::map<std::string, std::string> owner;
    const std::regex added(R"(add_library\((zelmor_[a-z_]+))");
    for (const auto& [folder, row] : table) {
        const std::string cmake = readText(kRoot / folder / "CMakeLists.txt");
        for (auto m = std::sregex_iterator(cmake.begin(), cmake.end(), added); m != std::sregex_iterator();
             ++m)
            owner[(*m)[1]] = folder;
    }
    const std::regex links(R"(target_link_libraries\(([^)]*)\))");
    const std::regex library("zelmor_[a-z_]+");
    for (const auto& [folder, row] : table) {
        const std::set<std::string> ok = allowed(table, folder);
        const std::string cmake = readText(kRoot / folder / "CMakeLists.txt");
        for (auto l = std::sregex_iterator(cmake.begin(), cmake.end(), links); l != std::sregex_iterator();
             ++l) {
            // The libraries after the target that links them.
            std::string list = (*l)[1];
            list.erase(0, list.find_first_not_of(" \t\n"));
            list.erase(0, list.find_first_of(" \t\n"));
            for (auto m = std::sregex_iterator(list.begin(), list.end(), library);
                 m != std::sregex_iterator(); ++m) {
                ASSERT_TRUE(owner.contains(m->str())) << folder << "/CMakeLists.txt links " << m->str()
                                                      << ", which no folder of the table makes";
                EXPECT_TRUE(ok.contains(owner[m->str()]))
                    << folder << "/CMakeLists.txt links " << m->str() << " of " << owner[m->str()] << "/";
            }
        }
    }
}

// The generators are built with the program and ship nothing of the tests: they include no
// file under tests/ and link none of its libraries (what they share with the tests lives
// under tools/).
TEST(Layers, ToolsUseNoTestCode) {
    const std::regex include(R"(^\s*#\s*include\s*"tests/)");
    const std::vector<fs::path> files = tree::filesUnder("tools", {".h", ".cpp"});
    ASSERT_FALSE(files.empty()) << "tools/ has no source file to check";
    for (const fs::path& file : files) {
        std::stringstream in(readText(file));
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            EXPECT_FALSE(std::regex_search(line, include))
                << fs::relative(file, kRoot).string() << ":" << n << ": " << line;
    }
    const std::string cmake = readText(kRoot / "tools" / "CMakeLists.txt");
    EXPECT_EQ(cmake.find("zelmor_test"), std::string::npos) << "tools/CMakeLists.txt links a test library";
    EXPECT_EQ(cmake.find("SOURCE_DIR}/tests"), std::string::npos)
        << "tools/CMakeLists.txt builds a test file";
}

}  // namespace
