#include "shell/VersionRes.h"

#include <QCoreApplication>

#ifdef _WIN32
#include "shell/core/VersionResource.h"
#endif

namespace tw::shell {

void TCVersionRes::GetVersionInfo(const QString& fileName) {
#ifdef _WIN32
    const QString path = fileName.isEmpty() ? QCoreApplication::applicationFilePath() : fileName;
    // The running program without a version resource (a stripped or test build) shows the
    // version built into it rather than an empty caption.
    if (!ReadVersionResource(path.toStdWString(), fields_) && fileName.isEmpty()) {
        fields_ = BuiltInVersionFields();
    }
#else
    (void)fileName;
    fields_ = BuiltInVersionFields();
#endif
}

}  // namespace tw::shell
