#include "platform/qt/form_window.h"

#include "platform/control.h"
#include "platform/form.h"
#include "platform/program.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_fonts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include <array>
#include <utility>

namespace platform {

namespace {

// A line edit that only shows a text box of the model: its text, caret and selection.
// Qt's own handling of the focus selects or deselects; the model is shown again after it.
class TextBoxView final : public QLineEdit {
public:
    TextBoxView(const TextBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {}

    void showModel()
    {
        const QString text = QString::fromStdString(box_.Text);
        if (this->text() != text)
            setText(text);
        const int caret = static_cast<int>(box_.caret());
        const int anchor = static_cast<int>(box_.anchor());
        if (anchor != caret)
            setSelection(anchor, caret - anchor); // the cursor ends at the caret
        else
            setCursorPosition(caret);
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        showModel();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        showModel();
    }

private:
    const TextBox& box_;
};

// The context menu of a text box: the model's commands, in the order players know.
constexpr std::array<std::pair<EditCommand, const char*>, 7> editMenu{{
    {EditCommand::Undo, "&Undo"},
    {EditCommand::Redo, "&Redo"},
    {EditCommand::Cut, "Cu&t"},
    {EditCommand::Copy, "&Copy"},
    {EditCommand::Paste, "&Paste"},
    {EditCommand::Delete, "Delete"},
    {EditCommand::SelectAll, "Select All"},
}};

void showPick(QComboBox& combo, const ComboBox& list) { combo.setCurrentIndex(list.ListIndex()); }

void fillList(QComboBox& combo, const ComboBox& list)
{
    combo.clear();
    for (const std::string& item : list.items())
        combo.addItem(QString::fromStdString(item));
    showPick(combo, list);
}

} // namespace

FormWindow::FormWindow(Form& form, QtBackend& backend) : WindowPeer(form, backend)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // paintEvent covers every pixel
    setMouseTracking(true);
    createWidgets();
    applyTabOrder();
}

FormWindow::~FormWindow()
{
    // The form's controls are gone by now: take the widgets down unheard, since going
    // they still send events (a focused one its focus out) that would reach the filter.
    for (auto& [control, widget] : std::exchange(widgets_, {})) {
        widget->removeEventFilter(this);
        delete widget;
    }
}

// --- Following the model -----------------------------------------------------------------

void FormWindow::shown()
{
    // The first show puts the focus on the control the model has focused.
    if (shownBefore_)
        return;
    shownBefore_ = true;
    restoreFocus();
}

void FormWindow::restoreFocus()
{
    if (FocusableControl* control = form_.focusedControl())
        focusControl(*control);
}

void FormWindow::controlChanged(Control& control, Change change)
{
    if (const auto widget = widgets_.find(&control); widget != widgets_.end()) {
        followInWidget(control, *widget->second, change);
        return;
    }
    repaint(control);
}

void FormWindow::focus()
{
    activateWindow();
    if (!focusWidget())
        setFocus();
}

void FormWindow::focusControl(Control& control)
{
    if (const auto widget = widgets_.find(&control); widget != widgets_.end())
        widget->second->setFocus(Qt::OtherFocusReason);
}

// --- Widgets -------------------------------------------------------------------------------

void FormWindow::createWidgets()
{
    for (Control* control : form_.controls()) {
        if (!control->isWidget())
            continue;
        auto& focusable = static_cast<FocusableControl&>(*control);
        QWidget* widget = createWidget(focusable);
        if (!focusable.ToolTipText.empty())
            widget->setToolTip(QString::fromStdString(focusable.ToolTipText));
        widget->setGeometry(pixelRect(focusable));
        widget->setVisible(focusable.Visible);
        widget->installEventFilter(this);
        widgets_.emplace(control, widget);
    }
}

QWidget* FormWindow::createWidget(FocusableControl& control)
{
    switch (control.kind()) {
    case ControlKind::TextBox: return createTextBox(static_cast<TextBox&>(control));
    case ControlKind::ComboBox: return createComboBox(static_cast<ComboBox&>(control));
    default: return createButton(static_cast<CommandButton&>(control));
    }
}

QWidget* FormWindow::createTextBox(TextBox& box)
{
    auto* edit = new TextBoxView(box, this);
    edit->setFont(toQFont(box.font));
    edit->setReadOnly(box.Locked); // and so no caret
    // Every edit is the model's: keys, committed text and the pointer reach it through
    // the event filter, the menu through its commands, and nothing is dropped in.
    edit->setAcceptDrops(false);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this, &box, edit](const QPoint& at) { showEditMenu(box, *edit, at); });
    edit->showModel();
    return edit;
}

void FormWindow::showEditMenu(TextBox& box, QLineEdit& edit, const QPoint& at)
{
    QMenu menu(&edit);
    for (const auto& [command, caption] : editMenu) {
        if (command == EditCommand::Cut || command == EditCommand::SelectAll)
            menu.addSeparator();
        QAction* action = menu.addAction(QString::fromUtf8(caption));
        action->setEnabled(box.canDo(command));
        connect(action, &QAction::triggered, this, [this, &box, command = command] {
            if (acceptsInput())
                box.command(command);
        });
    }
    menu.exec(edit.mapToGlobal(at));
}

// The pointer in a text box: the line edit measures where the character positions lie,
// the model does the rest.
bool FormWindow::pointerInTextBox(TextBox& box, QLineEdit& edit, const QMouseEvent& event)
{
    const auto at = static_cast<std::size_t>(edit.cursorPositionAt(event.position().toPoint()));
    const int shift = shiftOf(event.modifiers());
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        edit.setFocus(Qt::MouseFocusReason);
        if (event.button() == Qt::LeftButton && acceptsInput())
            box.pointerPressed(at, shift, event.type() == QEvent::MouseButtonDblClick ? 2 : 1);
        return event.button() != Qt::RightButton; // the context menu follows a right press
    case QEvent::MouseMove:
        if ((event.buttons() & Qt::LeftButton) && acceptsInput())
            box.pointerDragged(at);
        return true;
    default: return true;
    }
}

// An input method's composition shows in the line edit while it lasts; what it commits
// is the model's to insert. A composition that starts replaces the selection, as the
// committed text would.
bool FormWindow::inputMethodInTextBox(TextBox& box, QLineEdit& edit, QInputMethodEvent& event)
{
    if (passingComposition_ || !acceptsInput() || box.Locked)
        return !passingComposition_;
    if (!event.commitString().isEmpty())
        box.insertText(event.commitString().toStdString());
    else if (!event.preeditString().isEmpty())
        box.command(EditCommand::Delete);
    QInputMethodEvent composition(event.preeditString(), event.attributes());
    passingComposition_ = true;
    QCoreApplication::sendEvent(&edit, &composition);
    passingComposition_ = false;
    return true;
}

QWidget* FormWindow::createComboBox(ComboBox& list)
{
    auto* combo = new QComboBox(this);
    combo->setEditable(false);
    combo->setFont(toQFont(Font{}));
    fillList(*combo, list);
    connect(combo, &QComboBox::activated, this, [this, &list, combo](int index) {
        if (acceptsInput())
            list.pick(index);
        showPick(*combo, list);
    });
    return combo;
}

QWidget* FormWindow::createButton(CommandButton& button)
{
    auto* push = new QPushButton(QString::fromStdString(button.Caption), this);
    push->setFont(toQFont(Font{}));
    push->setAutoDefault(false); // Return and Space on a button are the model's
    connect(push, &QPushButton::clicked, this, [this, &button] {
        if (acceptsInput())
            button.press();
    });
    return push;
}

void FormWindow::followInWidget(Control& control, QWidget& widget, Change change)
{
    switch (change) {
    case Change::Geometry: widget.setGeometry(pixelRect(control)); return;
    case Change::Visibility: widget.setVisible(control.Visible); return;
    case Change::Text:
    case Change::Caret:
    case Change::Items: break;
    default: return;
    }
    if (control.kind() == ControlKind::TextBox) {
        static_cast<TextBoxView&>(widget).showModel();
    } else if (control.kind() == ControlKind::ComboBox) {
        auto& combo = static_cast<QComboBox&>(widget);
        const auto& list = static_cast<const ComboBox&>(control);
        if (change == Change::Items)
            fillList(combo, list);
        else
            showPick(combo, list);
    }
}

// The model moves the focus on Tab; Qt's chain, in the same order, only picks where the
// focus goes when the focused widget is hidden.
void FormWindow::applyTabOrder()
{
    const std::vector<FocusableControl*> order = form_.tabOrder();
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(widgets_.at(order[i - 1]), widgets_.at(order[i]));
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Every key goes to the model, which edits the focused control itself.
    if (event->type() == QEvent::KeyPress) {
        core_.keyPressed(static_cast<QKeyEvent&>(*event));
        return true;
    }
    Control* control = controlOf(watched);
    if (!control)
        return QWidget::eventFilter(watched, event);
    if (control->kind() == ControlKind::TextBox) {
        auto& box = static_cast<TextBox&>(*control);
        auto& edit = static_cast<QLineEdit&>(*widgets_.at(control));
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return pointerInTextBox(box, edit, static_cast<QMouseEvent&>(*event));
        case QEvent::InputMethod:
            return inputMethodInTextBox(box, edit, static_cast<QInputMethodEvent&>(*event));
        default: break;
        }
    }
    // Keep the model's idea of the focused control in step with the player's clicks;
    // focusControl() finds the widget already focused, so this does not loop.
    if (event->type() == QEvent::FocusIn) {
        auto* focusable = static_cast<FocusableControl*>(control);
        if (form_.focusedControl() != focusable)
            form_.focusControl(focusable);
    }
    return QWidget::eventFilter(watched, event);
}

Control* FormWindow::controlOf(QObject* widget) const
{
    for (const auto& [control, shown] : widgets_)
        if (shown == widget)
            return control;
    return nullptr;
}

void FormWindow::openList(Control& list)
{
    if (const auto widget = widgets_.find(&list); widget != widgets_.end())
        if (auto* combo = qobject_cast<QComboBox*>(widget->second))
            combo->showPopup();
}

// --- Input ---------------------------------------------------------------------------------

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    // A key that a widget let pass has been to the model already.
    if (QWidget* focused = focusWidget(); focused && focused != this)
        return;
    core_.keyPressed(*event);
}

} // namespace platform
