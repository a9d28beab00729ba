// What assistive technology sees of the labelled edit, and the way its text comes in from there.
// A screen reader or an on-screen keyboard may set, insert, replace and delete text through the
// accessibility interface (AT-SPI SetTextContents, InsertText, ...) instead of keys. That text
// goes through the edit's style rules exactly like a paste (TCEdit::ReplaceRange): whole or not at
// all, so a temperature field never holds "12345xyz" however the text arrived.
#pragma once

namespace tw::controls {

// Installs the accessibility factory of TCEdit (once; the edit's constructor calls it).
void InstallEditAccessibility();

}  // namespace tw::controls
