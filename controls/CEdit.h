// The labelled edit with an edit style: key filters, completion and checks on leaving the field,
// double-click and drop-down actions. Every text field of the program is a TCEdit.
#pragma once

#include <QStringList>
#include <functional>
#include <optional>

#include "controls/CCustomEdit.h"
#include "controls/EditStyle.h"
#include "controls/KeyFilters.h"

namespace tw::controls {

class TCEdit : public TCCustomEdit {
    Q_OBJECT
  public:
    explicit TCEdit(QWidget* parent = nullptr);

    TCEditStyle& cEditStyle() { return editStyle_; }
    const TCEditStyle& cEditStyle() const { return editStyle_; }
    // Shorthand for cEditStyle().SetStyle().
    void SetStyle(TCEditType style) { editStyle_.SetStyle(style); }
    TCEditType Style() const { return editStyle_.Style(); }

    TCEditLink cEditLink;
    QStringList Items;  // entries of ceCombobox
    TCSelectLink cSelectLink;
    TCTreeMenuOptions CTreeMenuOptions;
    TCCustomMenuOptions CCustomMenuOptions;

    // Events (assign to handle). Key events receive the key or character by reference; setting
    // it to 0 stops it.
    std::function<void(TCEdit*)> OnChanged;  // on leaving, when the text differs from EnterText
    std::function<void(TCEdit*)> OnDropDown;
    std::function<void(bool& canDropDown, TCEdit*)> OnBeforeDropDown;
    std::function<void(TCEdit*)> OnAfterDropDown;
    std::function<void(TCEdit*)> OnAfterSelect;  // a drop-down picker returned a value
    std::function<void(TCEdit*, int& key, Qt::KeyboardModifiers)> OnKeyDown;
    std::function<void(TCEdit*, QChar& ch)> OnKeyPress;
    std::function<void(TCEdit*)> OnEnter;
    std::function<void(TCEdit*)> OnExit;
    std::function<void(TCEdit*)> OnDblClick;
    // Events of the table-backed menus; kept for forms that assign them, never fired here.
    std::function<void(TCEdit*)> CustomMenuOnAppend, CustomMenuOnEdit, CustomMenuOnDelete,
        CustomMenuOnSelect, CustomMenuOnFillList, OnTreeMenuPrepareDBWhere;

    // The text as an integer (decimal, or hexadecimal after "$"); 0 when it is no integer.
    int GetAsInteger() const;
    void SetAsInteger(int value);
    // Moves the focus here; a field that cannot take it (hidden, disabled) stays as it is.
    void SetFocus();
    // The text the field had when it was entered.
    QString EnterText() const { return enterText_; }

    // The style's drop-down: the date picker for ceDate, the list for ceBoolean, ceCombobox and
    // ceSex, otherwise only the events.
    void DropDown() override;

    // Pastes the clipboard's text under the style's rules (FilterEnteredText): it enters whole or
    // not at all, a refused text beeps. Ctrl+V, Shift+Insert and the context menu's Paste come
    // here; so do drops, the middle button's paste and an input method's commit of several
    // characters, each with its own text. An input method's single character is typed.
    void Paste();

    // Replaces the characters from `start` to `end` (0-based, end excluded) with `text` under the
    // style's rules, as a paste over that range would: whole or nothing, a refusal beeps and
    // returns false. An empty text deletes the range, as the Delete key does. Assistive
    // technology's text (EditAccessible) comes here; a read-only or disabled field refuses.
    bool ReplaceRange(int start, int end, const QString& text);
    // Where the character at `offset` of the shown text lies, in the edit's coordinates (past
    // the end: a one-pixel rectangle after the last character).
    QRect CharacterRect(int offset) const;

  protected:
    void PaintBorder(QPainter& painter) override;

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    virtual void DoEnter();
    virtual void DoExit();

  private:
    // Runs the down-stroke handling; returns the key that is left (0 = consumed).
    int KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Runs the character handling and inserts what is left.
    void KeyPress(QKeyEvent* event);
    // The handling of a typed character: OnKeyPress, the style's filter (which may open the step
    // input) and type-ahead. Returns what is left to insert (0 = nothing); sets `toWindow` for
    // Enter and Escape, which are never part of the text.
    QChar HandleCharacter(QChar ch, bool& toWindow);
    // Runs the style's filter on ch; may change the text and open the step input.
    void RunFilter(QChar& ch);
    // The style's filter on a snapshot of the edit.
    FilterAction ApplyFilter(EditState& state, QChar& ch) const;
    // Enters text at once at `at` (FilterEnteredText); returns false, beeping, when it is
    // refused. `at` is the edit's state the text goes into (caret, selection).
    bool EnterAtOnce(const QString& text, const EditState& at);
    std::optional<EditState> CheckAtOnce(const QString& text, const EditState& at) const;
    // The filter text entered at once goes through; empty where every character is text.
    CharFilter EnteredTextFilter() const;
    // The state a drop at `pos` goes into, or nullopt when the drop is refused.
    std::optional<EditState> DropTarget(const QDropEvent* event);
    // Refuses a drag over the edit whose text would be refused where it is.
    void CheckDrag(QDragMoveEvent* event);
    void StepCombobox(bool forward);
    void ClearText();
    EditState Snapshot() const;
    void Restore(const EditState& state);

    TCEditStyle editStyle_;
    QString enterText_;
    bool entered_ = false;
};

}  // namespace tw::controls
