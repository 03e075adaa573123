// The "Göster" overlays: what is printed where, and the melodic direction classes.

#include "edit/overlays.h"

#include "draw/picture_sizes.h"
#include "tests/edit/edit_fixture.h"

namespace zelmor::testing {
namespace {

// printLog collects every print on the canvas. texts() renders each as text@x,y, with coordinates
// cut to int, so order and place are compared together.
struct Overlays : EditFixture {
    Canvas canvas{kEditCanvasWidth, kEditCanvasHeight};
    std::vector<PrintedText> printed;
    void SetUp() override { canvas.printLog = &printed; }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& p : printed)
            t.push_back(p.text.toStdString() + "@" + std::to_string(int(p.x)) + "," +
                        std::to_string(int(p.y)));
        return t;
    }
    int withPitch(int index, int x = 0) {
        const int i = add(note(12), x);
        E(i).PitchIndex = static_cast<std::uint8_t>(index);
        return i;
    }
};

TEST_F(Overlays, MicrotoneMarksAndChannels) {
    add(note(12), 100);
    E(1).AccidentalKoma = -7;
    E(1).KomaVariant = 1;
    add(note(12), 200);
    E(2).AccidentalKoma = 6;
    E(2).Channel = 3;
    add(bar(), 300);
    drawMicrotoneMarks(canvas, line());
    // Only the koma's magnitude is printed, at y 160, and KomaVariant 1 adds a plus sign 15 lower.
    // The bar line prints nothing.
    EXPECT_EQ(texts(), (std::vector<std::string>{"7@100,160", "+@100,175", "6@200,160"}));
    printed.clear();
    // The second note's channel was never set, so it prints 0.
    drawChannels(canvas, line());
    EXPECT_EQ(texts(), (std::vector<std::string>{"0@100,160", "3@200,160"})) << "bar lines carry no channel";
}

TEST_F(Overlays, OrnamentDotsAreRedUnderTheirNotes) {
    add(note(12), 100);
    E(1).OrnamentCode = 5;
    add(note(12), 200);
    // Only the note with an ornament code gets a red dot, 4 to the right of its x.
    drawOrnamentDots(canvas, line(), 60);
    EXPECT_EQ(canvas.image().pixel(104, 115), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.image().pixel(204, 115), qRgb(255, 255, 255));
}

TEST_F(Overlays, MelodicDirection) {
    // Indexes: a smaller one is a higher pitch.
    for (int index : {50, 40, 40, 45, 30}) withPitch(index);
    // Each note checks both neighbours. A held neighbour defers to the other one, a fall followed
    // by a rise gives a question mark, and the first and last notes use their only neighbour.
    EXPECT_EQ(melodicDirection(line(), 1), "/") << "first, the next is higher";
    EXPECT_EQ(melodicDirection(line(), 2), "/") << "rising, then held";
    EXPECT_EQ(melodicDirection(line(), 3), "\\") << "repeat then falling";
    EXPECT_EQ(melodicDirection(line(), 4), "?") << "falling then rising: a turn";
    EXPECT_EQ(melodicDirection(line(), 5), "/") << "last, from lower";

    line() = LineRecord{};
    add(bar());
    withPitch(40);
    add(bar());
    EXPECT_EQ(melodicDirection(line(), 2), "\\") << "alone between unpitched elements: last against index 0";
}

}  // namespace
}  // namespace zelmor::testing
