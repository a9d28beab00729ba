// The version reader of the Info window: the program file's version texts, flags and numbers.
#pragma once

#include <QObject>
#include <QString>

#include "shell/core/VersionText.h"

namespace tw::shell {

class TCVersionRes : public QObject {
    Q_OBJECT
public:
    explicit TCVersionRes(QObject* parent = nullptr) : QObject(parent) {}

    // Fills the fields from the version resource of `fileName` (the program file when empty) on
    // Windows; elsewhere from the version data built into the program. A file without version
    // information leaves every field as it was.
    void GetVersionInfo(const QString& fileName = QString());

    const VersionFields& Fields() const { return fields_; }
    QString MajorVersion1() const { return QString::fromStdString(fields_.MajorVersion1); }
    QString MajorVersion2() const { return QString::fromStdString(fields_.MajorVersion2); }
    QString MinorVersion1() const { return QString::fromStdString(fields_.MinorVersion1); }
    QString MinorVersion2() const { return QString::fromStdString(fields_.MinorVersion2); }

private:
    VersionFields fields_;
};

}  // namespace tw::shell
