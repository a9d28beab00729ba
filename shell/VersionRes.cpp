#include "shell/VersionRes.h"

#include <QCoreApplication>

#ifdef _WIN32
#include "shell/core/VersionResource.h"
#endif

namespace tw::shell {

void TCVersionRes::GetVersionInfo(const QString& fileName) {
#ifdef _WIN32
    const QString path = fileName.isEmpty() ? QCoreApplication::applicationFilePath() : fileName;
    ReadVersionResource(path.toStdWString(), fields_);
#else
    (void)fileName;
    fields_ = BuiltInVersionFields();
#endif
}

}  // namespace tw::shell
