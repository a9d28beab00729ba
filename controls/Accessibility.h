// What assistive technology (screen readers) learns of the library's custom-painted controls:
// push button, check box, radio button and group box get a role, a name (their caption without
// its accelerator mark), their state (checked, pressed, disabled, focused) and a default action,
// through Qt's accessibility API. The labelled edits are QLineEdits; their caption becomes their
// accessible name.
#pragma once

#include <QString>

class QWidget;

namespace tw::controls {

// Installs the accessibility factory of the library's controls (once; every control's
// constructor calls it).
void InstallControlAccessibility();

// A caption as read aloud: "&Read" -> "Read", "A && B" -> "A & B".
inline QString WithoutAccelerator(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            // "&&" is one "&"; a single "&" only marks the next letter.
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                text += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        text += caption[i];
    }
    return text;
}

// Tells assistive technology that `control`'s checked state changed.
void NotifyCheckedChanged(QWidget* control);

}  // namespace tw::controls
