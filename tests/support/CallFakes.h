#pragma once

#include "app/CallDiensten.h"
#include "app/Lijn.h"
#include "platform/Geluid.h"
#include "recording/GesprekOpname.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

// Stand-ins for what the call coordinator talks to, each recording what it
// was asked so a test can check it.

class FakeLookup : public LookupDienst {
public:
    struct Run {
        QString nummer;
        std::optional<QString> naam;
        std::function<void(const CallerProfile&)> publiceer;
        Token token;
    };
    QList<Run> runs;

    QCoro::Task<> run(QString nummer, std::optional<QString> naam, std::function<void(const CallerProfile&)> publiceer,
                      Token token) override
    {
        runs.append({nummer, naam, publiceer, token});
        co_return;
    }
};

class FakeTips : public TipsDienst {
public:
    struct Verzoek {
        QString gesprek;
        std::optional<QString> sinds;
        qint64 op; // monotonic ms of the clock at the request
    };
    explicit FakeTips(Klok& klok) : m_klok(klok) {}

    QList<Verzoek> verzoeken;
    // Answers in order; when empty, an empty list of tips.
    QList<GespreksTips::Antwoord> antwoorden;
    bool gekoppeld = true;
    bool tipsUit = false;

    QCoro::Task<GespreksTips::Antwoord> haal(QString gesprek, std::optional<QString> sinds, Token) override
    {
        verzoeken.append({gesprek, sinds, m_klok.monotoon()});
        if (antwoorden.isEmpty())
            co_return GespreksTips::Tips{};
        co_return antwoorden.takeFirst();
    }
    bool uit() const override { return tipsUit; }
    bool isGekoppeld() const override { return gekoppeld; }

private:
    Klok& m_klok;
};

class FakePaneel : public PaneelBediening {
public:
    bool zichtbaar = false;
    bool muis = false;
    int getoond = 0;
    void toon() override
    {
        zichtbaar = true;
        ++getoond;
    }
    void verberg() override { zichtbaar = false; }
    bool muisErboven() const override { return muis; }
};

class FakeOpname : public GesprekOpname {
public:
    QStringList gestart, gestopt;
    void start(const Lijn& lijn) override { gestart.append(lijn.id); }
    void stop(const QString& id) override { gestopt.append(id); }
};

class FakeGeluid : public Geluid {
public:
    QStringList gespeeld;
    void speel(const QString& naam) override { gespeeld.append(naam); }
};
