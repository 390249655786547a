#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a one-line text box does with its text, caret and selection, whatever shows it.
// Positions count UTF-16 units, as the platforms' text boxes do, and never fall inside a
// surrogate pair or between a character and the marks combined with it.
class LineEdit {
public:
    enum class Move { CharacterLeft, CharacterRight, WordLeft, WordRight, Home, End };
    // Typing is refused whole where it would not fit; a paste or an input method's text
    // keeps what fits.
    enum class Insertion { Keystroke, Paste };

    const std::u16string& text() const { return now_.text; }
    std::size_t caret() const { return now_.caret; }
    std::size_t anchor() const { return now_.anchor; } // the caret, where nothing is selected
    bool hasSelection() const { return now_.caret != now_.anchor; }
    std::size_t selectionStart() const;
    std::size_t selectionEnd() const;
    std::u16string selectedText() const;
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // The text set from outside the box (the program, a replay): the caret at its end,
    // and nothing to undo.
    void reset(std::u16string text);

    // Caret and selection; `extend` keeps the anchor where it is (Shift held).
    void move(Move move, bool extend);
    void placeCaret(std::size_t at, bool extend);
    void selectWordAt(std::size_t at);
    void selectAll();

    // Edits, each one step to undo (typing runs together); they say whether the text changed. A maxLength of 0
    // sets no limit.
    bool insert(std::u16string_view typed, std::size_t maxLength, Insertion how);
    bool eraseBackward(bool word);
    bool eraseForward(bool word);
    bool eraseSelection();
    bool undo();
    bool redo();

private:
    struct State {
        std::u16string text;
        std::size_t caret = 0;
        std::size_t anchor = 0;
    };
    bool erase(std::size_t from, std::size_t to);
    void remember();
    std::size_t nextBoundary(std::size_t at) const;
    std::size_t previousBoundary(std::size_t at) const;
    std::size_t nextWord(std::size_t at) const;
    std::size_t previousWord(std::size_t at) const;
    std::size_t boundaryAtOrBefore(std::size_t at) const;

    State now_;
    std::vector<State> undo_;
    std::vector<State> redo_;
    bool typing_ = false; // the last edit was a keystroke: the next one joins its undo step
};

} // namespace platform
