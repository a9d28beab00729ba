// One QApplication for all tests of this executable, on the offscreen platform, with fixed
// format settings so no test depends on the machine's locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "platform/DateFormat.h"

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "viewer_window_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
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
