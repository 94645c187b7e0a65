#include "settings/AlgemeenKeuzes.h"

#include "base/Instellingen.h"
#include "base/Log.h"
#include "platform/Workspace.h"
#include "service/UpdateControle.h"
#include "service/VelmorClient.h"
#include "settings/InstellingStaat.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/stat.h>

AlgemeenKeuzes::AlgemeenKeuzes(QObject* ouder) : DeelModel(ouder) {}

AlgemeenKeuzes::AlgemeenKeuzes(InstellingStaat& staat, QObject* ouder) : DeelModel(ouder) { setStaat(&staat); }

std::optional<QString> AlgemeenKeuzes::alsAdres(const QString& tekst)
{
    const QString adres = tekst.trimmed();
    if (adres.isEmpty() || VelmorClient::adres(adres, QString()))
        return adres;
    return std::nullopt;
}

void AlgemeenKeuzes::verbind()
{
    const auto& b = bronnen();
    connect(b.instellingen, &Instellingen::gewijzigd, this, [this](const QString& naam) {
        if (naam == QLatin1String("velmorBase"))
            Q_EMIT adresGewijzigd();
    });
    if (b.update)
        connect(b.update, &UpdateControle::nieuwGewijzigd, this, &AlgemeenKeuzes::gewijzigd);
    // The field may have read before there was anything to read.
    Q_EMIT adresGewijzigd();
}

QString AlgemeenKeuzes::versie() const
{
    return verbonden() && bronnen().update ? bronnen().update->huidige() : QString();
}

QString AlgemeenKeuzes::downloadTekst() const
{
    if (!verbonden() || !bronnen().update || bronnen().update->nieuweVersie().isEmpty())
        return {};
    return QStringLiteral("Download ") + bronnen().update->nieuweVersie();
}

QString AlgemeenKeuzes::adres() const { return verbonden() ? bronnen().instellingen->velmorBase() : QString(); }

QString AlgemeenKeuzes::adresMelding() const
{
    if (!m_ongeldig)
        return {};
    return QStringLiteral("Geen geldig adres: het begint met https:// en een servernaam. Het vorige adres blijft "
                          "in gebruik.");
}

void AlgemeenKeuzes::openDownload()
{
    if (verbonden() && bronnen().update)
        bronnen().update->openDownload();
}

bool AlgemeenKeuzes::bewaarAdres(const QString& tekst)
{
    if (!verbonden())
        return false;
    const auto adres = alsAdres(tekst);
    const bool ongeldig = !adres;
    if (adres && *adres != bronnen().instellingen->velmorBase())
        bronnen().instellingen->setVelmorBase(*adres);
    if (ongeldig != m_ongeldig) {
        m_ongeldig = ongeldig;
        Q_EMIT gewijzigd();
    }
    return !ongeldig;
}

void AlgemeenKeuzes::typAdres(const QString& tekst)
{
    if (alsAdres(tekst))
        bewaarAdres(tekst);
}

void AlgemeenKeuzes::openLogboek()
{
    if (!verbonden() || !bronnen().workspace)
        return;
    const QString map = bronnen().logMap;
    if (map.isEmpty() || !QDir::isAbsolutePath(map))
        return;
    if (!QDir(map).exists()) {
        // The log holds callers' numbers: only the user may read it.
        if (!QDir().mkpath(map) || ::chmod(QFile::encodeName(map).constData(), 0700) != 0) {
            print(QStringLiteral("[instellingen] logboekmap niet gemaakt"));
            return;
        }
    }
    bronnen().workspace->openAdres(QUrl::fromLocalFile(map));
}
