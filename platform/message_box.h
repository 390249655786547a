#pragma once

// What a message box is, whoever shows it: its style and answers with the platform's
// values, and the box they describe.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Message box styles and results, with the platform's values.
namespace msgbox {
constexpr int okOnly = 0;
constexpr int yesNo = 4;
constexpr int critical = 16;
constexpr int exclamation = 48;
constexpr int information = 64;
constexpr int defaultButton2 = 256;

constexpr int ok = 1;
constexpr int cancel = 2;
constexpr int ignore = 5;
constexpr int yes = 6;
constexpr int no = 7;

// The answer of a box closed by the window system rather than by a button (its window
// closed or destroyed from outside): the answer that changes nothing. Cancel where the box
// has it, else the last button (OK, No, Ignore), so the program never waits on a box
// that is gone.
int closeAnswer(int style);
} // namespace msgbox

enum class BoxIcon { None, Critical, Question, Warning, Information };

struct BoxButton {
    std::string caption; // with '&' before its access key
    int result;          // the code the box returns when it is pressed
};

// A message box, decoded by the model from the platform's style value: a backend shows
// the buttons in this order, with this default, and lets Escape or the close box answer
// only the escape button (none: a Yes/No question always gets Yes or No).
struct MessageBoxRequest {
    std::string prompt;
    int style = 0; // buttons + icon + default button, as the platform's style values
    std::string title;
    std::vector<BoxButton> buttons;
    std::size_t defaultButton = 0;
    std::optional<std::size_t> escapeButton;
    BoxIcon icon = BoxIcon::None;
};

MessageBoxRequest describeMessageBox(std::string prompt, int style, std::string title);

} // namespace platform
