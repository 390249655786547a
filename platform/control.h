#pragma once

#include "platform/colour.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/line_edit.h"
#include "platform/part_host.h"
#include "platform/picture.h"
#include "platform/property.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Form;

enum class ControlKind { Label, Image, Shape, Line, TextBox, ComboBox, CommandButton };
enum class BackStyle { Transparent, Opaque };
enum class BorderStyle { None, FixedSingle };
enum class Alignment { Left, Right, Center };
enum class ShapeKind { Rectangle, Circle };

// Mouse buttons and shift keys as the mouse handlers receive them.
namespace mouse {
constexpr int noButton = 0;
constexpr int leftButton = 1;
constexpr int rightButton = 2;
} // namespace mouse

// A control of a window. Positions are twips relative to the window's client area.
// Controls are members of their window and register with it as they are constructed, so
// the order of declaration is the order from front to back.
class Control : public PropertyOwner {
public:
    Control(PartHost& form, ControlKind kind, std::string name, float left, float top, float width,
            float height);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    Form& form() const { return host_.form(); }
    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }

    Property<float> Left;
    Property<float> Top;
    Property<float> Width;
    Property<float> Height;
    Property<bool> Visible;

    // A real widget (text box, list, button) stands above the drawn controls and can
    // take the keyboard focus.
    bool isWidget() const;
    bool contains(float x, float y) const; // x, y in the window's client twips

    void propertyChanged(Change change) override;

protected:
    PartHost& host() const { return host_; }

private:
    PartHost& host_;
    ControlKind kind_;
    std::string name_;
};

class Label : public Control {
public:
    Label(PartHost& form, std::string name, float left, float top, float width, float height,
          std::string caption = {});

    Property<std::string> Caption;
    Property<Colour> ForeColor;
    Property<Colour> BackColor;
    BackStyle backStyle = BackStyle::Opaque;
    BorderStyle borderStyle = BorderStyle::None;
    Alignment alignment = Alignment::Left;
    bool wordWrap = true;
    Font font;
    // The control that the caption's access key ("&Name") moves the focus to.
    Control* accessKeyTarget = nullptr;

    // The letter after '&' in the caption, upper-cased; 0 if none.
    char accessKey() const;
};

class Image : public Control {
public:
    Image(PartHost& form, std::string name, float left, float top, float width, float height,
          Picture picture = {});

    Picture picture;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void()> onClick;
};

class Shape : public Control {
public:
    Shape(PartHost& form, std::string name, ShapeKind shape, float left, float top, float width,
          float height);

    ShapeKind shape;
    BackStyle backStyle = BackStyle::Transparent;
    Colour BackColor = colours::windowBackground;
    Colour BorderColor = colours::windowText;
    int BorderWidth = 1; // pixels
};

class Line : public Control {
public:
    Line(PartHost& form, std::string name, float x1, float y1, float x2, float y2);

    float X1, Y1, X2, Y2;
    Colour BorderColor = colours::windowText;
    int BorderWidth = 1; // pixels
};

// The controls that take the keyboard focus.
class FocusableControl : public Control {
public:
    using Control::Control;

    int TabIndex = 0;
    std::string ToolTipText;
};

// What a text box's context menu offers, and the keys that do the same.
enum class EditCommand { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };

// A one-line text box. Its editing rules are the model's, the same on every platform: the
// backends feed it the player's keys, committed text and pointer, measured in characters,
// and show its text, caret and selection.
class TextBox : public FocusableControl {
public:
    TextBox(PartHost& form, std::string name, float left, float top, float width, float height);

    Property<std::string> Text;
    int MaxLength = 0;   // characters (UTF-16 units, as the platform counts them); 0: no limit
    bool Locked = false; // read-only: selecting and copying only, and no caret
    Font font;

    // Where the caret and the selection's other end stand, in UTF-16 units.
    std::size_t caret() const { return edit_.caret(); }
    std::size_t anchor() const { return edit_.anchor(); }
    bool showsCaret() const { return !Locked; }

    // The player's input.
    void keyDown(const KeyPress& press);
    // Text committed by an input method, typed or pasted: it replaces the selection.
    void insertText(const std::string& text);
    // A press of the pointer at character position `at` (the backend measures it): one
    // click places the caret (Shift: extends the selection), a double click takes a word.
    void pointerPressed(std::size_t at, int shift, int clicks);
    void pointerDragged(std::size_t at);
    void command(EditCommand command);
    bool canDo(EditCommand command) const;

    // The whole text as the player left it, as a replay gives it: cut at MaxLength.
    void typed(const std::string& text);

    void propertyChanged(Change change) override;

private:
    // After an edit by the player: the text recorded and shown.
    void edited(bool changed);
    void caretMoved();
    void paste();
    std::size_t limit() const; // MaxLength in UTF-16 units; 0: none

    LineEdit edit_;
    bool editing_ = false;
};

class ComboBox : public FocusableControl {
public:
    ComboBox(PartHost& form, std::string name, float left, float top, float width, float height);

    void AddItem(const std::string& item);
    const std::vector<std::string>& items() const { return items_; }
    int ListIndex() const { return listIndex_; }
    const std::string& Text() const { return text_; }

    // The player picks an item (-1 for none).
    void pick(int index);
    // A key on the closed list: the arrows, Home and End pick, a character picks the next
    // item it begins, F4 and Alt+Down open the list.
    void keyDown(const KeyPress& press);

private:
    std::vector<std::string> items_;
    int listIndex_ = -1;
    std::string text_;
};

class CommandButton : public FocusableControl {
public:
    CommandButton(PartHost& form, std::string name, float left, float top, float width,
                  float height, std::string caption);

    std::string Caption;
    std::function<void()> onClick;

    // The player clicks the button's widget, or presses Return or Space on it.
    void press();
};

} // namespace platform
