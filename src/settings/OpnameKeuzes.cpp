#include "settings/OpnameKeuzes.h"

#include "platform/AudioCapture.h"
#include "platform/Workspace.h"
#include "recording/GesprekOpname.h"
#include "settings/InstellingStaat.h"

#include <QDir>

OpnameKeuzes::OpnameKeuzes(QObject* ouder) : DeelModel(ouder) {}

OpnameKeuzes::OpnameKeuzes(InstellingStaat& staat, QObject* ouder) : DeelModel(ouder) { setStaat(&staat); }

const DeelModel::Keuzes& OpnameKeuzes::bewaarKeuzes()
{
    static const Keuzes keuzes = {
        {QStringLiteral("7 dagen"), 7},
        {QStringLiteral("30 dagen"), 30},
        {QStringLiteral("90 dagen"), 90},
        {QStringLiteral("Altijd"), 0},
    };
    return keuzes;
}

QString OpnameKeuzes::kortPad(const QString& pad, const QString& thuis)
{
    QString basis = thuis;
    while (basis.size() > 1 && basis.endsWith(QLatin1Char('/')))
        basis.chop(1);
    if (basis.isEmpty() || basis == QLatin1String("/") || !pad.startsWith(basis))
        return pad;
    if (pad.size() == basis.size())
        return QStringLiteral("~");
    if (pad.at(basis.size()) != QLatin1Char('/'))
        return pad;
    return QLatin1Char('~') + pad.mid(basis.size());
}

void OpnameKeuzes::verbind()
{
    GesprekOpname* opname = bronnen().opname;
    if (!opname)
        return;
    for (auto signaal : {&GesprekOpname::aanGewijzigd, &GesprekOpname::mapGewijzigd,
                         &GesprekOpname::bewaarDagenGewijzigd, &GesprekOpname::laatsteFoutGewijzigd})
        connect(opname, signaal, this, &OpnameKeuzes::gewijzigd);
}

void OpnameKeuzes::herlees()
{
    const auto& b = bronnen();
    const bool kan = b.opname && b.opname->kanOpnemen();
    // No server: nothing to say about microphones either.
    const bool microfoon = !kan || !b.capture || b.capture->heeftMicrofoon();
    const bool bekend = b.workspace && b.workspace->isGeinstalleerd(Workspace::geluidsinstellingen);
    if (kan == m_kanOpnemen && microfoon == m_microfoon && bekend == m_geluidBekend)
        return;
    m_kanOpnemen = kan;
    if (microfoon != m_microfoon)
        m_geluidMislukt = false;
    m_microfoon = microfoon;
    m_geluidBekend = bekend;
    Q_EMIT gewijzigd();
}

bool OpnameKeuzes::aan() const { return verbonden() && bronnen().opname && bronnen().opname->aan(); }

QString OpnameKeuzes::sub() const
{
    if (!m_kanOpnemen)
        return QStringLiteral(
            "Opnemen kan pas als de geluidsserver van je bureaublad (PulseAudio of PipeWire) bereikbaar is.");
    return QStringLiteral("Alleen het geluid van Teams en de microfoon die je in Teams gebruikt. Je bureaublad "
                          "vraagt niet om toestemming: Velmor Call neemt alleen op als dit aan staat.");
}

QString OpnameKeuzes::mapTekst() const
{
    if (!verbonden() || !bronnen().opname)
        return {};
    return kortPad(bronnen().opname->map(), QDir::homePath());
}

QStringList OpnameKeuzes::bewaarItems() const { return teksten(bewaarKeuzes()); }

int OpnameKeuzes::bewaarIndex() const
{
    return verbonden() && bronnen().opname ? index(bewaarKeuzes(), bronnen().opname->bewaarDagen()) : -1;
}

QString OpnameKeuzes::fout() const
{
    if (!aan())
        return {};
    return bronnen().opname->laatsteFout().value_or(QString());
}

QString OpnameKeuzes::microfoonHint() const
{
    if (m_geluidBekend && !m_geluidMislukt)
        return {};
    return QStringLiteral("Sluit een microfoon aan en kies hem als invoer in de geluidsinstellingen van je "
                          "bureaublad.");
}

void OpnameKeuzes::zetAan(bool aan)
{
    if (!verbonden() || !bronnen().opname || !m_kanOpnemen)
        return;
    bronnen().opname->setAan(aan);
    if (aan)
        bronnen().opname->vraagToegang();
}

void OpnameKeuzes::kiesMap(const QUrl& map)
{
    if (verbonden() && bronnen().opname)
        bronnen().opname->kiesMap(map);
}

void OpnameKeuzes::toonMap()
{
    if (verbonden() && bronnen().opname)
        bronnen().opname->toonMap();
}

void OpnameKeuzes::kiesBewaren(int index)
{
    if (verbonden() && bronnen().opname && index >= 0 && index < bewaarKeuzes().size())
        bronnen().opname->setBewaarDagen(bewaarKeuzes()[index].second);
}

void OpnameKeuzes::openGeluid()
{
    if (!verbonden() || !bronnen().workspace || m_geluidMislukt)
        return;
    if (!bronnen().workspace->openApp(Workspace::geluidsinstellingen)) {
        m_geluidMislukt = true;
        Q_EMIT gewijzigd();
    }
}
