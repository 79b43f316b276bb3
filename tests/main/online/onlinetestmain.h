#pragma once

// The update check keeps its values in the user's configuration folder: every test process
// points XDG_CONFIG_HOME at a folder of its own before Qt reads it.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#define QUILLMERE_ONLINE_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char *argv[])                                                                       \
    {                                                                                                      \
        QTemporaryDir config;                                                                              \
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());                                                \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                           \
        QApplication application(argc, argv);                                                              \
        TestClass test;                                                                                    \
        return QTest::qExec(&test, argc, argv);                                                            \
    }
