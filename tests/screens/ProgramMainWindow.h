// The program's main window as the program builds it: the instrument window and the tag writer
// behind its two picture buttons.
#pragma once

#include <memory>

#include "instrument/QelLinkMain.h"
#include "shell/MainForm.h"
#include "tagwriter/TagWriterMain.h"

namespace tw::test {

inline std::unique_ptr<shell::TMainForm> MakeProgramMainWindow(shell::Program& program) {
    return std::make_unique<shell::TMainForm>(
        program,
        [](shell::TMainForm& m) -> shell::ToolWindow* {
            return new instrument::TQELLinkMainForm(m.program(), m.AccessLevel());
        },
        [](shell::TMainForm& m) -> shell::ToolWindow* {
            return new tagwriter::TTagWriteMainForm(m.program());
        });
}

}  // namespace tw::test
