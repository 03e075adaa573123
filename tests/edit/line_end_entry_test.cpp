// Every way of writing an element after a line's last one (keypad, Space, a click, the
// pen palette) starts the new element from the line's blank template, passage marks
// included, whatever an older program left in the slot beyond Count.

#include <functional>

#include "edit/key_codes.h"
#include "edit/keyboard_entry.h"
#include "edit/mouse_entry.h"
#include "edit/pen_palette.h"
#include "tests/edit/edit_fixture.h"

namespace zelmor::testing {
namespace {

struct LineEnd : EditFixture {
    // `notes` notes at X 40, 90, ...; every slot after them holds a marked element.
    void prepare(int notes) {
        score.CurrentLine = LineRecord{};
        for (int i = 0; i < notes; ++i) add(note(10, 8), 40 + 50 * i);
        for (int i = notes + 1; i < kElementSlots; ++i) {
            E(i) = note(20, 4);
            E(i).OrnamentCode = 12;
            E(i).Slur[0].Marker = SpanFirst;
            line().PassageMarks[static_cast<std::size_t>(i)].fill(3);
        }
        st.SelectedElement = static_cast<std::int16_t>(notes);
    }
};

TEST_F(LineEnd, ANewLastElementStartsFromTheTemplate) {
    struct Way {
        const char* name;
        std::function<void(LineEnd&)> write;
    };
    const Way ways[] = {
        {"keypad", [](LineEnd& t) { writeKeypadNote(t.score, t.st, t.host, 4); }},
        {"Space", [](LineEnd& t) { appendBarLine(t.score, t.st, t.host); }},
        {"click",
         [](LineEnd& t) {
             const MousePreferences prefs;
             Picture1_MouseMove(t.st, prefs, 0, 700, 80);
             Picture1_MouseDown(t.score, t.st, t.host, prefs, 1, 0, 700, 80);
         }},
        {"pen palette", [](LineEnd& t) { Picture2_MouseDown(t.score, t.st, t.host, 1, 1, 0, 110, 40); }},
    };
    for (const Way& w : ways) {
        for (int notes : {0, 3}) {
            SCOPED_TRACE(::testing::Message() << w.name << " after " << notes << " notes");
            prepare(notes);
            w.write(*this);
            ASSERT_EQ(line().Count, notes + 1);
            const ElementRecord& e = E(notes + 1);
            EXPECT_EQ(line().PassageMarks[static_cast<std::size_t>(notes + 1)], PassageMarkLevels{});
            EXPECT_EQ(e.OrnamentCode, 0);
            EXPECT_EQ(e.Slur[0].Marker, SpanNone);
            for (int i = 1; i <= notes; ++i) EXPECT_EQ(mark(i), i) << "element " << i << " keeps its marks";
        }
    }
}

}  // namespace
}  // namespace zelmor::testing
