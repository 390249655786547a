/*
 * Builds the entry screen, where the player types a name and picks a game length of 1 to 10
 * minutes. Continue refuses an empty name or an unpicked length with a message box, then shows the
 * rules. It then stores the length in seconds and the name in the shared model, hides this screen
 * and shows the ball window. Loading that window runs the whole game before the click returns.
 * Once the name is in the model, the rest of the program takes the game as started.
 */
#include "screens/frmsplash1.h"

#include "core/game_windows.h"
#include "core/modafs.h"
#include "core/number_text.h"
#include "platform/msgbox.h"

namespace orvanta {

using namespace platform;

namespace {
// Gives a caption label a transparent back, its font and an alignment, which is left unless
// stated.
void defineCaption(Label& label, Font font, Alignment alignment = Alignment::Left)
{
    label.backStyle = BackStyle::Transparent;
    label.font = std::move(font);
    label.alignment = alignment;
}
} // namespace

frmSplash1::frmSplash1() : Form("frmSplash1", 7455, 5850)
{
    Caption = "Orvanta Basketball";
    border = FormBorder::FixedDialog;
    startUpPosition = StartUpPosition::CenterScreen;
    BackColor = rgb(0, 128, 0);
    picture = Picture::load("white.png");

    Combo1.TabIndex = 5;
    Combo1.ToolTipText = "Game Length";
    Command2.TabIndex = 4;
    Command2.ToolTipText = "Exit Orvanta Basketball";
    text1.TabIndex = 2;
    text1.ToolTipText = "Enter your name";
    text1.MaxLength = 10;
    text1.font = Font::of("Ravie", 18);
    Command1.TabIndex = 1;
    Command1.ToolTipText = "Continue";
    Line1.BorderWidth = 3;
    Line2.BorderWidth = 3;
    ball.picture = Picture::load("ball-white.png");
    defineCaption(hello(0), Font::of("Monotype Corsiva", 48, 700, true), Alignment::Center);
    hello(0).ForeColor = colours::black;
    defineCaption(Label5, Font::of("MS Sans Serif", 18, 700));
    defineCaption(Label3, Font::of("MS Sans Serif", 18, 700));
    defineCaption(Label2, Font::of("Showcard Gothic", 48, 700, false, true), Alignment::Center);
    Label2.ForeColor = rgb(192, 0, 0);
    // Each access key goes to the control its label names: the name box and the list.
    Label3.accessKeyTarget = &text1;
    Label5.accessKeyTarget = &Combo1;

    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
}

void frmSplash1::Form_Load()
{
    // Fills the length list with 1 to 10 as text; Combo1.Text() of the pick is later read back as
    // minutes.
    for (int i = 1; i <= 10; ++i)
        Combo1.AddItem(numberText(i));
}

void frmSplash1::Command1_Click()
{
    if (text1.Text.get().empty()) { // a name of blanks passes
        MsgBox("Enter your player name!", msgbox::information, "Name please!");
        return;
    }
    if (Combo1.Text().empty()) {
        MsgBox("Choose your game length!", msgbox::information, "Games Length please!");
        return;
    }
    MsgBox("Bounce the ball using the mouse. Score through the hoop. To exit Press the 'ESC' "
           "Button",
           msgbox::information, "Game Play");
    modAFS& afs = AFS();
    // Length in seconds: a pick of 5 gives 300.
    afs.SecondsLeft = Integer::fromReal(numericValue(Combo1.Text()) * 60);
    // From here gameStarted() is true, so the kept game stamps its start time at the next event it
    // hears.
    afs.PlayerName = text1.Text;
    Hide();
    // Loading the ball runs the whole game inside this call.
    formOf<clock>().Show();
}

void frmSplash1::Command2_Click() { ConfirmExit("Are you sure you want to Exit?"); }

template platform::Form& formOf<frmSplash1>();

} // namespace orvanta
