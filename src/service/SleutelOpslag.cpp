/*
 * Hands a pasted key to the client and waits for the answer in a coroutine. m_bezig is held from
 * the press until that answer, which turns away any second press.
 */
#include "service/SleutelOpslag.h"

#include "service/VelmorClient.h"

#include <QCoro/QCoroTask>

SleutelOpslag::SleutelOpslag(VelmorClient& client, QObject* ouder) : QObject(ouder), m_client(&client) {}

bool SleutelOpslag::bewaar(const QString& geplakt)
{
    if (m_bezig || geplakt.trimmed().isEmpty() || !m_client)
        return false;
    m_bezig = true;
    m_fout.reset();
    Q_EMIT bezigGewijzigd();
    // Captures nothing: the lambda is gone after the first suspension, while its parameters live
    // on in the coroutine.
    [](QPointer<SleutelOpslag> zelf, QPointer<VelmorClient> client, QString sleutel) -> QCoro::Task<> {
        auto koppelen = client->koppelSleutel(sleutel);
        const std::optional<QString> fout = co_await koppelen;
        if (!zelf)
            co_return;
        zelf->m_fout = fout;
        zelf->m_bezig = false;
        Q_EMIT zelf->bezigGewijzigd();
        Q_EMIT zelf->klaar(!fout);
    }(this, m_client, geplakt);
    return true;
}

void SleutelOpslag::wis() { m_fout.reset(); }
