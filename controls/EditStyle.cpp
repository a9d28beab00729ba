/*
 * Implements the notifying setters of the colour set and the edit style, and the table that maps
 * each edit style to its behaviour. The TCEditStyle setters call OnChange only when the value
 * actually changes. TCCustomEffect::Assign copies all four colours and notifies even when nothing
 * differs. TraitsOf is a switch with one row per TCEditType, and FilterOf applies the single
 * exception to it.
 */
#include "controls/EditStyle.h"

namespace tw::controls {

void TCCustomEffect::Assign(const TCCustomEffect& other) {
    border_ = other.border_;
    active_ = other.active_;
    inactive_ = other.inactive_;
    disabled_ = other.disabled_;
    // OnChange may be empty, and then Assign only copies.
    if (OnChange) OnChange();
}

void TCEditStyle::SetStyle(TCEditType style) {
    // Setting the same style returns early, so the owner is not notified.
    if (style == style_) return;
    style_ = style;
    Changed();
}

void TCEditStyle::SetNotNull(bool on) {
    if (on == notNull_) return;
    notNull_ = on;
    Changed();
}

void TCEditStyle::SetLookUp(bool on) {
    if (on == lookUp_) return;
    lookUp_ = on;
    Changed();
}

EditStyleTraits TraitsOf(TCEditType style) {
    using K = KeyFilterKind;
    using D = DblClickAction;
    using A = DropDownAction;
    using E = ExitAction;
    switch (style) {
        case ceNormal:
            // Row fields in order: showButton, filter, dblClick, dropDown, exit, waitsAfterCancel.
            return {false, K::None, D::Nothing, A::EventsOnly, E::Nothing, false};
        case ceDate:
            return {true, K::Date, D::Today, A::DatePicker, E::DateCheck, true};
        case ceTime:
            return {false, K::Time, D::CurrentTime, A::EventsOnly, E::Nothing, false};
        case ceNumeric:
            return {false, K::NumericMask, D::Nothing, A::EventsOnly, E::Decimals, false};
        case ceNumericDrop:
            return {true, K::NumericMask, D::DropDown, A::Database, E::Decimals, false};
        case ceBoolean:
            return {false, K::LetterPair, D::DropDown, A::List, E::Nothing, true};
        case ceCombobox:
            return {true, K::TypeAhead, D::DropDown, A::List, E::Nothing, true};
        case ceMenu:
            return {true, K::TypeAhead, D::DropDown, A::Database, E::Nothing, true};
        case ceNumericMenu:
            return {true, K::NumericMask, D::DropDown, A::Database, E::Decimals, true};
        case ceKombiMenu:
        // Both combined menu styles share one row.
        case ceTripleMenu:
            return {true, K::TypeAhead, D::DropDown, A::Database, E::Database, true};
        case ceTreeMenu:
            return {true, K::None, D::DropDown, A::Database, E::Nothing, false};
        case ceFunction:
            return {true, K::None, D::DropDown, A::Database, E::Nothing, false};
        case ceCustom:
            return {true, K::TypeAhead, D::DropDown, A::Database, E::Database, true};
        case ceSex:
            return {true, K::LetterPair, D::DropDown, A::List, E::Nothing, true};
        case ceTextfileMenu:
            return {true, K::TypeAhead, D::DropDown, A::Database, E::Nothing, true};
        case cePlzOrtStr:
            return {true, K::TypeAhead, D::DropDown, A::Database, E::Database, true};
    }
    // Reached only for a value outside the enumeration, such as a cast integer 17; it gets the
    // ceNormal row.
    return {false, K::None, D::Nothing, A::EventsOnly, E::Nothing, false};
}

KeyFilterKind FilterOf(TCEditType style, bool lookUp) {
    // ceNumericMenu with LookUp uses TypeAhead instead of NumericMask; for every other style
    // LookUp leaves the filter unchanged.
    if (style == ceNumericMenu && lookUp) return KeyFilterKind::TypeAhead;
    return TraitsOf(style).filter;
}

}  // namespace tw::controls
