#pragma once

#include "NepWorkspace.h"
#include "platform/SecretStore.h"
#include "service/Kluis.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QUrlQuery>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

// Stands in for the desktop and its browser: the browser loads the authorize
// address from the stand-in and follows its redirect to the loopback port,
// with the callback's query rewritten when the test asks (placeholders {code},
// {state} and {iss} take the stand-in's values).
class Browser final : public QObject, public NepWorkspace {
public:
    bool volgt = true;
    QString callbackQuery;
    std::optional<QByteArray> pagina;

    using Workspace::openAdres;
    bool openAdres(const QUrl& adres, std::function<void()> mislukt) override
    {
        const bool geopend = NepWorkspace::openAdres(adres, std::move(mislukt));
        if (geopend && volgt)
            QMetaObject::invokeMethod(
                this, [this, adres] { volg(adres); }, Qt::QueuedConnection);
        return geopend;
    }

    // The redirect address of the last sign-in, port included.
    QUrl terug() const
    {
        return QUrl(QUrlQuery(geopend.value(geopend.size() - 1)).queryItemValue("redirect_uri", QUrl::FullyDecoded));
    }

private:
    void volg(const QUrl& adres)
    {
        QNetworkRequest verzoek(adres);
        verzoek.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = m_net.get(verzoek);
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            QUrl callback(QString::fromUtf8(reply->rawHeader("Location")));
            if (!callbackQuery.isEmpty()) {
                const QUrlQuery echt(callback);
                QString query = callbackQuery;
                for (const char* naam : {"code", "state", "iss"})
                    query.replace(QStringLiteral("{%1}").arg(QLatin1String(naam)),
                                  echt.queryItemValue(QLatin1String(naam), QUrl::FullyEncoded));
                callback.setQuery(query);
            }
            QNetworkReply* laatste = m_net.get(QNetworkRequest(callback));
            connect(laatste, &QNetworkReply::finished, this, [this, laatste] {
                laatste->deleteLater();
                pagina = laatste->readAll();
            });
        });
    }

    QNetworkAccessManager m_net;
};

// The desktop's own Secret Service, under a service name of this run alone,
// so that tests running beside this one keep their vault.
class EigenSleutelbos final : public SecretStore {
public:
    ~EigenSleutelbos() override { QCoro::waitFor(m_echt.verwijder(m_dienst, Kluis::account)); }
    QCoro::Task<Lezing> lees(QString, QString account) override { return m_echt.lees(m_dienst, account); }
    QCoro::Task<Uitkomst> schrijf(QString, QString account, QByteArray waarde) override
    {
        return m_echt.schrijf(m_dienst, account, waarde);
    }
    QCoro::Task<Uitkomst> verwijder(QString, QString account) override { return m_echt.verwijder(m_dienst, account); }

private:
    SecretStore& m_echt = SecretStore::systeem();
    const QString m_dienst = QStringLiteral("nl.velmor.call.test-") + QUuid::createUuid().toString(QUuid::Id128);
};
