#pragma once

#include "NepOAuth.h"
#include "NepSecretStore.h"
#include "VelmorDienst.h"
#include "base/Instellingen.h"
#include "service/Kluis.h"
#include "service/VelmorClient.h"

#include <QTemporaryDir>

#include <optional>

// A service client on a virtual clock with its own settings and vault,
// talking to a fresh stand-in of the service.
struct ClientOpstelling {
    VirtueleKlok klok;
    QTemporaryDir map;
    Instellingen instellingen{map.filePath(QStringLiteral("velmor.conf"))};
    NepSecretStore opslag;
    Kluis kluis{opslag};
    NepOAuth oauth;
    VelmorDienst dienst{klok};
    VelmorClient client{instellingen, kluis, oauth, klok};

    ClientOpstelling()
    {
        dienst.start();
        instellingen.setVelmorBase(dienst.adres());
    }

    // Signed in, with an access token the stand-in accepts.
    void meldAan()
    {
        oauth.gekoppeld = true;
        dienst.voegSleutelToe(std::get<QString>(oauth.toegang));
    }
};

// Keeps a task's outcome once it has one, for tests that act while it waits.
template <typename T>
QCoro::Task<> bewaar(QCoro::Task<T> taak, std::optional<T>* uit)
{
    QCoro::Task<T> t = std::move(taak);
    T waarde = co_await t;
    *uit = std::move(waarde);
}

inline QCoro::Task<> bewaar(QCoro::Task<> taak, bool* klaar)
{
    QCoro::Task<> t = std::move(taak);
    co_await t;
    *klaar = true;
}
