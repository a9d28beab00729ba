/*
 * Gives assistive technology a text and editable-text view of a TCEdit. A factory, installed once
 * by InstallEditAccessibility, builds an EditAccessible for each object that qobject_casts to
 * TCEdit and returns nullptr for any other object. Reads go through displayText, so offsets and
 * counts follow the shown characters. Writes go through TCEdit::ReplaceRange: setText of the
 * value, insertText, deleteText and replaceText. There is at most one selection, with index 0.
 */
#include "controls/EditAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>

#include "controls/CEdit.h"

namespace tw::controls {
namespace {

// An editable text: its value is the text (as shown, so a password field gives only its mask
// characters), its name the caption (the caption label sets the accessible name). Every change
// of the text goes through TCEdit::ReplaceRange.
class EditAccessible final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
  public:
    explicit EditAccessible(TCEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // Returns this same object, cast to the text or editable-text facet; any other interface type
    // is answered by the widget base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        // The shown text, so a password field reports its mask characters rather than the stored
        // text.
        if (t == QAccessible::Value) return Edit()->displayText();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) {
            // Replaces the whole stored text; the end of the range is the length of text(), not of
            // displayText().
            Edit()->ReplaceRange(0, static_cast<int>(Edit()->text().size()), text);
            return;
        }
        QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // editable and readOnly are always opposite, both taken from isReadOnly().
        s.editable = !Edit()->isReadOnly();
        s.readOnly = Edit()->isReadOnly();
        s.selectableText = true;
        // Any echo mode other than Normal counts as a password edit.
        s.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // ---- text ----

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
        // Only selection 0 exists; another index, or no selected text, reports the empty range
        // 0..0.
        if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
        *startOffset = Edit()->selectionStart();
        *endOffset = Edit()->selectionEnd();
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    // Adding a selection replaces the one already there, since the edit holds a single range.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        // Offsets are clamped to 0..characterCount(); e.g. (-2, 50) on a 10-character text becomes
        // (0, 10), a length of 10.
        const int length = characterCount();
        startOffset = std::clamp(startOffset, 0, length);
        endOffset = std::clamp(endOffset, 0, length);
        Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        const QString shown = Edit()->displayText();
        // A reversed or out-of-range span gives an empty string, not a partial one; e.g. on "abcd"
        // (1, 3) gives "bc" and (2, 5) gives "".
        if (startOffset < 0 || endOffset < startOffset || endOffset > shown.size()) return {};
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Edit()->displayText().size()); }
    QRect characterRect(int offset) const override {
        // CharacterRect is in the edit's own coordinates; only the top-left is mapped to global,
        // and the size is kept.
        const QRect local = Edit()->CharacterRect(offset);
        return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Edit()->mapFromGlobal(point);
        // A point outside the edit's rectangle gives -1.
        if (!Edit()->rect().contains(local)) return -1;
        return Edit()->cursorPositionAt(local);
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The cursor moves to the end first and then to the start, so it finishes at the start of
        // the substring.
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // One run of plain text without attributes.
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

    // ---- editing ----

    void deleteText(int startOffset, int endOffset) override {
        Edit()->ReplaceRange(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override {
        // Inserting replaces the empty range offset..offset.
        Edit()->ReplaceRange(offset, offset, text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        Edit()->ReplaceRange(startOffset, endOffset, text);
    }

  private:
    // widget() is the TCEdit passed to the constructor, so the static_cast matches the object.
    TCEdit* Edit() const { return static_cast<TCEdit*>(widget()); }
};

QAccessibleInterface* EditAccessibleFactory(const QString&, QObject* object) {
    if (auto* edit = qobject_cast<TCEdit*>(object)) return new EditAccessible(edit);
    return nullptr;
}

}  // namespace

void InstallEditAccessibility() {
    // A function-local static is initialised only once, even when the first calls are concurrent,
    // so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(EditAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tw::controls
