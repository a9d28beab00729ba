#include "archive/core/Database.h"

namespace tw::archive {

bool RunToEnd(Statement& st) {
    for (;;) {
        switch (st.Step()) {
            case StepResult::Row:
                continue;
            case StepResult::Done:
                return true;
            case StepResult::Error:
                return false;
        }
    }
}

}  // namespace tw::archive
