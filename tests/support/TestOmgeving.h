#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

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

// Waits until `klaar` holds or the started program has ended, this
// process's loop running meanwhile (for a stand-in it talks to). A program
// that keeps working is waited for however slowly a busy machine lets it;
// one that used no processor time for `stil` ms is given up on. Whether
// `klaar` held.
bool wachtTerwijlHetWerkt(QProcess& programma, const std::function<bool()>& klaar, int stil = 60'000);

// Waits for the started program to end as above; a program given up on is
// stopped. Its exit status, or -1 when it crashed or was stopped.
int wachtOpEinde(QProcess& programma, int stil = 60'000);

} // namespace TestOmgeving

#define VEREIS_DIENST(dienst)                                                                                          \
    do {                                                                                                               \
        const QString waarom_ = TestOmgeving::ontbreekt(TestOmgeving::Dienst::dienst);                                 \
        if (!waarom_.isEmpty())                                                                                        \
            QFAIL(qPrintable(waarom_                                                                                   \
                             + QStringLiteral(" (run the tests through scripts/test-env, as `make test` does)")));     \
    } while (false)
