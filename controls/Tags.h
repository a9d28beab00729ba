// Free values for the application, owned as `Tags` by most controls of the library; no
// behaviour of their own.
#pragma once

#include <QDateTime>
#include <QString>

namespace tw::controls {

struct TCTags {
    QString TagStr;
    QDateTime TagDate;
    QString TagLink;
    QString TagPLink;
};

}  // namespace tw::controls
