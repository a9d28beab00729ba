// One QApplication for all window tests of this executable, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "instrument_window_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        QLocale::setDefault(QLocale::c());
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
