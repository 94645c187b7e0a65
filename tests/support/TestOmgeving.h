#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What scripts/test-env provides. Integration tests call vereis() first, so a
// missing service fails with a sentence that says what to run, never a skip.
namespace TestOmgeving {

enum class Dienst { Beeldscherm, SessieBus, ToegankelijkheidsBus, Sleutelbos, Geluid };

// Empty when the service is there, else why not.
QString ontbreekt(Dienst dienst);

// The environment of the whole app started from the fresh home `thuis`:
// XDG folders and a runtime folder of its own (so that it never hands over
// to another app of the test run), the onboarding done unless the home's
// settings say otherwise (no window opens by itself), and an update manifest
// on a loopback port nobody listens on.
QProcessEnvironment appOmgeving(const QString& thuis);

// Waits for the started program to end, this process's loop running
// meanwhile (for a stand-in it talks to); stops it after `grens` ms. Its exit
// status, or -1 when it crashed or was stopped.
int wachtOpEinde(QProcess& programma, int grens = 60'000);

} // namespace TestOmgeving

#define VEREIS_DIENST(dienst)                                                                                          \
    do {                                                                                                               \
        const QString waarom_ = TestOmgeving::ontbreekt(TestOmgeving::Dienst::dienst);                                 \
        if (!waarom_.isEmpty())                                                                                        \
            QFAIL(qPrintable(waarom_                                                                                   \
                             + QStringLiteral(" (run the tests through scripts/test-env, as `make test` does)")));     \
    } while (false)
