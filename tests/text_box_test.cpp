// The entry screen's name box and the end screen's read-only boxes, edited as a player
// edits a text box: keys, the clipboard, the pointer, an input method's committed text.
// The same rules serve every backend, so these cases are what each one shows.

#include "sim_fixture.h"

#include "platform/control.h"
#include "platform/taken_events.h"
#include "screens/frmend.h"
#include "screens/frmsplash1.h"

#include <map>
#include <sstream>

using namespace platform;
using orvanta::frmend;
using orvanta::frmSplash1;

namespace {

// Every text a box was given by the player's edits, in order.
class TypedTexts final : public EventListener {
public:
    // Keeps only Type events and ignores every other kind, so `texts` holds one entry per accepted
    // edit: the box's text after that edit. A refused keystroke, a caret move or a copy adds
    // nothing.
    void took(const TakenEvent& event) override
    {
        if (event.kind == EventKind::Type)
            texts.emplace_back(event.text);
    }
    std::vector<std::string> texts;
};

// Names that `keyNamed` can look up once any modifiers are stripped. A name not listed here, and
// not a single capital letter, makes `keyNamed` throw.
const std::map<std::string, Key, std::less<>> keyNames{
    {"Left", Key::Left},           {"Right", Key::Right},
    {"Home", Key::Home},           {"End", Key::End},
    {"Delete", Key::Delete},       {"Insert", Key::Insert},
    {"Backspace", Key::Backspace}, {"Up", Key::Up},
    {"Down", Key::Down},
};

// "shift+ctrl+Left" or "ctrl+V" as a backend hands it over.
KeyPress keyNamed(std::string name)
{
    // Modifier bits are gathered from the front of the name. Prefixes are tried once each,
    // "shift+" before "ctrl+", so "shift+ctrl+Left" works. "ctrl+shift+Left" leaves "shift+Left"
    // and throws.
    int shift = 0;
    for (const auto& [prefix, bit] :
         {std::pair{"shift+", shiftKey::shift}, std::pair{"ctrl+", shiftKey::ctrl}}) {
        if (name.starts_with(prefix)) {
            shift |= bit;
            // The prefix is a `const char*`, so its length comes from a `string_view`.
            name.erase(0, std::string_view(prefix).size());
        }
    }
    // A lone capital is a letter key carrying its character. For example, "ctrl+V" becomes
    // `Key::Other` with the ctrl bit and 'V'. A lowercase letter falls through to the map lookup
    // and throws.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return KeyPress::of(Key::Other, shift, name[0]);
    const auto key = keyNames.find(name);
    if (key == keyNames.end())
        throw std::invalid_argument("no key " + name);
    return KeyPress::of(key->second, shift);
}

} // namespace

// Each test starts with the program running, the recorder attached and the name box reached by the
// 'P' access key. An ASSERT failure in `SetUp` skips the test body.
class NameBox : public SimTest {
protected:
    void SetUp() override
    {
        startProgram();
        sim.advanceTo(4500);
        // The recorder is attached before any step plays, so it sees the first edit too.
        program.listen(&typed);
        ASSERT_TRUE(sim.pressAccessKey(entry(), 'P'));
    }
    // `typed` is a fixture member, so the program must stop pointing at it before the fixture is
    // destroyed.
    void TearDown() override { program.listen(nullptr); }
    frmSplash1& entry() { return form<frmSplash1>(); }
    TextBox& box() { return entry().text1; }

    // Plays steps split by '|': "type:TEXT" (committed at once, as an input method or a
    // paste of the driver's own), "keys:TEXT" (one keystroke a character), "press:N"
    // and "double:N" (the pointer at character N), "drag:N", "menu:Paste", or a key.
    void play(std::string_view steps)
    {
        std::istringstream in{std::string(steps)};
        for (std::string step; std::getline(in, step, '|');) {
            // A key step has no ':'. `find` then returns npos, and npos + 1 wraps to 0, so
            // `argument` is the whole step and goes unused. Steps are split on '|', so no text
            // step can contain one.
            const std::string argument = step.substr(step.find(':') + 1);
            if (step.starts_with("type:"))
                ASSERT_TRUE(sim.type(box(), argument));
            else if (step.starts_with("keys:"))
                for (char c : argument)
                    ASSERT_TRUE(sim.pressKey(entry(), KeyPress::ofAscii(c)));
            else if (step.starts_with("press:"))
                ASSERT_TRUE(sim.pressInText(box(), std::stoul(argument)));
            else if (step.starts_with("double:"))
                ASSERT_TRUE(sim.pressInText(box(), std::stoul(argument), 2));
            else if (step.starts_with("drag:"))
                ASSERT_TRUE(sim.dragInText(box(), std::stoul(argument)));
            else if (step == "menu:Paste")
                ASSERT_TRUE(sim.chooseCommand(box(), EditCommand::Paste));
            else
                ASSERT_TRUE(sim.pressKey(entry(), keyNamed(step)));
        }
    }

    TypedTexts typed;
};

// One editing case: the clipboard before, the steps for `play`, and the text, selection and
// clipboard expected after. Anchor is where a selection began and caret where it ends. For
// example, "Ann Lee" then Shift+Home gives anchor 7, caret 0.
struct Editing {
    const char* what;
    const char* clipboardBefore;
    const char* steps;
    const char* text;
    // Counted in UTF-16 units, so an emoji counts 2 and a CJK character 1. With "a🏀b", two Lefts
    // leave the caret at 1, before the emoji. Ten CJK characters fill the 10-unit box, as the
    // committed-text case shows.
    std::size_t anchor, caret; // UTF-16 units
    const char* clipboardAfter;
};

class NameBoxEditing : public NameBox, public ::testing::WithParamInterface<Editing> {};

TEST_P(NameBoxEditing, KeepsTheTextCaretSelectionAndClipboardAPlayerExpects)
{
    const Editing& e = GetParam();
    SCOPED_TRACE(e.what);
    // Set before the steps so paste keys read it. A case that never copies or cuts expects it
    // unchanged.
    sim.clipboard = e.clipboardBefore;
    play(e.steps);
    EXPECT_EQ(box().Text.get(), e.text);
    EXPECT_EQ(box().anchor(), e.anchor);
    EXPECT_EQ(box().caret(), e.caret);
    EXPECT_EQ(sim.clipboard, e.clipboardAfter);
    // Every sequence, including Up and Down, must leave focus on the name box.
    EXPECT_EQ(entry().focusedControl(), &box());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Entry, NameBoxEditing, ::testing::Values(
    Editing{"a full box refuses typing at its start", "",
            "type:ABCDEFGHIJ|Home|keys:zz", "ABCDEFGHIJ", 0, 0, ""},
    Editing{"a full box takes a character over a selection", "",
            "type:ABCDEFGHIJ|Home|shift+Right|shift+Right|keys:z", "zCDEFGHIJ", 1, 1, ""},
    Editing{"Ctrl+A selects all, typing replaces it", "",
            "type:Ann|ctrl+A|keys:B", "B", 1, 1, ""},
    Editing{"Ctrl+C copies, Ctrl+V pastes at the caret", "",
            "type:Ann|ctrl+A|ctrl+C|End|ctrl+V", "AnnAnn", 6, 6, "Ann"},
    Editing{"Shift+Delete cuts, Shift+Insert pastes", "",
            "type:Ann Lee|shift+Home|shift+Delete|shift+Insert|shift+Insert", "Ann LeeAnn", 10, 10,
            "Ann Lee"},
    Editing{"Ctrl+X cuts the selection; Ctrl+Insert copies", "x",
            "type:Ann Lee|shift+ctrl+Left|ctrl+X", "Ann ", 4, 4, "Lee"},
    Editing{"a paste keeps what fits", "0123456789AB",
            "type:xyz|ctrl+V", "xyz0123456", 10, 10, "0123456789AB"},
    Editing{"a paste into a full box changes nothing", "Q",
            "type:ABCDEFGHIJ|menu:Paste", "ABCDEFGHIJ", 10, 10, "Q"},
    Editing{"an emoji that would not fit whole is not cut in half", "\U0001F3C0",
            "type:ABCDEFGHI|ctrl+V", "ABCDEFGHI", 9, 9, "\U0001F3C0"},
    Editing{"Ctrl+Z undoes a run of typing at once, Ctrl+Y redoes it", "",
            "keys:Ann|ctrl+Z|ctrl+Y", "Ann", 3, 3, ""},
    Editing{"Ctrl+Z after a paste gives back what the paste replaced", "Lee",
            "keys:Ann|ctrl+A|ctrl+V|ctrl+Z", "Ann", 0, 3, "Lee"},
    Editing{"Ctrl+Shift+Z redoes", "",
            "keys:Ann|Backspace|ctrl+Z|shift+ctrl+Z", "An", 2, 2, ""},
    Editing{"Ctrl+Backspace takes the word before the caret", "",
            "keys:Ann Lee|ctrl+Backspace", "Ann ", 4, 4, ""},
    Editing{"Ctrl+Left goes to the word's start, Delete takes one character", "",
            "keys:Ann Lee|ctrl+Left|Delete", "Ann ee", 4, 4, ""},
    Editing{"Shift+Home selects back to the start", "",
            "type:Ann Lee|shift+Home", "Ann Lee", 7, 0, ""},
    Editing{"an arrow without Shift leaves the selection at its end", "",
            "type:Ann Lee|shift+Home|Right", "Ann Lee", 7, 7, ""},
    Editing{"a double click takes a word", "",
            "type:Ann Lee|double:5", "Ann Lee", 4, 7, ""},
    Editing{"a press places the caret, a drag selects", "",
            "type:Ann Lee|press:1|drag:3", "Ann Lee", 1, 3, ""},
    Editing{"the arrows step over a surrogate pair whole", "",
            "type:a\U0001F3C0b|Left|Left", "a\U0001F3C0b", 1, 1, ""},
    Editing{"the arrows step over a letter and its marks whole", "",
            "type:e\u0301x|Left|Left", "e\u0301x", 0, 0, ""},
    Editing{"Backspace takes a combining mark alone", "",
            "type:e\u0301|Backspace", "e", 1, 1, ""},
    Editing{"the pointer between a letter and its mark places the caret before both", "",
            "type:e\u0301x|press:1", "e\u0301x", 0, 0, ""},
    Editing{"an input method's committed text is taken whole", "",
            "type:\u65e5\u672c|type:\u00e9", "\u65e5\u672c\u00e9", 3, 3, ""},
    Editing{"committed text past the limit keeps what fits", "",
            "type:\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c",
            "\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5", 10, 10, ""},
    Editing{"Up and Down leave the name box's caret alone", "",
            "type:Ann|Home|Down|Up", "Ann", 0, 0, ""}
));
// clang-format on

TEST_F(NameBox, EachEditIsRecordedAsTheWholeTextAndARefusedKeystrokeAsNothing)
{
    // "type:ABCDEFGHIJ" fills the box and is recorded. Home, then 'z', is refused by the full box
    // and recorded as nothing. Right then Delete removes B, giving "ACDEFGHIJ". 'z' now fits,
    // giving "AzCDEFGHIJ". Left and Ctrl+C change no text, so three entries result.
    play("type:ABCDEFGHIJ|Home|keys:z|Right|Delete|keys:z|Left|ctrl+C");
    const std::vector<std::string> expected{"ABCDEFGHIJ", "ACDEFGHIJ", "AzCDEFGHIJ"};
    EXPECT_EQ(typed.texts, expected);
}

TEST_F(NameBox, TheGameSettingTheTextStartsTheBoxAfresh)
{
    play("keys:Ann|shift+Home");
    // The assignment runs through `sim.invoke` as program code, not as a player edit. The caret
    // and anchor therefore both land at the new end (3), and the undo history starts empty.
    sim.invoke([&] { box().Text = "Lee"; });
    EXPECT_EQ(box().caret(), 3u);
    EXPECT_EQ(box().anchor(), 3u);
    play("ctrl+Z");
    EXPECT_EQ(box().Text.get(), "Lee"); // nothing of the old text to undo
}

TEST_F(NameBox, TabIntoTheBoxSelectsItsTextToBeTypedOver)
{
    play("type:Ann");
    // 9 is the Tab character. Four presses cycle from the box back to it.
    ASSERT_TRUE(sim.pressKey(entry(), 9)); // on to Exit
    ASSERT_TRUE(sim.pressKey(entry(), 9)); // the list
    ASSERT_TRUE(sim.pressKey(entry(), 9)); // Continue
    ASSERT_TRUE(sim.pressKey(entry(), 9)); // the name box
    // Arriving by Tab selects the whole text, anchor 0 to caret 3, so the 'B' typed next replaces
    // "Ann".
    EXPECT_EQ(box().anchor(), 0u);
    EXPECT_EQ(box().caret(), 3u);
    play("keys:B");
    EXPECT_EQ(box().Text.get(), "B");
}

// There is no `SetUp`, so each test starts the program itself with the form it needs shown.
class EndBoxes : public SimTest {
protected:
    frmend& end() { return form<frmend>(); }
};

TEST_F(EndBoxes, AReadOnlyBoxShowsNoCaretAndOnlySelectsAndCopies)
{
    start([] { orvanta::window<frmend>().Show(); });
    TextBox& name = end().Text1;
    // Set as program code, since the player cannot type into this box.
    sim.invoke([&] { name.Text = "Ann"; });
    EXPECT_FALSE(name.showsCaret());
    EXPECT_FALSE(sim.type(name, "x"));
    // The clipboard starts as "Lee" so a paste that went through would change the text. Ending
    // with "Ann" shows only Ctrl+A with Ctrl+C (or the cut's copy) reached it.
    sim.clipboard = "Lee";
    for (const char* key :
         {"ctrl+A", "ctrl+C", "ctrl+V", "ctrl+X", "Backspace", "Delete", "shift+Insert", "ctrl+Z"})
        ASSERT_TRUE(sim.pressKey(end(), keyNamed(key))) << key;
    EXPECT_EQ(name.Text.get(), "Ann");
    EXPECT_EQ(sim.clipboard, "Ann");
    EXPECT_FALSE(name.canDo(EditCommand::Paste));
    EXPECT_TRUE(name.canDo(EditCommand::Copy));
}
