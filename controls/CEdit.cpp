#include "controls/CEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "controls/Beep.h"
#include "controls/CComboBoxSelect.h"
#include "controls/CCustomEditDropDate.h"
#include "controls/CEditInput.h"
#include "controls/CMsgDlg.h"
#include "controls/DropDownClock.h"
#include "controls/EditAccessible.h"
#include "controls/EditGeometry.h"
#include "controls/EditRules.h"
#include "controls/Theme.h"

namespace tw::controls {
namespace {

const QString kInvalidDateText = QStringLiteral("Invalid date format.");

bool IsNumericStyle(TCEditType style) {
    return style == ceNumeric || style == ceNumericDrop || style == ceNumericMenu;
}

// Focus changes that come from another window taking over (a picker, a message) do not enter or
// leave the field.
bool IsWindowSwitch(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

QString FormatNow(std::string_view pattern) {
    return QString::fromStdString(FormatDateTime(pattern, Now()));
}

}  // namespace

TCEdit::TCEdit(QWidget* parent) : TCCustomEdit(parent) {
    InstallEditAccessibility();
    editStyle_.OnChange = [this] {
        SetShowDropButton(TraitsOf(editStyle_.Style()).showButton);
        update();
    };
}

int TCEdit::GetAsInteger() const { return TextAsInteger(text()); }

void TCEdit::SetAsInteger(int value) { setText(QString::number(value)); }

void TCEdit::SetFocus() {
    if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
}

void TCEdit::ClearText() {
    if (isEnabled() && !isReadOnly()) clear();
}

// ---- painting ----

void TCEdit::PaintBorder(QPainter& painter) {
    TCCustomEdit::PaintBorder(painter);
    const QRect inner = FrameRect(size(), ShowDropButton()).adjusted(2, 2, -2, -2);
    const MarkerBars bars =
        MarkerGeometry(inner, height(), editStyle_.NotNull(), editStyle_.LookUp());
    const Theme& theme = LibraryTheme();
    if (!bars.required.isEmpty()) painter.fillRect(bars.required, theme.RequiredColor());
    if (!bars.lookUp.isEmpty()) painter.fillRect(bars.lookUp, theme.LookUpColor());
}

// ---- keys ----

int TCEdit::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const auto platform = [&] {
        if (OnKeyDown) OnKeyDown(this, key, modifiers);
    };
    // A drop-down runs a loop of its own, in which the edit may go: then the key ends there.
    const QPointer<TCEdit> self(this);
    if (editStyle_.Ignore) {
        if (key == Qt::Key_F4 || key == Qt::Key_Down) DropDown();
        if (!self) return 0;
        if (key == Qt::Key_F3) ClearText();
        platform();
        return key;
    }
    if (key == Qt::Key_F7 && cSelectLink.SelectToMask && !cSelectLink.DisableF7) {
        // Record selection belongs to the database framework; the key only reaches the handlers.
        platform();
        return 0;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cSelectLink.SelectToMask &&
        cSelectLink.SelectOnExit) {
        platform();
        return 0;
    }
    const bool lookUpCombo = editStyle_.Style() == ceCombobox && editStyle_.LookUp();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (lookUpCombo && !Items.isEmpty()) {
            StepCombobox(key == Qt::Key_Down);
            platform();
            return 0;
        }
        DropDown();
    } else if (key == Qt::Key_F4) {
        DropDown();
    } else if (key == Qt::Key_F3) {
        ClearText();
    }
    if (!self) return 0;
    // Type-ahead bookkeeping: with LookUp only the editing and navigation keys pass.
    if (editStyle_.LookUp()) {
        static constexpr int kPassing[] = {
            Qt::Key_Delete, Qt::Key_F4,    Qt::Key_Backspace, Qt::Key_Tab,  Qt::Key_F9,
            Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,        Qt::Key_Down, Qt::Key_Escape,
            Qt::Key_Return, Qt::Key_Enter, Qt::Key_F15};
        int remembered = 0;
        for (int k : kPassing) {
            if (k == key) remembered = key;
        }
        const bool wholeSelected = selectedText() == text() && !text().isEmpty();
        if ((remembered == Qt::Key_Delete || remembered == Qt::Key_Backspace) && !wholeSelected) {
            remembered = 0;
        }
        if (remembered == 0) return 0;
    }
    platform();
    return key;
}

void TCEdit::StepCombobox(bool forward) {
    const qsizetype index = Items.indexOf(text());
    qsizetype next = 0;
    if (index >= 0) {
        next = forward ? std::min(index + 1, Items.size() - 1) : std::max<qsizetype>(index - 1, 0);
    }
    setText(Items[next]);
    setCursorPosition(0);
    selectAll();
}

EditState TCEdit::Snapshot() const {
    EditState state;
    state.text = text();
    state.caret = cursorPosition();
    if (hasSelectedText()) {
        state.selStart = selectionStart();
        state.selLength = static_cast<int>(selectedText().size());
    } else {
        state.selStart = state.caret;
    }
    return state;
}

void TCEdit::Restore(const EditState& state) {
    if (state.text != text()) setText(state.text);
    if (state.selLength > 0) {
        setSelection(state.selStart, state.selLength);
    } else {
        setCursorPosition(state.caret);
    }
}

FilterAction TCEdit::ApplyFilter(EditState& state, QChar& ch) const {
    const FormatSettings& fs = GlobalFormatSettings();
    const TCEditType style = editStyle_.Style();
    switch (FilterOf(style, editStyle_.LookUp())) {
        case KeyFilterKind::Date:
            return DateKeyFilter(state, ch, fs, Now());
        case KeyFilterKind::Time:
            return TimeKeyFilter(state, ch, fs, Now());
        case KeyFilterKind::NumericMask:
            NumericKeyFilter(state, editStyle_.KeyMask, ch, fs);
            break;
        case KeyFilterKind::LetterPair:
            if (style == ceBoolean) {
                LetterPairKeyFilter(state, QChar(u'J'), QChar(u'N'), ch);
            } else {
                LetterPairKeyFilter(state, QChar(u'M'), QChar(u'W'), ch);
            }
            break;
        default:
            break;
    }
    return FilterAction::None;
}

void TCEdit::RunFilter(QChar& ch) {
    const KeyFilterKind kind = FilterOf(editStyle_.Style(), editStyle_.LookUp());
    if (kind == KeyFilterKind::None || kind == KeyFilterKind::TypeAhead) return;
    const EditState before = Snapshot();
    EditState state = before;
    const FilterAction action = ApplyFilter(state, ch);
    if (state.text != before.text || state.caret != before.caret ||
        state.selLength != before.selLength || state.selStart != before.selStart) {
        Restore(state);
    }
    if (action != FilterAction::None) {
        const QChar sign = action == FilterAction::StepInputPlus ? QChar(u'+') : QChar(u'-');
        ShowDateTimeInput(this, text(), sign,
                          kind == KeyFilterKind::Date ? StepMode::Date : StepMode::Time);
    }
}

QChar TCEdit::HandleCharacter(QChar ch, bool& toWindow) {
    toWindow = false;
    if (OnKeyPress) OnKeyPress(this, ch);
    if (!editStyle_.Ignore) {
        if (ch == QChar(kEnter) || ch == QChar(kEscape)) {
            // Never part of the text; the window (its default or cancel button) may use them.
            toWindow = true;
            return QChar(0);
        }
        // A full field refuses the character audibly (the platform edit would drop it without a
        // sound, and the user would not know why the text stops).
        if (ch.unicode() >= 32 && !editStyle_.LookUp() &&
            text().size() - selectedText().size() >= maxLength()) {
            RefusalBeep();
            return QChar(0);
        }
        // The step input runs a loop of its own, in which the edit may go: then nothing of it
        // is touched and the character ends there.
        const QPointer<TCEdit> self(this);
        if (ch != QChar(0)) RunFilter(ch);
        if (!self) return QChar(0);
        if (editStyle_.LookUp()) ch = QChar(0);
    }
    return ch;
}

void TCEdit::KeyPress(QKeyEvent* event) {
    const QString typed = event->text();
    const QChar original = typed.isEmpty() ? QChar(0) : typed[0];
    bool toWindow = false;
    const QChar ch = HandleCharacter(original, toWindow);
    if (toWindow) {
        event->ignore();
        return;
    }
    if (ch == QChar(0)) return;
    if (ch == original) {
        QLineEdit::keyPressEvent(event);
    } else if (ch.unicode() >= 32) {
        insert(QString(ch));
    }
}

void TCEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // Copying and selecting never change the text and stay available in every style.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int key = KeyDown(event->key(), event->modifiers());
    if (key == 0) return;
    if (!editStyle_.Ignore && event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    const QString typed = event->text();
    const bool character = !typed.isEmpty() && key != Qt::Key_Delete;
    if (!character) {
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && !editStyle_.Ignore) {
            end(false);
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    KeyPress(event);
}

// ---- text that enters at once: paste, drop, input methods ----

CharFilter TCEdit::EnteredTextFilter() const {
    // Type-ahead fields take their text from their list only.
    if (editStyle_.LookUp())
        return [](EditState&, QChar& ch) {
            ch = QChar(0);
            return FilterAction::None;
        };
    const KeyFilterKind kind = FilterOf(editStyle_.Style(), editStyle_.LookUp());
    if (kind == KeyFilterKind::None || kind == KeyFilterKind::TypeAhead) return {};
    return [this](EditState& state, QChar& ch) { return ApplyFilter(state, ch); };
}

std::optional<EditState> TCEdit::CheckAtOnce(const QString& entered, const EditState& at) const {
    const CharFilter filter = EnteredTextFilter();
    // Spaces and line ends around a copied number or date are not part of it.
    const QString text = filter ? entered.trimmed() : entered;
    return FilterEnteredText(at, text, filter, maxLength());
}

bool TCEdit::EnterAtOnce(const QString& entered, const EditState& at) {
    if (entered.isEmpty()) return true;
    const std::optional<EditState> result = CheckAtOnce(entered, at);
    if (!result) {
        RefusalBeep();
        return false;
    }
    // One undoable step that leaves the text as the rules made it.
    if (result->text != text()) {
        setSelection(0, static_cast<int>(text().size()));
        insert(result->text);
    }
    setCursorPosition(result->caret);
    return true;
}

void TCEdit::Paste() {
    if (isReadOnly()) return;
    if (editStyle_.Ignore) {
        QLineEdit::paste();
        return;
    }
    EnterAtOnce(QGuiApplication::clipboard()->text(QClipboard::Clipboard), Snapshot());
}

bool TCEdit::ReplaceRange(int start, int end, const QString& entered) {
    if (isReadOnly() || !isEnabled()) return false;
    const int length = static_cast<int>(text().size());
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    EditState at;
    at.text = text();
    at.selStart = start;
    at.selLength = end - start;
    at.caret = end;
    if (entered.isEmpty() || editStyle_.Ignore) {
        // Deleting, like the Delete key, passes every filter; an edit that ignores its style
        // takes text as the platform edit does.
        setSelection(start, end - start);
        insert(entered);
        return true;
    }
    return EnterAtOnce(entered, at);
}

QRect TCEdit::CharacterRect(int offset) const {
    const QString shown = displayText();
    offset = std::clamp(offset, 0, static_cast<int>(shown.size()));
    const QFontMetrics metrics(font());
    const QRect caret = cursorRect();
    const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(cursorPosition()));
    const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
    return QRect(x, caret.top(), width, caret.height());
}

void TCEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection where the platform has one.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !editStyle_.Ignore &&
        clipboard->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            EnterAtOnce(clipboard->text(QClipboard::Selection), Snapshot());
        }
        event->accept();
        return;
    }
    TCCustomEdit::mouseReleaseEvent(event);
}

void TCEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (editStyle_.Ignore || commit.isEmpty() || isReadOnly()) {
        TCCustomEdit::inputMethodEvent(event);
        return;
    }
    // The composition shown while the user composes stays the platform edit's; what is committed
    // enters under the style's rules.
    QInputMethodEvent composition(event->preeditString(), event->attributes());
    TCCustomEdit::inputMethodEvent(&composition);
    event->accept();
    EditState at = Snapshot();
    if (event->replacementLength() > 0) {
        // The commit replaces characters around the caret.
        const int length = static_cast<int>(at.text.size());
        const int start = std::clamp(at.caret + event->replacementStart(), 0, length);
        at.selStart = start;
        at.selLength = std::min(event->replacementLength(), length - start);
        at.caret = start + at.selLength;
    } else if (commit.size() == 1) {
        // One character, as a virtual keyboard sends every key: typed, with its shortcuts.
        bool toWindow = false;
        const QChar ch = HandleCharacter(commit[0], toWindow);
        if (!toWindow && ch.unicode() >= 32) insert(QString(ch));
        return;
    }
    EnterAtOnce(commit, at);
}

std::optional<EditState> TCEdit::DropTarget(const QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || !data || !data->hasText()) return std::nullopt;
    // Moving part of a date or number within itself makes no value; such a field takes drops from
    // elsewhere only.
    if (event->source() == this) return std::nullopt;
    EditState at;
    at.text = text();
    at.caret = cursorPositionAt(event->position().toPoint());
    at.selStart = at.caret;
    return CheckAtOnce(data->text(), at);
}

void TCEdit::dragEnterEvent(QDragEnterEvent* event) {
    TCCustomEdit::dragEnterEvent(event);
    CheckDrag(event);
}

void TCEdit::dragMoveEvent(QDragMoveEvent* event) {
    TCCustomEdit::dragMoveEvent(event);  // shows where the text would go
    CheckDrag(event);
}

void TCEdit::CheckDrag(QDragMoveEvent* event) {
    if (editStyle_.Ignore || !event->isAccepted()) return;
    if (event->source() == this && !EnteredTextFilter()) return;
    if (!DropTarget(event)) event->ignore();  // the pointer shows the refusal
}

void TCEdit::dropEvent(QDropEvent* event) {
    if (editStyle_.Ignore || (event->source() == this && !EnteredTextFilter())) {
        TCCustomEdit::dropEvent(event);
        return;
    }
    const std::optional<EditState> result = DropTarget(event);
    if (!result) {
        event->ignore();
        RefusalBeep();
        update();
        return;
    }
    event->acceptProposedAction();
    EditState at = Snapshot();
    at.caret = cursorPositionAt(event->position().toPoint());
    at.selStart = at.caret;
    at.selLength = 0;
    EnterAtOnce(event->mimeData()->text(), at);
}

void TCEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!editStyle_.Ignore) {
        // Its Paste goes through the style's rules, as Ctrl+V does. (Qt connects the action by
        // name in some versions and by member in others.)
        for (QAction* action : menu->actions()) {
            const bool paste = disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
                               disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
            if (paste) connect(action, &QAction::triggered, this, &TCEdit::Paste);
        }
    }
    menu->popup(event->globalPos());
}

// ---- entering and leaving ----

void TCEdit::focusInEvent(QFocusEvent* event) {
    TCCustomEdit::focusInEvent(event);
    if (!entered_) {
        entered_ = true;
        DoEnter();
    }
}

void TCEdit::focusOutEvent(QFocusEvent* event) {
    TCCustomEdit::focusOutEvent(event);
    if (entered_ && !IsWindowSwitch(event->reason())) {
        entered_ = false;
        DoExit();
    }
}

void TCEdit::DoEnter() {
    enterText_ = text();
    if (!editStyle_.Ignore && OnEnter) OnEnter(this);
    selectAll();
}

void TCEdit::DoExit() {
    if (editStyle_.Ignore) return;
    const FormatSettings& fs = GlobalFormatSettings();
    const TCEditType style = editStyle_.Style();
    if (IsNumericStyle(style) && editStyle_.KeyMask.contains(QChar(u','))) {
        setText(FormatDecimalsOnExit(text(), editStyle_.KeyMask, fs));
    }
    if (style == ceDate && !text().isEmpty()) {
        const std::optional<QString> completed = CompleteDateOnExit(text(), fs);
        if (completed) {
            setText(*completed);
        } else {
            ShowMsgDlg(kInvalidDateText, mtWarning, kMbOKOnly, 0);
            // Back to the field once the focus change that left it has finished.
            QTimer::singleShot(0, this, [this] { SetFocus(); });
        }
    }
    setMaxLength(32767);  // no limit (QLineEdit's largest)
    if (OnExit) OnExit(this);
    if (OnChanged && text() != enterText_) OnChanged(this);
}

void TCEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    TCCustomEdit::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick(this);
    switch (TraitsOf(editStyle_.Style()).dblClick) {
        case DblClickAction::Today:
            setText(FormatNow(GlobalFormatSettings().shortDateFormat));
            break;
        case DblClickAction::CurrentTime:
            setText(FormatNow("hh:nn"));
            break;
        case DblClickAction::DropDown:
            DropDown();
            break;
        case DblClickAction::Nothing:
            break;
    }
}

// ---- drop-down ----

void TCEdit::DropDown() {
    const TCEditType style = editStyle_.Style();
    const EditStyleTraits traits = TraitsOf(style);
    if (traits.waitsAfterCancel && WithinDropDownReopenDelay()) {
        // The press that closed a picker must not open it again.
        SetFocus();
        return;
    }
    SetFocus();
    bool canDropDown = true;
    if (OnBeforeDropDown) OnBeforeDropDown(canDropDown, this);
    if (!canDropDown) return;
    if (OnDropDown) OnDropDown(this);
    // The pickers run a loop of their own: this edit may be gone when they return.
    const QPointer<TCEdit> self(this);
    bool selected = false;
    if (traits.dropDown == DropDownAction::DatePicker) {
        selected = DropDownDate(this);
    } else if (traits.dropDown == DropDownAction::List) {
        QStringList entries = Items;
        if (style == ceBoolean) entries = {QStringLiteral("J"), QStringLiteral("N")};
        if (style == ceSex) entries = {QStringLiteral("Männlich"), QStringLiteral("Weiblich")};
        selected = DropDownList(this, entries);
    }
    if (!self) return;
    if (selected && OnAfterSelect) OnAfterSelect(this);
    end(false);
    SetFocus();
    if (OnAfterDropDown) OnAfterDropDown(this);
}

}  // namespace tw::controls
