#include "diagnostics/Snapshot.h"

#include "base/Adressen.h"
#include "base/Bestanden.h"
#include "base/Instellingen.h"
#include "base/Klok.h"
#include "base/Log.h"
#include "base/XdgMappen.h"
#include "calls/DemoData.h"
#include "calls/Lijn.h"
#include "card/KaartDiensten.h"
#include "diagnostics/Afdrukker.h"
#include "diagnostics/AxGereedschap.h"
#include "onboarding/OnboardingDiensten.h"
#include "onboarding/OnboardingStap.h"
#include "platform/Accessibility.h"
#include "platform/AudioCapture.h"
#include "platform/KeyEvents.h"
#include "platform/LoginItem.h"
#include "platform/SecretStore.h"
#include "platform/Workspace.h"
#include "recording/GesprekOpname.h"
#include "service/Kluis.h"
#include "service/UpdateControle.h"
#include "service/VelmorClient.h"
#include "service/VelmorOAuth.h"
#include "settings/InstellingDeel.h"
#include "settings/InstellingDiensten.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaEnum>

#include <fcntl.h>
#include <unistd.h>

namespace Debug {

namespace {

// The cards and the onboarding read this store, never the user's own.
const QString suiteNaam = QStringLiteral("nl.velmor.call.snapshot");

// Every run draws the same day: the sample conversations' dates and the
// running times are measured from here, on a clock that stands still.
QDateTime referentie() { return QDateTime(QDate(2025, 3, 4), QTime(10, 0)); }

// A store of secrets that never reaches the keyring: every read goes
// unanswered, so the sign-in records nothing and no list is loaded, and
// nothing is written. A headless run must never ask to unlock the keyring.
class GeenKluis final : public SecretStore {
public:
    QCoro::Task<Lezing> lees(QString, QString) override { co_return Mislukt{reden()}; }
    QCoro::Task<Uitkomst> schrijf(QString, QString, QByteArray) override { co_return Mislukt{reden()}; }
    QCoro::Task<Uitkomst> verwijder(QString, QString) override { co_return Mislukt{reden()}; }

private:
    static QString reden() { return QStringLiteral("niet in een momentopname"); }
};

Lijn lijn(Lijn::Staat staat, CallerProfile profiel, const QDateTime& ref)
{
    return DemoData::lijn(QStringLiteral("demo-snap"), staat, std::move(profiel), ref, 60);
}

CallerProfile plaatshouder(CallerProfile::Status status, const QString& nummer)
{
    CallerProfile p;
    p.status = std::move(status);
    p.nummer = nummer;
    p.gescandDagen = 30;
    p.samenvattingWachten = false;
    return p;
}

struct Kaart {
    QString naam;
    Lijn lijn;
    bool donker = true;
};

QList<Kaart> kaarten(const QDateTime& ref)
{
    using S = Lijn::Staat;
    const QString nummer = QStringLiteral("+31612345678");
    const CallerProfile zoeken = plaatshouder(CallerProfile::Zoeken{}, nummer);
    const CallerProfile onbekend = plaatshouder(CallerProfile::Klaar{}, QStringLiteral("+31201234567"));
    const CallerProfile nietGekoppeld = plaatshouder(CallerProfile::NietGekoppeld{}, nummer);
    const CallerProfile klaar = DemoData::profiel(true, ref);
    const CallerProfile bezig = DemoData::profiel(false, ref);
    Lijn metTips = lijn(S::inGesprek, klaar, ref);
    metTips.tips = DemoData::tips();
    return {
        {QStringLiteral("1-in-gesprek"), lijn(S::inGesprek, klaar, ref), true},
        {QStringLiteral("2-samenvatting-bezig"), lijn(S::inGesprek, bezig, ref), true},
        {QStringLiteral("3-zoeken"), lijn(S::overgaan, zoeken, ref), true},
        {QStringLiteral("4-onbekend"), lijn(S::inGesprek, onbekend, ref), true},
        {QStringLiteral("5-niet-gekoppeld"), lijn(S::beeindigd, nietGekoppeld, ref), true},
        {QStringLiteral("6-licht"), lijn(S::inGesprek, klaar, ref), false},
        {QStringLiteral("7-licht-samenvatting-bezig"), lijn(S::inGesprek, bezig, ref), false},
        {QStringLiteral("8-licht-onbekend"), lijn(S::inGesprek, onbekend, ref), false},
        {QStringLiteral("9-gaat-over"), lijn(S::overgaan, klaar, ref), true},
        {QStringLiteral("10-licht-gaat-over"), lijn(S::overgaan, klaar, ref), false},
        {QStringLiteral("11-tips"), metTips, true},
        {QStringLiteral("12-licht-tips"), metTips, false},
    };
}

// What the settings window reads: the user's own settings and what the
// desktop says now, but a sign-in and a service client of its own that
// never reach the keyring or the network, and no telephony source.
class InstellingBronnen {
public:
    explicit InstellingBronnen(Klok& klok)
        : m_oauth(Instellingen::shared(), m_kluis, Workspace::systeem(), QString(Adressen::oauthUitgever), klok),
          m_client(Instellingen::shared(), m_kluis, m_oauth, klok), m_diensten([&] {
              InstellingDiensten::Bronnen b;
              b.klok = &klok;
              b.instellingen = &Instellingen::shared();
              b.workspace = &Workspace::systeem();
              b.ax = &Accessibility::systeem();
              b.toetsen = &KeyEvents::systeem();
              b.login = &LoginItem::systeem();
              b.oauth = &m_oauth;
              b.client = &m_client;
              b.opname = &GesprekOpname::shared();
              b.update = &UpdateControle::shared();
              b.capture = &AudioCapture::systeem();
              b.logMap = XdgMappen::logMap();
              return b;
          }())
    {}
    InstellingDiensten* diensten() { return &m_diensten; }

private:
    GeenKluis m_opslag;
    Kluis m_kluis{m_opslag};
    VelmorOAuth m_oauth;
    VelmorClient m_client;
    InstellingDiensten m_diensten;
};

// The window asks the desktop about accessibility when it shows, and the
// answer comes later: asked once beforehand, every section starts from the
// same answer.
void peilToegang(Accessibility& ax)
{
    QEventLoop lus;
    ax.vraag(
        &lus, [&ax] { return ax.vertrouwd(); }, [&lus](bool) { lus.quit(); });
    lus.exec();
}

// The views log what they do; this run writes pictures and says nothing.
void zwijg()
{
    const int niets = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (niets < 0)
        return;
    ::dup2(niets, STDOUT_FILENO);
    ::close(niets);
}

} // namespace

int snapshot(const QString& map, int& argc, char* argv[])
{
    Afdrukker::bereidProcesVoor();
    QGuiApplication app(argc, argv);
    zwijg();

    const QDir doel(QDir::current().absoluteFilePath(map));
    if (const auto fout = maakMap(doel.path())) {
        Log::schrijfFout(QStringLiteral("[snapshot] fout: de map %1 kan niet worden gemaakt: %2")
                             .arg(geciteerd(doel.path()), bestandsReden(*fout)));
        return 1;
    }

    const QDateTime ref = referentie();
    VirtueleKlok klok(ref);
    Instellingen& suite = Instellingen::suite(suiteNaam);
    Afdrukker afdrukker;
    int geschreven = 0;
    const auto bewaar = [&](const QString& naam, const Afdrukker::Afdruk& afdruk) {
        const QString pad = doel.filePath(naam + QStringLiteral(".png"));
        const auto mislukt = [&pad](const QString& reden) {
            Log::schrijfFout(QStringLiteral("[snapshot] fout: %1 is niet geschreven: %2").arg(geciteerd(pad), reden));
        };
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!afdruk.fout.isEmpty() || afdruk.beeld.isNull() || !afdruk.beeld.save(&buffer, "PNG")) {
            const QString waarom =
                afdruk.fout.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(ontsnapt(afdruk.fout));
            mislukt(QStringLiteral("het beeld kon niet worden gemaakt") + waarom);
            return;
        }
        // Taken as the report of a tool: what stands at the name is written
        // into or replaced whole, and a FIFO nobody reads is said at once.
        Verslag bestand(pad);
        if (!bestand.schrijf(png)) {
            mislukt(bestandsReden(*bestand.fout()));
            return;
        }
        ++geschreven;
    };

    // The cards: not on the panel, acting on nothing.
    KaartDiensten::Bronnen kaartBronnen;
    kaartBronnen.klok = &klok;
    kaartBronnen.klembord = [](const QString&) {};
    KaartDiensten kaartDiensten(std::move(kaartBronnen));
    for (const Kaart& kaart : kaarten(ref)) {
        Afdrukker::Opdracht o;
        o.type = QStringLiteral("CallerCard");
        o.eigenschappen = {{QStringLiteral("lijn"), QVariant::fromValue(kaart.lijn)},
                           {QStringLiteral("diensten"), QVariant::fromValue(&kaartDiensten)}};
        o.donker = kaart.donker;
        const qreal grijs = kaart.donker ? 0.32 : 0.9;
        o.achtergrond = QColor::fromRgbF(grijs, grijs, grijs);
        o.rand = 24;
        // Pulses and fades 0.6 s in, on the animation clock alone: no
        // wall time is waited, and every run shows the same frame.
        o.animatieTijd = 600;
        bewaar(kaart.naam, afdrukker.maak(o));
    }

    InstellingBronnen instellingen(klok);
    peilToegang(Accessibility::systeem());
    for (const InstellingDeel::Waarde deel : InstellingDeel::alle()) {
        Afdrukker::Opdracht o;
        o.type = QStringLiteral("SettingsView");
        o.eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(instellingen.diensten())},
                           {QStringLiteral("deel"), int(deel)}};
        o.maat = QSizeF(820, 600);
        o.achtergrond = Qt::white;
        bewaar(QStringLiteral("13-instellingen-") + InstellingDeel::ruw(deel), afdrukker.maak(o));
    }

    OnboardingDiensten::Bronnen onboardingBronnen;
    onboardingBronnen.klok = &klok;
    onboardingBronnen.instellingen = &suite;
    OnboardingDiensten onboardingDiensten(std::move(onboardingBronnen));
    for (const OnboardingStap::Waarde stap : OnboardingStap::alle()) {
        const auto opstelling =
            afdrukker.stelOp({.type = QStringLiteral("OnboardingView"),
                              .eigenschappen = {{QStringLiteral("voorbeeld"), true},
                                                {QStringLiteral("start"), int(stap)},
                                                {QStringLiteral("diensten"), QVariant::fromValue(&onboardingDiensten)}},
                              .maat = QSizeF(820, 580),
                              .achtergrond = Qt::white});
        // Laid out first: the welcome page's sample card then brings in
        // its sections.
        if (opstelling->fout.isEmpty())
            afdrukker.vooruit(800);
        const char* naam = QMetaEnum::fromType<OnboardingStap::Waarde>().valueToKey(stap);
        bewaar(QStringLiteral("20-onboarding-%1-%2").arg(int(stap)).arg(QLatin1String(naam)),
               afdrukker.neem(*opstelling));
    }
    return geschreven == 25 ? 0 : 1;
}

} // namespace Debug
