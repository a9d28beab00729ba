// One QApplication for all tests of a widget test executable: on the offscreen platform unless
// another is asked for, with Qt's own dialogs, with the C locale and the default format settings,
// so that no test depends on the machine's display, locale or clock formats; the user's own
// settings are kept in Qt's test folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>

#include "platform/DateFormat.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's own dialogs on every platform, so that a test can work them through their API
        // (Windows' native save dialog does not take a filter or name set that way while open).
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        static int argc = 1;
        static char name[] = "tarnwick_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        // Settings of the user (the recent files list) go to Qt's test folder, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale::c());
        tw::GlobalFormatSettings() = tw::FormatSettings{};
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
