// The usul table the build writes from data/usuller.txt, read back byte by byte.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "model/fixed_text.h"

namespace zelmor {
namespace {

std::vector<std::uint8_t> builtTable() {
    std::ifstream in(ZELMOR_BUILT_USUL_TABLE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BuiltUsulTable, WholeRecordsEachFillingOneCycle) {
    const auto bytes = builtTable();
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.size() % 1684, 0u);
    const std::size_t records = bytes.size() / 1684;
    EXPECT_GE(records, 32u);
    EXPECT_LE(records, 255u);
    std::set<std::string> names;
    for (std::size_t r = 0; r < records; ++r) {
        const std::uint8_t* rec = bytes.data() + 1684 * r;
        const int num = rec[1620], den = rec[1621];
        const std::string name = trimBlanks(cp1254ToUtf8(std::string(rec + 1622, rec + 1662)));
        names.insert(name);
        ASSERT_GT(den, 0) << name;
        // A beat lasts twice its first length in ticks, or twice its second when the
        // first is 0; a cycle is num/den of 128 ticks.
        int ticks = 0, last = 0;
        for (int b = 0; b < 180; ++b) {
            const std::uint8_t* beat = rec + 9 * b;
            if (beat[0] != 0 || beat[1] != 0) last = b + 1;
            ticks += 2 * (beat[0] != 0 ? beat[0] : beat[1]);
            EXPECT_LE(beat[2], 3);
        }
        EXPECT_GT(last, 0) << name;
        EXPECT_EQ(ticks * den, 128 * num) << name << " " << num << "/" << den;
    }
    for (const char* usul :
         {"Nim Sofyan",   "Semai",      "Sofyan",      "Türk Aksağı",  "Yürük Semai", "Devr-i Hindi",
          "Düyek",        "Aksak",      "Curcuna",     "Devr-i Turan", "Çenber",      "Ağır Aksak",
          "Aksak Semai",  "Evfer",      "Frenkçin",    "Devr-i Revan", "Hafif",       "Zencir",
          "Darb-ı Fetih", "Remel",      "Sakil",       "Muhammes",     "Havi",        "Nim Sakil",
          "Fahte",        "Lenk Fahte", "Raks Aksağı", "Ağır Düyek",   "Müsemmen",    "Nim Evfer",
          "Beste Fahte",  "Darbeyn"})
        EXPECT_TRUE(names.count(usul)) << usul;
}

TEST(BuiltUsulTable, TheFirstRecordSpelledOut) {
    const auto bytes = builtTable();
    ASSERT_GE(bytes.size(), 1684u);
    // Nim Sofyan 2/4: düm and tek, a quarter each (16 sixty-fourths).
    EXPECT_EQ(std::vector<int>(bytes.begin(), bytes.begin() + 3), (std::vector<int>{16, 0, 1}));
    EXPECT_EQ(std::vector<int>(bytes.begin() + 9, bytes.begin() + 12), (std::vector<int>{0, 16, 1}));
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[1620], 2);
    EXPECT_EQ(bytes[1621], 4);
    EXPECT_EQ(std::string(bytes.begin() + 1622, bytes.begin() + 1662), "Nim Sofyan" + std::string(30, ' '));
}

}  // namespace
}  // namespace zelmor
