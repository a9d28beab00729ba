// The labelled edit's enumerations and the small owned value objects: edit style, colour set,
// tags, and the parameters of the database-backed styles (kept so forms can set them; the
// database framework that would use them is not part of this program).
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>

#include "controls/Tags.h"

namespace tw::controls {

class TCEdit;

// Where the caption box stands relative to its edit (the order is the numeric value).
enum TCLabelPosition { clpHide, clpAbove, clpBelow, clpLeft, clpRight };

// The edit styles (the order is the numeric value, 0 to 16).
enum TCEditType {
    ceNormal,
    ceDate,
    ceTime,
    ceNumeric,
    ceNumericDrop,
    ceBoolean,
    ceCombobox,
    ceMenu,
    ceNumericMenu,
    ceKombiMenu,
    ceTripleMenu,
    ceTreeMenu,
    ceFunction,
    ceCustom,
    ceSex,
    ceTextfileMenu,
    cePlzOrtStr,
};

// The four colours of a field. Setting one stores it; Assign() stores all four and notifies the
// owner, which repaints.
class TCCustomEffect {
  public:
    QColor ColorBorder() const { return border_; }
    QColor ColorActive() const { return active_; }
    QColor ColorInActive() const { return inactive_; }
    QColor ColorDisabled() const { return disabled_; }
    void SetColorBorder(const QColor& c) { border_ = c; }
    void SetColorActive(const QColor& c) { active_ = c; }
    void SetColorInActive(const QColor& c) { inactive_ = c; }
    void SetColorDisabled(const QColor& c) { disabled_ = c; }
    void Assign(const TCCustomEffect& other);

    std::function<void()> OnChange;

  private:
    QColor border_ = QColor(77, 77, 57);
    QColor active_ = QColor(255, 248, 179);
    QColor inactive_ = QColor(239, 233, 224);
    QColor disabled_;  // invalid = the system button-face colour at the time of painting
};

class TCEditEffect : public TCCustomEffect {};

// The edit style of a TCEdit. Changing Style, NotNull or LookUp notifies the owner (which shows
// or hides the drop-down button and repaints the markers).
class TCEditStyle {
  public:
    TCEditType Style() const { return style_; }
    void SetStyle(TCEditType style);
    bool NotNull() const { return notNull_; }
    void SetNotNull(bool on);
    bool LookUp() const { return lookUp_; }
    void SetLookUp(bool on);

    QString KeyMask;      // numeric styles: length = maximum length, after "," = decimals
    bool Ignore = false;  // bypass the control's own key, enter and exit processing
    bool Unique = false;
    // Parameters of the table-backed menus.
    QString MenuName;
    bool MenuFiltered = false;
    QPointer<TCEdit> MenuFilterEdit;
    bool MenuModi = true;

    std::function<void()> OnChange;

  private:
    void Changed() {
        if (OnChange) OnChange();
    }
    TCEditType style_ = ceNormal;
    bool notNull_ = false;
    bool lookUp_ = false;
};

// Other edits filled by the combined menu styles.
struct TCEditLink {
    QPointer<TCEdit> cEdit1, cEdit2, cEdit3, cEdit4, cEdit5;
};

// Record selection through the database framework.
struct TCSelectLink {
    bool AllowSelectNo = false;
    QString Fieldname;
    bool SelectToMask = false;
    bool Multiselect = false;
    bool SelectOnExit = true;
    bool DisableF7 = false;
    bool SelectExakt = false;
};

struct TCTreeMenuOptions {
    QString TreeName;
};

struct TCCustomMenuOptions {
    QString LookUpTable;
    QString LookUpField;
    QString LookUpIDField;
};

// What a style does; one row per TCEditType.
enum class KeyFilterKind { None, Date, Time, NumericMask, LetterPair, TypeAhead };
enum class DblClickAction { Nothing, Today, CurrentTime, DropDown };
enum class DropDownAction { EventsOnly, DatePicker, List, Database };
enum class ExitAction { Nothing, DateCheck, Decimals, Database };

struct EditStyleTraits {
    bool showButton;
    KeyFilterKind filter;  // for ceNumericMenu: NumericMask, TypeAhead when LookUp is set
    DblClickAction dblClick;
    DropDownAction dropDown;
    ExitAction exit;
    bool waitsAfterCancel;  // DropDown is refused within 200 ms of a cancelled drop-down
};

EditStyleTraits TraitsOf(TCEditType style);
// The filter that actually runs for a style, taking LookUp into account.
KeyFilterKind FilterOf(TCEditType style, bool lookUp);

}  // namespace tw::controls
