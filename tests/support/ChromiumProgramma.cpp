#include "ChromiumProgramma.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <unistd.h>

namespace {

const QString installatie = QStringLiteral("/usr/lib/chromium");

} // namespace

ChromiumProgramma::ChromiumProgramma(QUrl adres, QString als) : m_adres(std::move(adres)), m_als(std::move(als))
{
    m_proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proces.setStandardOutputFile(QProcess::nullDevice());
}

ChromiumProgramma::~ChromiumProgramma()
{
    // Asked to quit, it ends its helpers and removes what it made.
    if (m_proces.state() != QProcess::NotRunning) {
        m_proces.terminate();
        if (!m_proces.waitForFinished(10000)) {
            m_proces.kill();
            m_proces.waitForFinished();
        }
    }
}

QString ChromiumProgramma::programma()
{
    const QString echt = installatie + QStringLiteral("/chromium");
    if (m_als == QLatin1String("chromium"))
        return echt;
    // The program finds its resources beside its executable: the rest of
    // the installation is linked in beside the executable's second name. A
    // hard link, since the kernel names a process by the file it runs.
    if (!m_installatie.isValid())
        return {};
    for (const QFileInfo& deel : QDir(installatie).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (deel.fileName() != QLatin1String("chromium"))
            QFile::link(deel.filePath(), m_installatie.filePath(deel.fileName()));
    const QString pad = m_installatie.filePath(m_als);
    if (::link(QFile::encodeName(echt).constData(), QFile::encodeName(pad).constData()) != 0 && !QFile::copy(echt, pad))
        return {};
    return pad;
}

bool ChromiumProgramma::start()
{
    if (!QFileInfo::exists(installatie + QStringLiteral("/chromium"))) {
        m_fout = QStringLiteral("chromium is not installed (scripts/install-deps installs it)");
        return false;
    }
    const QString uitvoerbaar = programma();
    if (uitvoerbaar.isEmpty()) {
        m_fout = QStringLiteral("cannot give chromium the name ") + m_als;
        return false;
    }
    if (!m_profiel.isValid()) {
        m_fout = QStringLiteral("no folder for chromium's profile");
        return false;
    }
    auto omgeving = QProcessEnvironment::systemEnvironment();
    omgeving.insert(QStringLiteral("ACCESSIBILITY_ENABLED"), QStringLiteral("1"));
    // Its own temporary files go with the profile's folder.
    QDir(m_profiel.path()).mkdir(QStringLiteral("tmp"));
    omgeving.insert(QStringLiteral("TMPDIR"), m_profiel.filePath(QStringLiteral("tmp")));
    m_proces.setProcessEnvironment(omgeving);
    QStringList argumenten{QStringLiteral("--force-renderer-accessibility"),
                           QStringLiteral("--remote-debugging-port=0"),
                           QStringLiteral("--password-store=basic"),
                           QStringLiteral("--user-data-dir=") + m_profiel.path(),
                           QStringLiteral("--no-first-run"),
                           QStringLiteral("--disable-background-networking"),
                           QStringLiteral("--disable-component-update"),
                           QStringLiteral("--disable-sync"),
                           QStringLiteral("--disable-quic"),
                           QStringLiteral("--disable-gpu"),
                           QStringLiteral("--window-size=1200,900"),
                           m_adres.toString()};
    if (::geteuid() == 0)
        argumenten.prepend(QStringLiteral("--no-sandbox"));
    m_proces.start(uitvoerbaar, argumenten);
    if (!m_proces.waitForStarted()) {
        m_fout = QStringLiteral("chromium did not start: ") + m_proces.errorString();
        return false;
    }
    return true;
}

std::optional<QByteArray> ChromiumProgramma::vraag(const QString& pad, bool zet)
{
    // The port it chose is in its profile once it listens.
    QFile poort(m_profiel.filePath(QStringLiteral("DevToolsActivePort")));
    QDeadlineTimer limiet(60000);
    while (!poort.open(QIODevice::ReadOnly) && !limiet.hasExpired())
        QThread::msleep(50);
    const QByteArray nummer = poort.readLine().trimmed();
    if (nummer.isEmpty())
        return std::nullopt;
    QNetworkAccessManager net;
    QNetworkRequest verzoek(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(QString::fromLatin1(nummer), pad)));
    verzoek.setTransferTimeout(20000);
    QNetworkReply* antwoord = zet ? net.put(verzoek, QByteArray()) : net.get(verzoek);
    QEventLoop lus;
    QObject::connect(antwoord, &QNetworkReply::finished, &lus, &QEventLoop::quit);
    lus.exec();
    antwoord->deleteLater();
    if (antwoord->error() != QNetworkReply::NoError)
        return std::nullopt;
    return antwoord->readAll();
}

std::optional<QString> ChromiumProgramma::openTabblad(const QUrl& adres)
{
    const auto antwoord = vraag(QStringLiteral("/json/new?") + adres.toString(QUrl::FullyEncoded), true);
    if (!antwoord)
        return std::nullopt;
    const QString id = QJsonDocument::fromJson(*antwoord).object().value(QStringLiteral("id")).toString();
    return id.isEmpty() ? std::nullopt : std::optional(id);
}

QStringList ChromiumProgramma::tabbladen(const QString& deel)
{
    QStringList ids;
    for (const QJsonValue& tab :
         QJsonDocument::fromJson(vraag(QStringLiteral("/json/list")).value_or(QByteArray())).array())
        if (tab[QStringLiteral("type")] == QLatin1String("page")
            && tab[QStringLiteral("url")].toString().contains(deel))
            ids << tab[QStringLiteral("id")].toString();
    return ids;
}

bool ChromiumProgramma::naarVoren(const QString& id)
{
    return vraag(QStringLiteral("/json/activate/") + id).has_value();
}

bool ChromiumProgramma::sluitTabblad(const QString& id)
{
    return vraag(QStringLiteral("/json/close/") + id).has_value();
}
