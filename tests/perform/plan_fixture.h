#pragma once

// A piece with a few lines, the plan state, a small preview canvas and a window stand-in
// that records what the plan asked of it.

#include <string>
#include <vector>

#include "draw/picture_sizes.h"
#include "perform/marking.h"
#include "perform/plan_context.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::testing {

class RecordingPlanHost : public PlanHost {
  public:
    int listChanges = 0, settingsChanges = 0, repaints = 0;
    std::vector<int> pointers;
    struct Menu {
        int x;
        MenuAnchor anchor;
    };
    std::vector<Menu> menus;
    int left = 300, width = 669, height = 15132, scrollMaximum = 14484;
    std::vector<int> scrolls;
    std::vector<PassageRenumbering> renumberings;

    void passageListChanged() override { ++listChanges; }
    void settingsChanged() override { ++settingsChanges; }
    void previewChanged() override { ++repaints; }
    void setPreviewPointer(int resource) override { pointers.push_back(resource); }
    void showPassageMenu(int x, MenuAnchor anchor) override { menus.push_back({x, anchor}); }
    int previewLeft() const override { return left; }
    int previewWidth() const override { return width; }
    int previewHeight() const override { return height; }
    int previewScrollMaximum() const override { return scrollMaximum; }
    void setPreviewScroll(int value) override { scrolls.push_back(value); }
    void passagesRenumbered(const PassageRenumbering& r) override { renumberings.push_back(r); }
};

struct PlanFixture {
    Score score;
    PerformState plan;
    ScriptedDialogs dialogs;
    RecordingPlanHost host;
    GenusTable genera{};
    CesniNameTable cesniNames{};
    PlanContext c{score, plan, dialogs, host, genera, cesniNames, {}};

    PlanFixture() {
        score.LineTable.resize(kLineCapacity + 1);
        BuildDefaultGenera(genera);
        BuildCesniNames(cesniNames);
        for (auto& p : score.Header.Passages) p.Name.assignRaw("");
    }

    // Line l gets `count` notes at preview x 40, 70, 100, ... (edit x 60, 105, ...),
    // pitches from `pitches` where given.
    void setLine(int l, int count, std::vector<int> pitches = {}) {
        LineRecord& line = score.line(l);
        line.Count = static_cast<std::uint8_t>(count);
        for (int e = 1; e <= count; ++e) {
            ElementRecord& el = line.Elements[e];
            el.Kind = 10;
            el.X = static_cast<std::int16_t>(60 + 45 * (e - 1));
            el.PitchIndex =
                static_cast<std::uint8_t>(e - 1 < static_cast<int>(pitches.size()) ? pitches[e - 1] : 90);
            el.DurationTicks = 32;
        }
    }
    // Whether the plan's band shows (x, y) of a white preview inverted: the band drawn onto
    // a picture of that one row, as the window draws it for the part it paints.
    bool inverted(int x, int y) const {
        QImage row(kPreviewWidth, 1, QImage::Format_RGB32);
        row.fill(Qt::white);
        if (plan.band) highlightRange(row, y, plan, *plan.band);
        return row.pixel(x, 0) == qRgb(0, 0, 0);
    }
    // Preview x of element e of a line made by setLine.
    static int xOf(int e) { return 40 + 30 * (e - 1); }
    static int yOf(int line) { return 120 * (line - 1) + 50; }

    void mark(int line, int element, std::uint8_t value) {
        auto& levels = score.line(line).PassageMarks[element];
        for (auto& v : levels)
            if (v == 0) {
                v = value;
                return;
            }
    }
    PassageRecord& passage(int p) { return score.Header.Passages[static_cast<std::size_t>(p - 1)]; }
    // Passage p covering the given ends, as the marks would give them.
    void addPassage(const std::string& name, int sl, int se, int el, int ee) {
        const int p = ++score.Header.PassageCount;
        passage(p).Name.assign(name);
        mark(sl, se, static_cast<std::uint8_t>(p));
        mark(el, ee, static_cast<std::uint8_t>(128 + p));
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& s : dialogs.shown) out.push_back(s.text);
        return out;
    }
};

}  // namespace zelmor::testing
