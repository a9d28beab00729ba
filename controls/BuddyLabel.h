// The caption of a field, with a mnemonic ("&To") that focuses the field. Qt sizes a label by its
// text measured with kerning, but draws the mnemonic's letter as a run of its own, so the pair
// around it is drawn without kerning, wider than measured, and the label's last letter is cut ("To"
// showed as "Tc"). Without kerning the caption is measured as it is drawn.
#pragma once

#include <QFont>
#include <QLabel>

namespace tw::controls {

inline QLabel* NewBuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setKerning(false);
    label->setFont(font);
    label->setBuddy(buddy);
    return label;
}

}  // namespace tw::controls
