#pragma once

// The usul time signatures (elements of Kind 42, codes 0..55): the item of each in the
// usul pick list, its numerator and denominator as the signature shows them, and the
// length of its measure, which the measure check counts.

#include <array>
#include <string_view>

#include "model/durations.h"

namespace zelmor {

inline constexpr int kUsulCount = 56;  // codes 0..55

struct UsulSignature {
    std::string_view item;  // the pick list's text; the code is its index
    std::string_view numerator, denominator;
};

inline constexpr std::array<UsulSignature, kUsulCount> kUsulSignatures{{
    {"2/8  nimsofyan-1", "2", "8"},
    {"2/4 nimsofyan-2", "2", "4"},
    {"3/8 semai-1", "3", "8"},
    {"3/4 semai-2", "3", "4"},
    {"4/8 sofyan-1", "4", "8"},
    {"4/4 sofyan-2", "4", "4"},
    {"5/8 türkaksağı", "5", "8"},
    {"6/8 yürük semai", "6", "8"},
    {"6/4 sengin semai", "6", "4"},
    {"6/2 ağır sengin semai", "6", "2"},
    {"7/8 devri-hindî - 1", "7", "8"},
    {"7/4 devri-hindî - 2", "7", "4"},
    {"8/8 düyek", "8", "8"},
    {"8/4 ağır düyek", "8", "4"},
    {"9/16 yürük aksak ", "9", "16"},
    {"9/8 aksak", "9", "8"},
    {"9/4 ağır aksak", "9", "4"},
    {"10/16 curcuna", "10", "16"},
    {"10/8 aksak semai", "10", "8"},
    {"10/4 ağır aksak semai", "10", "4"},
    {"11/8 tek vuruş", "11", "8"},
    {"12/8 frenkçin", "12", "8"},
    {"12/4", "12", "4"},
    {"12/2", "12", "2"},
    {"13/8 nim evsat", "13", "8"},
    {"13/4 ", "13", "4"},
    {"14/8 devr-i revan", "14", "8"},
    {"15/8 raksan", "15", "8"},
    {"16/8", "16", "8"},
    {"16/4", "16", "4"},
    {"18/8", "18", "8"},
    {"18/4", "18", "4"},
    {"20/8", "20", "8"},
    {"20/4", "20", "4"},
    {"21/8", "21", "8"},
    {"21/4", "21", "4"},
    {"22/8", "22", "8"},
    {"22/4", "22", "4"},
    {"24/8", "24", "8"},
    {"24/4", "24", "4"},
    {"26/8", "26", "8"},
    {"26/4", "26", "4"},
    {"28/8", "28", "8"},
    {"28/4", "28", "4"},
    {"32/8", "32", "8"},
    {"32/4", "32", "4"},
    {"48/8", "48", "8"},
    {"48/4 sakil", "48", "4"},
    {"64/8 havi", "64", "8"},
    {"64/4", "64", "4"},
    {"88/8 darb-ı fetih", "88", "8"},
    {"88/4", "88", "4"},
    {"120/8 zencir", "120", "8"},
    {"120/4", "120", "4"},
    {"5/4 A. Türk Aksağı", "5", "4"},
    {"devri süreyya", "5", "4"},
}};

// The signature of code `code`; nothing outside 0..55.
constexpr const UsulSignature* usulSignature(int code) {
    return code >= 0 && code < kUsulCount ? &kUsulSignatures[static_cast<std::size_t>(code)] : nullptr;
}

constexpr int usulDigits(std::string_view digits) {
    int v = 0;
    for (char c : digits) v = 10 * v + (c - '0');
    return v;
}

// The length of a measure of `s` in ticks, from the digits it shows.
constexpr int usulMeasureLength(const UsulSignature& s) {
    return usulDigits(s.numerator) * kTicksPerWholeNote / usulDigits(s.denominator);
}

// Every signature's measure is a whole number of ticks.
static_assert([] {
    for (const UsulSignature& s : kUsulSignatures)
        if (usulDigits(s.numerator) * kTicksPerWholeNote % usulDigits(s.denominator) != 0) return false;
    return true;
}());

}  // namespace zelmor
