/*
 * Implements the controls of the window model. Each control registers with its host as it is
 * constructed and passes every property change to it, which is how the host hears of a redraw.
 * TextBox edits through a LineEdit counted in UTF-16 units. After each real edit it records a Type
 * event with the whole text through Program::current(), then writes that text back into Text; a
 * flag keeps that write from resetting the editor. ComboBox records a Pick event before it takes
 * the item, and CommandButton records a Press event, then dispatches onClick. Clipboard text goes
 * through the current program's backend.
 */
#include "platform/control.h"

#include "platform/backend.h"
#include "platform/program.h"
#include "text/utf16.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace platform {

Control::Control(PartHost& form, ControlKind kind, std::string name, float left, float top,
                 float width, float height)
    : Left(*this, Change::Geometry, left), Top(*this, Change::Geometry, top),
      Width(*this, Change::Geometry, width), Height(*this, Change::Geometry, height),
      Visible(*this, Change::Visibility, true), host_(form), kind_(kind), name_(std::move(name))
{
    // add runs once the base's members are initialized; a derived control's own members, such as
    // Caption or Text, are not yet constructed at this point.
    form.add(*this);
}

bool Control::isWidget() const
{
    // Labels, images, shapes and lines are only drawn.
    return kind_ == ControlKind::TextBox || kind_ == ControlKind::ComboBox ||
           kind_ == ControlKind::CommandButton;
}

bool Control::contains(float x, float y) const
{
    // Half-open: with Left 100 and Width 50, x = 100 is inside and x = 150 is outside; a zero
    // width contains nothing.
    return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
}

void Control::propertyChanged(Change change) { host_.controlChanged(*this, change); }

Label::Label(PartHost& form, std::string name, float left, float top, float width, float height,
             std::string caption)
    : Control(form, ControlKind::Label, std::move(name), left, top, width, height),
      Caption(*this, Change::Text, std::move(caption)),
      ForeColor(*this, Change::Look, colours::windowText),
      BackColor(*this, Change::Look, colours::buttonFace)
{
}

// "&&" is skipped as a literal, and a lone '&' at the very end is ignored because the loop stops
// one short of the last byte. "Save && &Quit" gives 'Q'. The byte goes through unsigned char so
// that toupper never gets a negative value.
char Label::accessKey() const
{
    const std::string& text = Caption;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') { // "&&" is a literal ampersand
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

Image::Image(PartHost& form, std::string name, float left, float top, float width, float height,
             Picture picture)
    : Control(form, ControlKind::Image, std::move(name), left, top, width, height),
      picture(std::move(picture))
{
}

Shape::Shape(PartHost& form, std::string name, ShapeKind shape, float left, float top, float width,
             float height)
    : Control(form, ControlKind::Shape, std::move(name), left, top, width, height), shape(shape)
{
}

// The box spans the endpoints in either order: x1 = 300, x2 = 100 gives Left 100 and Width 200. X1
// to Y2 keep the endpoints as given.
Line::Line(PartHost& form, std::string name, float x1, float y1, float x2, float y2)
    : Control(form, ControlKind::Line, std::move(name), std::min(x1, x2), std::min(y1, y2),
              std::abs(x2 - x1), std::abs(y2 - y1)),
      X1(x1), Y1(y1), X2(x2), Y2(y2)
{
}

TextBox::TextBox(PartHost& form, std::string name, float left, float top, float width, float height)
    : FocusableControl(form, ControlKind::TextBox, std::move(name), left, top, width, height),
      Text(*this, Change::Text)
{
}

void TextBox::propertyChanged(Change change)
{
    // Text set by the program: the box starts afresh from it.
    if (change == Change::Text && !editing_)
        edit_.reset(text::utf16Of(Text.get()));
    Control::propertyChanged(change);
}

void TextBox::edited(bool changed)
{
    // An edit that changed nothing only moved the caret or the selection.
    if (!changed)
        return caretMoved();
    const std::string text = text::utf8Of(edit_.text());
    // The Type event is taken before Text is assigned, so the host hears of the Text change only
    // after the event is recorded. The caret change is reported separately, last.
    Program::current().took(
        TakenEvent::of(EventKind::Type, host().className(), name()).typed(text));
    // With editing_ set, propertyChanged does not reset edit_ from this write of the editor's own
    // text.
    editing_ = true;
    Text = text;
    editing_ = false;
    Control::propertyChanged(Change::Caret);
}

void TextBox::caretMoved() { Control::propertyChanged(Change::Caret); }

std::size_t TextBox::limit() const
{
    // A negative MaxLength also means no limit.
    return MaxLength > 0 ? static_cast<std::size_t>(MaxLength) : 0;
}

// A replay's text is inserted as a paste into an empty editor, so a long text is cut at the limit
// rather than refused: MaxLength 3 with "abcdef" gives "abc". The editor is then reset to that
// result before it is recorded.
void TextBox::typed(const std::string& text)
{
    edit_.reset({});
    edit_.insert(text::utf16Of(text), limit(), LineEdit::Insertion::Paste);
    edit_.reset(edit_.text());
    edited(true);
}

void TextBox::insertText(const std::string& text)
{
    if (Locked || text.empty())
        return;
    const std::u16string units = text::utf16Of(text);
    // One character is a keystroke, refused whole by a full box; more came at once.
    const bool keystroke =
        units.size() == 1 || (units.size() == 2 && text::isHighSurrogate(units[0]));
    edited(edit_.insert(units, limit(),
                        keystroke ? LineEdit::Insertion::Keystroke : LineEdit::Insertion::Paste));
}

void TextBox::paste()
{
    const std::string clipboard = Program::current().backend().clipboardText();
    // An empty clipboard or a locked box changes nothing.
    if (Locked || clipboard.empty())
        return;
    edited(edit_.insert(text::utf16Of(clipboard), limit(), LineEdit::Insertion::Paste));
}

bool TextBox::canDo(EditCommand command) const
{
    // A locked box still allows Copy and SelectAll; SelectAll needs some text.
    switch (command) {
    case EditCommand::Undo: return !Locked && edit_.canUndo();
    case EditCommand::Redo: return !Locked && edit_.canRedo();
    case EditCommand::Cut:
    case EditCommand::Delete: return !Locked && edit_.hasSelection();
    case EditCommand::Copy: return edit_.hasSelection();
    case EditCommand::Paste: return !Locked;
    case EditCommand::SelectAll: return !edit_.text().empty();
    }
    return false;
}

void TextBox::command(EditCommand command)
{
    // Commands that canDo refuses, such as Paste into a locked box, do nothing.
    if (!canDo(command))
        return;
    switch (command) {
    case EditCommand::Undo: return edited(edit_.undo());
    case EditCommand::Redo: return edited(edit_.redo());
    case EditCommand::Copy:
    case EditCommand::Cut:
        // Cut and Copy both put the selection on the clipboard; only Cut then erases it.
        Program::current().backend().setClipboardText(text::utf8Of(edit_.selectedText()));
        if (command == EditCommand::Cut)
            edited(edit_.eraseSelection());
        return;
    case EditCommand::Paste: return paste();
    case EditCommand::Delete: return edited(edit_.eraseSelection());
    // Select all moves only the selection, so it is reported as a caret change.
    case EditCommand::SelectAll: edit_.selectAll(); return caretMoved();
    }
}

namespace {

// The keys that give the same command on every platform.
std::optional<EditCommand> commandOf(const KeyPress& press)
{
    // Ctrl-letter commands apply only without Alt, so AltGr letters still type. Ctrl+Shift+Z
    // redoes. Ctrl+Insert copies, Shift+Insert pastes and Shift+Delete cuts.
    if (press.ctrl() && !press.alt()) {
        switch (press.letter) {
        case 'A': return EditCommand::SelectAll;
        case 'C': return EditCommand::Copy;
        case 'X': return EditCommand::Cut;
        case 'V': return EditCommand::Paste;
        case 'Y': return EditCommand::Redo;
        case 'Z': return press.shifted() ? EditCommand::Redo : EditCommand::Undo;
        default: break;
        }
        if (press.key == Key::Insert)
            return EditCommand::Copy;
    }
    if (press.shifted() && !press.ctrl()) {
        if (press.key == Key::Insert)
            return EditCommand::Paste;
        if (press.key == Key::Delete)
            return EditCommand::Cut;
    }
    return std::nullopt;
}

std::optional<LineEdit::Move> moveOf(const KeyPress& press)
{
    // Shift is passed by keyDown to extend the selection. Up, Down and the other keys are not
    // moves here.
    switch (press.key) {
    case Key::Left: return press.ctrl() ? LineEdit::Move::WordLeft : LineEdit::Move::CharacterLeft;
    case Key::Right:
        return press.ctrl() ? LineEdit::Move::WordRight : LineEdit::Move::CharacterRight;
    case Key::Home: return LineEdit::Move::Home;
    case Key::End: return LineEdit::Move::End;
    default: return std::nullopt;
    }
}

} // namespace

void TextBox::keyDown(const KeyPress& press)
{
    // Commands and moves come before the Locked test, so a locked box still selects and copies;
    // erasing and typing come after it. Ctrl with Backspace or Delete is passed on to the editor's
    // erase.
    if (const auto command = commandOf(press))
        return this->command(*command);
    if (const auto move = moveOf(press)) {
        edit_.move(*move, press.shifted());
        return caretMoved();
    }
    if (Locked)
        return;
    if (press.key == Key::Backspace)
        return edited(edit_.eraseBackward(press.ctrl()));
    if (press.key == Key::Delete)
        return edited(edit_.eraseForward(press.ctrl()));
    // A character with Ctrl is a command or nothing; AltGr (Ctrl+Alt) types.
    if (press.key == Key::Character && !press.text.empty() && press.ctrl() == press.alt())
        insertText(press.text);
}

void TextBox::pointerPressed(std::size_t at, int shift, int clicks)
{
    // A double or later click selects the word; `shift` is a bit mask, tested for its Shift bit.
    if (clicks >= 2)
        edit_.selectWordAt(at);
    else
        edit_.placeCaret(at, (shift & shiftKey::shift) != 0);
    caretMoved();
}

void TextBox::pointerDragged(std::size_t at)
{
    // A drag always extends the selection from its anchor.
    edit_.placeCaret(at, true);
    caretMoved();
}

ComboBox::ComboBox(PartHost& form, std::string name, float left, float top, float width,
                   float height)
    : FocusableControl(form, ControlKind::ComboBox, std::move(name), left, top, width, height)
{
}

void ComboBox::AddItem(const std::string& item)
{
    // Adding an item leaves the pick and the text as they are.
    items_.push_back(item);
    propertyChanged(Change::Items);
}

void ComboBox::pick(int index)
{
    // The event is recorded before the index is checked, so an index out of range is recorded yet
    // changes nothing. -1 clears the text. Picking the index already picked still reports a Text
    // change.
    Program::current().took(
        TakenEvent::of(EventKind::Pick, host().className(), name()).with(index));
    if (index < -1 || index >= static_cast<int>(items_.size()))
        return;
    listIndex_ = index;
    text_ = index < 0 ? std::string{} : items_[static_cast<std::size_t>(index)];
    propertyChanged(Change::Text);
}

namespace {

// The item after `from`, round the list, that begins with the character typed.
std::optional<int> itemBeginning(const std::vector<std::string>& items, int from,
                                 const std::string& typed)
{
    // Only ASCII units are lower-cased; other characters must match exactly.
    const auto folded = [](const std::string& text) {
        std::u16string units = text::utf16Of(text);
        for (char16_t& unit : units)
            if (unit < 0x80)
                unit = static_cast<char16_t>(std::tolower(unit));
        return units;
    };
    const std::u16string wanted = folded(typed);
    const int count = static_cast<int>(items.size());
    // Only the first unit typed is compared, starting after `from` and wrapping round. With "Red",
    // "Rose", "Blue": from 0 and "r" gives 1, and from 1 gives 0. From -1, step 1 is item 0. No
    // items, or an empty text, gives none.
    for (int step = 1; step <= count && !wanted.empty(); ++step) {
        const int index = (from + step + count) % count;
        if (folded(items[static_cast<std::size_t>(index)]).starts_with(wanted.substr(0, 1)))
            return index;
    }
    return std::nullopt;
}

} // namespace

void ComboBox::keyDown(const KeyPress& press)
{
    // The list opens even with no items, and only when the host has a peer.
    if (press.key == Key::F4 || (press.key == Key::Down && press.alt())) {
        if (FormPeer* peer = host().peer())
            peer->openList(*this);
        return;
    }
    const int last = static_cast<int>(items_.size()) - 1;
    if (last < 0)
        return;
    std::optional<int> to;
    switch (press.key) {
    case Key::Up:
    // Steps are clamped at both ends. With nothing picked (-1), Up and Down both pick item 0.
    case Key::Left: to = std::max(0, listIndex_ - 1); break;
    case Key::Down:
    case Key::Right: to = std::min(last, listIndex_ + 1); break;
    case Key::Home:
    case Key::PageUp: to = 0; break;
    case Key::End:
    case Key::PageDown: to = last; break;
    case Key::Character:
        // A space picks nothing, and neither does a character with Ctrl.
        if (press.text != " " && !press.ctrl())
            to = itemBeginning(items_, listIndex_, press.text);
        break;
    default: break;
    }
    // Only a different item is picked, so a key at either end of the list records no event.
    if (to && *to != listIndex_)
        pick(*to);
}

CommandButton::CommandButton(PartHost& form, std::string name, float left, float top, float width,
                             float height, std::string caption)
    : FocusableControl(form, ControlKind::CommandButton, std::move(name), left, top, width, height),
      Caption(std::move(caption))
{
}

void CommandButton::press()
{
    Program& program = Program::current();
    // The press is recorded even when the button has no onClick.
    program.took(TakenEvent::of(EventKind::Press, host().className(), name()));
    if (onClick)
        program.dispatch(onClick);
}

} // namespace platform
