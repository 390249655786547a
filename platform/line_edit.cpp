/*
 * Keeps a one-line text box's text, caret and anchor in UTF-16 units, and moves, selects and edits
 * them on boundaries. A boundary step takes a code point together with the combining marks after
 * it and any character joined to it by a zero-width joiner. Word steps and double clicks group
 * code points with kindOf into spaces, word characters and punctuation. Every edit first saves the
 * current state through remember, except a keystroke that continues a run of typing; undo and redo
 * move whole states between the two stacks.
 */
#include "platform/line_edit.h"

#include "text/utf16.h"
#include "text/utf8.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char32_t zeroWidthJoiner = 0x200D;

char32_t codePointAt(std::u16string_view text, std::size_t at)
{
    const char16_t unit = text[at];
    // An unpaired surrogate is returned as its own unit, so codePointLength counts it as one
    // character.
    if (text::isHighSurrogate(unit) && at + 1 < text.size() && text::isLowSurrogate(text[at + 1]))
        return 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00);
    return unit;
}

std::size_t codePointLength(std::u16string_view text, std::size_t at)
{
    return codePointAt(text, at) >= 0x10000 ? 2 : 1;
}

// Where the code point that ends at `at` begins.
std::size_t codePointBefore(std::u16string_view text, std::size_t at)
{
    if (at >= 2 && text::isLowSurrogate(text[at - 1]) && text::isHighSurrogate(text[at - 2]))
        return at - 2;
    return at - 1;
}

// What a double click takes together, and what Ctrl and the arrows step over.
enum class Kind { Space, Word, Punctuation };

Kind kindOf(char32_t code)
{
    if (code == ' ' || code == '\t' || code == 0xA0 || code == 0x3000 ||
        (code >= 0x2000 && code <= 0x200B))
        return Kind::Space;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
        (code >= 'a' && code <= 'z') || code == '_')
        return Kind::Word;
    // Beyond ASCII, everything but general and CJK punctuation reads as a letter.
    if (code >= 0xC0 && !(code >= 0x2010 && code <= 0x206F) && !(code >= 0x3001 && code <= 0x303F))
        return Kind::Word;
    return Kind::Punctuation;
}

} // namespace

std::size_t LineEdit::selectionStart() const { return std::min(now_.caret, now_.anchor); }
std::size_t LineEdit::selectionEnd() const { return std::max(now_.caret, now_.anchor); }

std::u16string LineEdit::selectedText() const
{
    return now_.text.substr(selectionStart(), selectionEnd() - selectionStart());
}

void LineEdit::reset(std::u16string text)
{
    now_.caret = now_.anchor = text.size();
    now_.text = std::move(text);
    undo_.clear();
    redo_.clear();
    typing_ = false;
}

// --- Boundaries ------------------------------------------------------------------------------

std::size_t LineEdit::nextBoundary(std::size_t at) const
{
    const std::u16string& text = now_.text;
    if (at >= text.size())
        return text.size();
    // With one combining mark after a letter, the boundary found from the letter lies after the
    // mark, two units on.
    at += codePointLength(text, at);
    while (at < text.size()) {
        const char32_t code = codePointAt(text, at);
        if (code == zeroWidthJoiner) { // joins the character after it too
            // The joiner is one UTF-16 unit; the character after it is taken whole, then the loop
            // goes on over any marks on that character.
            at += 1;
            if (at < text.size())
                at += codePointLength(text, at);
        } else if (text::isCombiningMark(code)) {
            at += codePointLength(text, at);
        } else {
            break;
        }
    }
    return at;
}

std::size_t LineEdit::previousBoundary(std::size_t at) const
{
    const std::u16string& text = now_.text;
    at = std::min(at, text.size());
    while (at > 0) {
        at = codePointBefore(text, at);
        // A code point right after a joiner belongs with the one before it, so the loop steps back
        // over the joiner as well and keeps going.
        const bool joined = at > 0 && text[at - 1] == zeroWidthJoiner;
        if (!text::isCombiningMark(codePointAt(text, at)) && !joined)
            break;
        if (joined)
            --at;
    }
    return at;
}

// A position from outside (the pointer) moved back onto a boundary.
std::size_t LineEdit::boundaryAtOrBefore(std::size_t at) const
{
    at = std::min(at, now_.text.size());
    std::size_t boundary = 0;
    // Walks the boundaries from the start of the text, so the cost grows with the text's length;
    // the result is the last boundary not past at.
    while (boundary < at) {
        const std::size_t next = nextBoundary(boundary);
        if (next > at)
            break;
        boundary = next;
    }
    return boundary;
}

std::size_t LineEdit::nextWord(std::size_t at) const
{
    const std::u16string& text = now_.text;
    if (at >= text.size())
        return text.size();
    // Crosses the run of the same kind as the character at the caret, then any spaces after it, so
    // the caret stops where the next word or punctuation begins.
    const Kind first = kindOf(codePointAt(text, at));
    while (at < text.size() && kindOf(codePointAt(text, at)) == first)
        at = nextBoundary(at);
    while (at < text.size() && kindOf(codePointAt(text, at)) == Kind::Space)
        at = nextBoundary(at);
    return at;
}

std::size_t LineEdit::previousWord(std::size_t at) const
{
    const std::u16string& text = now_.text;
    const auto kindBefore = [&](std::size_t position) {
        return kindOf(codePointAt(text, previousBoundary(position)));
    };
    // Skips the spaces before the caret first, then the run of one kind before them, stopping at
    // that run's start.
    while (at > 0 && kindBefore(at) == Kind::Space)
        at = previousBoundary(at);
    if (at == 0)
        return 0;
    const Kind kind = kindBefore(at);
    while (at > 0 && kindBefore(at) == kind)
        at = previousBoundary(at);
    return at;
}

// --- Caret and selection ---------------------------------------------------------------------

void LineEdit::move(Move move, bool extend)
{
    std::size_t to = now_.caret;
    // An arrow without Shift leaves a selection at its own end.
    if (!extend && hasSelection() && (move == Move::CharacterLeft || move == Move::CharacterRight))
        to = move == Move::CharacterLeft ? selectionStart() : selectionEnd();
    else
        switch (move) {
        case Move::CharacterLeft: to = previousBoundary(to); break;
        case Move::CharacterRight: to = nextBoundary(to); break;
        case Move::WordLeft: to = previousWord(to); break;
        case Move::WordRight: to = nextWord(to); break;
        case Move::Home: to = 0; break;
        case Move::End: to = now_.text.size(); break;
        }
    placeCaret(to, extend);
}

void LineEdit::placeCaret(std::size_t at, bool extend)
{
    // A position from outside is snapped back so the caret never falls inside a pair or a cluster;
    // any caret move ends a typing run for undo.
    now_.caret = boundaryAtOrBefore(at);
    if (!extend)
        now_.anchor = now_.caret;
    typing_ = false;
}

void LineEdit::selectWordAt(std::size_t at)
{
    const std::u16string& text = now_.text;
    at = boundaryAtOrBefore(at);
    // A double click past the last character selects the word that it ends.
    if (at == text.size() && at > 0)
        at = previousBoundary(at);
    if (text.empty())
        return placeCaret(0, false);
    const Kind kind = kindOf(codePointAt(text, at));
    std::size_t start = at;
    // The selection spreads both ways over neighbours of the same kind, so a double click on a
    // space selects the whole run of spaces.
    while (start > 0 && kindOf(codePointAt(text, previousBoundary(start))) == kind)
        start = previousBoundary(start);
    std::size_t end = at;
    while (end < text.size() && kindOf(codePointAt(text, end)) == kind)
        end = nextBoundary(end);
    now_.anchor = start;
    now_.caret = end;
    typing_ = false;
}

void LineEdit::selectAll()
{
    now_.anchor = 0;
    now_.caret = now_.text.size();
    typing_ = false;
}

// --- Edits -------------------------------------------------------------------------------------

void LineEdit::remember()
{
    // Saving the state before the edit and clearing redo means that a new edit drops whatever was
    // undone.
    undo_.push_back(now_);
    redo_.clear();
}

bool LineEdit::insert(std::u16string_view typed, std::size_t maxLength, Insertion how)
{
    // kept is the length that stays once the selection is replaced. With maxLength 10, 8 units and
    // no selection, a paste of 5 units keeps 2, or 1 if the second unit is a high surrogate; a
    // keystroke of that size is refused.
    const std::size_t kept = now_.text.size() - (selectionEnd() - selectionStart());
    std::size_t fits = typed.size();
    if (maxLength > 0 && kept + typed.size() > maxLength) {
        if (how == Insertion::Keystroke || kept >= maxLength)
            return false;
        fits = maxLength - kept;
        if (fits > 0 && text::isHighSurrogate(typed[fits - 1]))
            --fits; // whole characters only
    }
    if (fits == 0 && !hasSelection())
        return false;
    // Keystrokes without a selection that follow a keystroke share one undo step; a paste, or
    // typing over a selection, starts a new one.
    const bool joinsTyping = how == Insertion::Keystroke && typing_ && !hasSelection();
    if (!joinsTyping)
        remember();
    const std::size_t at = selectionStart();
    now_.text.replace(at, selectionEnd() - at, typed.substr(0, fits));
    now_.caret = now_.anchor = at + fits;
    typing_ = how == Insertion::Keystroke;
    return true;
}

bool LineEdit::erase(std::size_t from, std::size_t to)
{
    // An empty range changes nothing and records no undo step, for example Delete with the caret
    // at the end.
    if (from >= to)
        return false;
    remember();
    now_.text.erase(from, to - from);
    now_.caret = now_.anchor = from;
    typing_ = false;
    return true;
}

bool LineEdit::eraseSelection() { return erase(selectionStart(), selectionEnd()); }

bool LineEdit::eraseBackward(bool word)
{
    if (hasSelection())
        return eraseSelection();
    if (now_.caret == 0)
        return false;
    // Back over one code point: a mark just combined goes alone, leaving its letter.
    return erase(word ? previousWord(now_.caret) : codePointBefore(now_.text, now_.caret),
                 now_.caret);
}

bool LineEdit::eraseForward(bool word)
{
    if (hasSelection())
        return eraseSelection();
    // Forward erasing removes a whole character together with its marks, because nextBoundary
    // takes the cluster.
    return erase(now_.caret, word ? nextWord(now_.caret) : nextBoundary(now_.caret));
}

bool LineEdit::undo()
{
    if (undo_.empty())
        return false;
    // The current state goes onto redo before the saved one replaces it; clearing typing_ makes
    // the next keystroke start its own undo step.
    redo_.push_back(std::move(now_));
    now_ = std::move(undo_.back());
    undo_.pop_back();
    typing_ = false;
    return true;
}

bool LineEdit::redo()
{
    if (redo_.empty())
        return false;
    undo_.push_back(std::move(now_));
    now_ = std::move(redo_.back());
    redo_.pop_back();
    typing_ = false;
    return true;
}

} // namespace platform
