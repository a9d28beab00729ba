// The labelled edit with an edit style: key filters, completion and checks on leaving the field,
// double-click and drop-down actions. Every text field of the program is a TCEdit.
#pragma once

#include <QStringList>
#include <functional>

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

  protected:
    void PaintBorder(QPainter& painter) override;

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    virtual void DoEnter();
    virtual void DoExit();

  private:
    // Runs the down-stroke handling; returns the key that is left (0 = consumed).
    int KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Runs the character handling and inserts what is left.
    void KeyPress(QKeyEvent* event);
    // Runs the style's filter on ch; may change the text and open the step input.
    void RunFilter(QChar& ch);
    void StepCombobox(bool forward);
    void ClearText();
    EditState Snapshot() const;
    void Restore(const EditState& state);

    TCEditStyle editStyle_;
    QString enterText_;
    bool entered_ = false;
};

}  // namespace tw::controls
