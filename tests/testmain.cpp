#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with a QApplication, headless, so that screens,
// event loops and timers work as they do in the program.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
