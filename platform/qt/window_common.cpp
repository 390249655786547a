#include "platform/qt/window_common.h"

#include "platform/control.h"
#include "platform/embedded_files.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "platform/pixels.h"
#include "platform/program.h"
#include "platform/qt/control_painter.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/sharp_pictures.h"
#include "platform/tick_statistics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <initializer_list>

namespace platform {

Qt::WindowFlags windowFlagsFor(const Form& form)
{
    if (form.border == FormBorder::FixedDialog)
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return Qt::Window | Qt::FramelessWindowHint;
}

namespace {
QIcon iconFrom(std::initializer_list<const char*> pictures)
{
    // Missing pictures are left out, so a build without them still runs.
    QIcon icon;
    // Decoded for the icon alone, not kept with the pictures: Qt keeps its own copy.
    for (const char* name : pictures)
        if (const Pixels pixels = Pixels::fromPng(embeddedFile(name)); !pixels.isNull())
            icon.addPixmap(QPixmap::fromImage(imageOf(pixels).copy()));
    return icon;
}
} // namespace

// Made once: every window but the About window carries the same icon.
const QIcon& iconFor(FormIcon icon)
{
    static const QIcon information = iconFrom({"info-16.png", "info-32.png"});
    static const QIcon ball = iconFrom({"icon-16.png", "icon-24.png", "icon-32.png", "icon-48.png",
                                        "icon-64.png", "icon-256.png"});
    return icon == FormIcon::Information ? information : ball;
}

void paintForm(QPainter& painter, const Form& form, const QRect& dirty)
{
    painter.fillRect(dirty, toQColor(form.BackColor));
    drawPicture(painter, QPoint(0, 0), form.picture);
    const std::vector<Control*>& controls = form.controls(); // front to back
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        const Control& c = **control;
        if (c.Visible && isDrawn(c) && paintedRect(c).intersects(dirty))
            paintControl(painter, c);
    }
}

int buttonsOf(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int shiftOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

namespace {

Key keyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_F4: return Key::F4;
    default: return Key::Other;
    }
}

} // namespace

KeyPress keyPressOf(const QKeyEvent& event)
{
    int shift = shiftOf(event.modifiers());
    if (event.key() == Qt::Key_Backtab)
        shift |= shiftKey::shift;
    const char letter = event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z
                            ? static_cast<char>('A' + (event.key() - Qt::Key_A))
                            : 0;
    const Key key = keyOf(event.key());
    const QString text = event.text();
    // A key that types: the model has its text, and Latin-1's code for the form.
    if (key == Key::Other && !text.isEmpty() && text[0].unicode() >= 32 && text[0] != QChar(127)) {
        KeyPress press = KeyPress::ofText(text.toStdString());
        press.shift = shift;
        press.letter = letter;
        return press;
    }
    return KeyPress::of(key, shift, letter);
}

FormWindowCore::FormWindowCore(Form& form, QtBackend& backend) : form_(form), backend_(backend)
{
    for (const Control* control : form.controls())
        if (isDrawn(*control))
            paintedRects_.emplace(control, paintedRect(*control));
}

bool FormWindowCore::acceptsInput() const
{
    return !backend_.hasQuit() && Program::exists() && form_.takesInput();
}

namespace {

// The pixel of the window under a pointer position.
QPoint pixelAt(const QPointF& at)
{
    return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

} // namespace

// Whether a point of the window is on the form: on what the window shows of it (all of it
// but where it stands cut at an edge of the screen), and where the form covers it. While
// a button is held the window has the pointer wherever it goes; the form hears of it only
// over itself, as it does with no button held, and as a replay checks it.
bool FormWindowCore::onForm(const QPointF& at, const QSize& window) const
{
    const QPointF onForm = at - QPointF(contentOffset_);
    return QRect(QPoint(0, 0), window).contains(pixelAt(at)) &&
           form_.covers(toTwips(onForm.x()), toTwips(onForm.y()));
}

void FormWindowCore::mouseMoved(const QMouseEvent& event, const QSize& window)
{
    if (!onForm(event.position(), window) || !acceptsInput())
        return;
    const QPointF at = event.position() - QPointF(contentOffset_);
    form_.mouseMoved(toTwips(at.x()), toTwips(at.y()), buttonsOf(event.buttons()),
                     shiftOf(event.modifiers()));
}

void FormWindowCore::mousePressed(const QMouseEvent& event)
{
    if (event.button() == Qt::LeftButton)
        pressed_ = true;
}

void FormWindowCore::mouseReleased(const QMouseEvent& event, const QSize& window)
{
    if (event.button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    const QPoint at = pixelAt(event.position()) - contentOffset_;
    if (onForm(event.position(), window) && acceptsInput())
        form_.clicked(toTwips(at.x()), toTwips(at.y()));
}

void FormWindowCore::keyPressed(const QKeyEvent& event)
{
    if (acceptsInput())
        form_.keyDown(keyPressOf(event));
}

void FormWindowCore::closeRequested()
{
    if (acceptsInput())
        form_.closeRequested();
}

QRegion FormWindowCore::repaintRegion(const Control& control)
{
    if (!isDrawn(control))
        return {};
    QRect& painted = paintedRects_[&control];
    const QRect now = paintedRect(control);
    QRegion dirty(now);
    dirty += painted;
    painted = now;
    return dirty;
}

QPoint FormWindowCore::placeOf()
{
    const QPoint model(toPixels(form_.Left), toPixels(form_.Top));
    return backend_.desktop().place(model, {form_.pixelWidth(), form_.pixelHeight()}, placedIn_);
}

void FormWindowCore::movedOnScreen(bool visible) const
{
    if (TickStatistics* statistics = TickStatistics::instance(); statistics && visible)
        statistics->moved(form_.className());
}

} // namespace platform
