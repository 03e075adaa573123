// Writes the usul table usuller.usl from the text table data/usuller.txt.
//
//   zelmor_make_usul_table data/usuller.txt build/bin/usuller.usl
//
// Every line's strokes must fill exactly one cycle of its time signature; a line that
// does not stops the build with the line number and what it adds up to. Two usuls with the
// same strokes stop it too, unless the later line ends in "| = name" of the earlier one:
// a copied line under a new name is far likelier a slip than a second name for one usul.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "perform/usul_table.h"

namespace {

using zelmor::UsulBeat;
using zelmor::UsulRecord;

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

struct Stroke {
    char kind;
    int units;  // 1/64 of a whole note
    bool operator==(const Stroke&) const = default;
};

// What a line says beyond its record: its strokes, and the earlier usul it declares to
// sound the same ("= name"), if any.
struct ParsedLine {
    std::vector<Stroke> strokes;
    std::string sameAs;
};

// One stroke token: kind letter, note value, optional dots.
bool parseStroke(const std::string& token, Stroke& out, std::string& error) {
    if (token.size() < 2 || (token[0] != 'D' && token[0] != 'T' && token[0] != 'K')) {
        error = "unknown stroke '" + token + "'";
        return false;
    }
    std::size_t pos = 1;
    int value = 0;
    while (pos < token.size() && std::isdigit(static_cast<unsigned char>(token[pos])))
        value = value * 10 + (token[pos++] - '0');
    if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16 && value != 32) {
        error = "note value of '" + token + "'";
        return false;
    }
    int units = 64 / value, add = units;
    for (; pos < token.size(); ++pos) {
        if (token[pos] != '.' || add % 2 != 0) {
            error = "dots of '" + token + "'";
            return false;
        }
        add /= 2;
        units += add;
    }
    out = {token[0], units};
    return true;
}

// The tokens with [ ... ]xN groups unrolled.
bool unroll(std::istream& in, std::vector<Stroke>& out, std::string& error, bool inGroup) {
    std::string token;
    while (in >> token) {
        if (token.front() == '[') {
            std::string rest = token.substr(1);
            std::vector<Stroke> group;
            // The group runs to its closing "]xN"; read it as a nested stream.
            std::string body = rest, t;
            while (body.find(']') == std::string::npos && in >> t) body += " " + t;
            const auto close = body.find(']');
            if (close == std::string::npos || close + 1 >= body.size() || body[close + 1] != 'x') {
                error = "a group without ]xN";
                return false;
            }
            const int times = std::atoi(body.c_str() + close + 2);
            std::istringstream inner(body.substr(0, close));
            if (times < 1 || !unroll(inner, group, error, true)) {
                if (error.empty()) error = "group repeat count";
                return false;
            }
            for (int k = 0; k < times; ++k) out.insert(out.end(), group.begin(), group.end());
            continue;
        }
        Stroke s{};
        if (!parseStroke(token, s, error)) return false;
        out.push_back(s);
    }
    (void)inGroup;
    return true;
}

bool parseLine(const std::string& line, UsulRecord& r, ParsedLine& parsed, std::string& error) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '|')) fields.push_back(trim(f));
    if (fields.size() == 4) {
        if (fields[3].size() < 2 || fields[3][0] != '=' || trim(fields[3].substr(1)).empty()) {
            error = "expected \"= name\" after the strokes";
            return false;
        }
        parsed.sameAs = trim(fields[3].substr(1));
    } else if (fields.size() != 3) {
        error = "expected name | n/d | strokes";
        return false;
    }
    int num = 0, den = 0;
    if (std::sscanf(fields[1].c_str(), "%d/%d", &num, &den) != 2 || num < 1 || num > 255 ||
        (den != 2 && den != 4 && den != 8 && den != 16)) {
        error = "time signature '" + fields[1] + "'";
        return false;
    }
    std::vector<Stroke>& strokes = parsed.strokes;
    std::istringstream in(fields[2]);
    if (!unroll(in, strokes, error, false)) return false;
    if (strokes.empty() || strokes.size() > static_cast<std::size_t>(zelmor::kUsulBeats)) {
        error = "between 1 and 180 strokes";
        return false;
    }
    int total = 0;
    for (std::size_t b = 0; b < strokes.size(); ++b) {
        const Stroke& s = strokes[b];
        if (s.units > 255) {
            error = "a stroke longer than 255 units";
            return false;
        }
        UsulBeat& beat = r.Beats[b];
        const bool low = s.kind == 'D';
        beat.Length1 = low ? static_cast<std::uint8_t>(s.units) : 0;
        beat.Length2 = low ? 0 : static_cast<std::uint8_t>(s.units);
        beat.StrokeVariant = s.kind == 'K' ? 2 : 1;
        const std::string text = zelmor::utf8ToCp1254(s.kind == 'D' ? "Düm" : s.kind == 'T' ? "Tek" : "Ka ");
        for (std::size_t k = 0; k < 3; ++k) beat.Text[k] = static_cast<std::uint8_t>(text[k]);
        total += s.units;
    }
    const int cycle = num * 64 / den;
    if (num * 64 % den != 0 || total != cycle) {
        error = "strokes add up to " + std::to_string(total) + " sixty-fourths, the cycle is " +
                std::to_string(cycle);
        return false;
    }
    r.Numerator = static_cast<std::uint8_t>(num);
    r.Denominator = static_cast<std::uint8_t>(den);
    r.Name.assign(fields[0]);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s usuller.txt usuller.usl\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::vector<UsulRecord> records;
    std::vector<std::pair<std::string, std::vector<Stroke>>> written;  // name, strokes
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (trim(line).empty() || trim(line)[0] == '#') continue;
        UsulRecord r;
        ParsedLine parsed;
        std::string error;
        if (parseLine(line, r, parsed, error)) {
            const std::string name = trim(line.substr(0, line.find('|')));
            std::string twin;
            bool declared = false;
            for (const auto& [other, strokes] : written) {
                if (!(strokes == parsed.strokes)) continue;
                if (twin.empty()) twin = other;
                declared = declared || other == parsed.sameAs;
            }
            if (!twin.empty() && !declared)
                error = "the same strokes as " + twin + " (end the line in \"| = " + twin + "\" if " + name +
                        " is meant to sound like it)";
            else if (twin.empty() && !parsed.sameAs.empty())
                error = "no earlier usul " + parsed.sameAs + " with the same strokes";
            written.emplace_back(name, std::move(parsed.strokes));
        }
        if (!error.empty()) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], number, error.c_str());
            return 1;
        }
        records.push_back(r);
    }
    if (records.empty() || records.size() > static_cast<std::size_t>(zelmor::kUsulListLines)) {
        std::fprintf(stderr, "%s: between 1 and 255 usuls\n", argv[1]);
        return 1;
    }
    // Written beside the target and renamed over it, so a failed run leaves the old table.
    const std::string target = argv[2], temporary = target + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const UsulRecord& r : records) {
            const auto bytes = zelmor::packUsulRecord(r);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot rename\n", target.c_str());
        return 1;
    }
    return 0;
}
