#pragma once

#include "TestOmgeving.h"

#include <QGuiApplication>
#include <QTest>

#include <cstdio>

// main() for tests of windows on the X display of scripts/test-env: without
// one they fail at once and say how to run them.
#define VELMOR_OP_BEELDSCHERM_MAIN(TestKlasse)                                                                         \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        if (!TestOmgeving::ontbreekt(TestOmgeving::Dienst::Beeldscherm).isEmpty()) {                                   \
            std::fprintf(stderr,                                                                                       \
                         "FAIL: no X display (run the tests through scripts/test-env, as `make test` does)\n");        \
            return 1;                                                                                                  \
        }                                                                                                              \
        qputenv("QT_QPA_PLATFORM", "xcb");                                                                             \
        QGuiApplication app(argc, argv);                                                                               \
        TestKlasse test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
