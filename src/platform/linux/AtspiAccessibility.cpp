#include "platform/linux/AtspiAccessibility.h"

#include "base/XdgMappen.h"
#include "platform/linux/DesktopBestand.h"
#include "platform/linux/Processen.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

#include <limits>

namespace {

const QString registry = QStringLiteral("org.a11y.atspi.Registry");
const QString wortelPad = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString nulPad = QStringLiteral("/org/a11y/atspi/null");
const QString iAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString iAction = QStringLiteral("org.a11y.atspi.Action");
const QString iText = QStringLiteral("org.a11y.atspi.Text");
const QString iCollection = QStringLiteral("org.a11y.atspi.Collection");
const QString iEigenschappen = QStringLiteral("org.freedesktop.DBus.Properties");

// AT-SPI's role numbers, fixed by the protocol.
enum Rol : quint32 {
    dialoog = 16,
    vuller = 20,
    kader = 23,
    label = 29,
    tabblad = 37,
    tabbladen = 38,
    paneel = 39,
    wachtwoord = 40,
    drukknop = 43,
    tekstRol = 61,
    venster = 69,
    applicatie = 75,
    invoer = 79,
    sectie = 85,
    webDocument = 95,
    statisch = 116,
};
constexpr quint32 bewerkbaarBit = 1u << 7;    // state EDITABLE, first word
constexpr quint32 geselecteerdBit = 1u << 23; // state SELECTED, first word
// Collection's match types and sort order.
constexpr qint32 alles = 1, eenVan = 2;
constexpr quint32 documentVolgorde = 1;
constexpr int maxDiepteWandeling = 60;

// The AT-SPI roles behind each role name the watchers match on.
const QHash<QString, QList<quint32>>& rollenVan()
{
    static const QHash<QString, QList<quint32>> rollen{
        {QStringLiteral("AXButton"), {drukknop}},
        {QStringLiteral("AXStaticText"), {label, statisch, tekstRol}},
        {QStringLiteral("AXTextField"), {tekstRol, invoer, wachtwoord}},
        {QStringLiteral("AXWindow"), {kader, venster, dialoog}},
        {QStringLiteral("AXGroup"), {paneel, vuller, sectie}},
        {QStringLiteral("AXApplication"), {applicatie}},
        {QStringLiteral("AXWebArea"), {webDocument}},
        {QStringLiteral("AXPageTabList"), {tabbladen}},
        {QStringLiteral("AXPageTab"), {tabblad}},
    };
    return rollen;
}

bool isTijdsoverschrijding(const QDBusMessage& antwoord)
{
    const QString naam = antwoord.errorName();
    return naam == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || naam == QLatin1String("org.freedesktop.DBus.Error.Timeout")
        || naam == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

// The object answered, and does not offer what was asked.
bool isOnbekend(const QDBusMessage& antwoord)
{
    const QString naam = antwoord.errorName();
    return !isTijdsoverschrijding(antwoord) && naam != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        && naam != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        && naam != QLatin1String("org.freedesktop.DBus.Error.Disconnected")
        && naam != QLatin1String("org.freedesktop.DBus.Error.NoServer");
}

// For every executable that a desktop file starts, the id of the first such
// file (its name without ".desktop"), the folders most important first.
QHash<QString, QString> desktopIdsVanProgrammas(const QStringList& dataMappen)
{
    QHash<QString, QString> ids;
    QSet<QString> gezien; // an id in a more important folder hides the same id further on
    for (const QString& map : dataMappen) {
        QDirIterator bestanden(map + QStringLiteral("/applications"), {QStringLiteral("*.desktop")}, QDir::Files,
                               QDirIterator::Subdirectories);
        while (bestanden.hasNext()) {
            const QString pad = bestanden.next();
            // A desktop-file id names files in subfolders with "-" for "/".
            QString id = QDir(map + QStringLiteral("/applications")).relativeFilePath(pad);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            id.chop(int(qstrlen(".desktop")));
            if (gezien.contains(id))
                continue;
            gezien.insert(id);
            const auto bestand = DesktopBestand::lees(pad);
            if (!bestand || bestand->verborgen || !bestand->opdracht || bestand->opdracht->isEmpty())
                continue;
            const QString programma = QFileInfo(bestand->opdracht->constFirst()).fileName();
            if (!ids.contains(programma))
                ids.insert(programma, id);
        }
    }
    return ids;
}

// References to accessible objects, a(so): bus name and object path.
QList<std::pair<QString, QString>> verwijzingen(const QVariant& waarde)
{
    QList<std::pair<QString, QString>> uit;
    if (waarde.metaType() != QMetaType::fromType<QDBusArgument>())
        return uit;
    const auto arg = waarde.value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("a(so)"))
        return uit;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString dienst;
        QDBusObjectPath pad;
        arg.beginStructure();
        arg >> dienst >> pad;
        arg.endStructure();
        if (!dienst.isEmpty() && pad.path() != nulPad)
            uit.append({dienst, pad.path()});
    }
    arg.endArray();
    return uit;
}

// One reference, (so).
std::optional<std::pair<QString, QString>> verwijzingNaar(const QVariant& waarde)
{
    if (waarde.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto arg = waarde.value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("(so)"))
        return std::nullopt;
    QString dienst;
    QDBusObjectPath pad;
    arg.beginStructure();
    arg >> dienst >> pad;
    arg.endStructure();
    if (dienst.isEmpty() || pad.path() == nulPad)
        return std::nullopt;
    return std::pair{dienst, pad.path()};
}

QString camelRol(const QString& rolNaam)
{
    QString uit = QStringLiteral("AX");
    for (const QString& woord : rolNaam.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        uit += woord.front().toUpper() + woord.mid(1);
    return uit;
}

// Lives on the accessibility thread: runs the work handed in there, and hears
// what the desktop tells: its accessibility switched on or off, apps coming
// and going, and changes in their windows.
class Werker : public QObject {
    Q_OBJECT
public:
    // IsEnabled as last heard; nothing before the first answer.
    std::optional<bool> aan;
    std::function<void()> bijStatus;
    std::function<void(const QDBusMessage&)> bijGebeurtenis;
    std::function<void(const QString&, const QString&, const QString&)> bijEigenaar;

public Q_SLOTS:
    void statusGewijzigd(const QString& interface, const QVariantMap& gewijzigd, const QStringList&)
    {
        if (interface != QLatin1String("org.a11y.Status") || !gewijzigd.contains(QStringLiteral("IsEnabled")))
            return;
        aan = gewijzigd.value(QStringLiteral("IsEnabled")).toBool();
        if (bijStatus)
            bijStatus();
    }
    void gebeurtenis(const QDBusMessage& signaal)
    {
        if (bijGebeurtenis)
            bijGebeurtenis(signaal);
    }
    void eigenaarGewijzigd(const QString& naam, const QString& oud, const QString& nieuw)
    {
        if (bijEigenaar)
            bijEigenaar(naam, oud, nieuw);
    }
};

// The changes apps report once someone listens for them: elements added or
// removed, renamed, described anew.
const QStringList gevolgdeGebeurtenissen{QStringLiteral("object:children-changed"),
                                         QStringLiteral("object:property-change:accessible-name"),
                                         QStringLiteral("object:property-change:accessible-description")};

constexpr qint64 volledigeControle = 10000; // ms
constexpr qint64 registryGeldig = 250;      // ms

} // namespace

struct AtspiAccessibility::Knoop : AXElement::Knoop {
    Knoop(QString d, QString p) : dienst(std::move(d)), pad(std::move(p)) {}
    bool isZelfde(const AXElement::Knoop& ander) const override
    {
        const auto* k = dynamic_cast<const Knoop*>(&ander);
        return k && k->dienst == dienst && k->pad == pad;
    }
    size_t sleutel() const override { return qHashMulti(0, dienst, pad); }
    QString dienst; // the app's bus name
    QString pad;
};

AtspiAccessibility::AtspiAccessibility(Opties opties)
    : m_o(std::move(opties)), m_busNaam(QStringLiteral("velmor-ax-%1").arg(quintptr(this), 0, 16))
{
    m_draad.setObjectName(QStringLiteral("velmorcall.ax"));
    auto* werker = new Werker;
    werker->bijStatus = [this] { stap(); };
    werker->bijGebeurtenis = [this](const QDBusMessage& signaal) { gebeurtenis(signaal); };
    werker->bijEigenaar = [this](const QString& naam, const QString& oud, const QString& nieuw) {
        eigenaarGewijzigd(naam, oud, nieuw);
    };
    m_werker = werker;
    m_werker->moveToThread(&m_draad);
    QObject::connect(&m_draad, &QThread::finished, m_werker, &QObject::deleteLater);
    m_draad.start();
}

AtspiAccessibility::AtspiAccessibility() : AtspiAccessibility(Opties{}) {}

AtspiAccessibility::~AtspiAccessibility() { stop(); }

void AtspiAccessibility::stop()
{
    if (!m_draad.isRunning())
        return;
    opDraad([this] {
        if (m_verbinding)
            QDBusConnection::disconnectFromBus(m_busNaam);
        m_verbinding.reset();
    });
    m_draad.quit();
    m_draad.wait();
}

void AtspiAccessibility::opDraad(std::function<void()> werk)
{
    QMetaObject::invokeMethod(m_werker, std::move(werk), Qt::QueuedConnection);
}

void AtspiAccessibility::voorrang(std::function<void()> werk)
{
    {
        QMutexLocker slot(&m_voorrangSlot);
        m_voorrang.append(std::move(werk));
        m_heeftVoorrang = true;
    }
    // When nothing runs, it runs next; otherwise the running work's next
    // call to an app runs it first.
    opDraad([this] { voerVoorrangUit(); });
}

void AtspiAccessibility::voerVoorrangUit()
{
    // Work run here calls apps itself: it does not start the next one halfway.
    if (m_voorrangBezig)
        return;
    m_voorrangBezig = true;
    for (;;) {
        std::function<void()> werk;
        {
            QMutexLocker slot(&m_voorrangSlot);
            if (m_voorrang.isEmpty()) {
                m_heeftVoorrang = false;
                break;
            }
            werk = m_voorrang.takeFirst();
        }
        werk();
    }
    m_voorrangBezig = false;
}

qint64 AtspiAccessibility::nu() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::optional<QDBusConnection> AtspiAccessibility::bus()
{
    if (m_verbinding) {
        if (m_verbinding->isConnected())
            return m_verbinding;
        // The bus went away (the desktop restarted it): connect anew, and
        // tell who waits that what they knew of the apps is gone.
        QDBusConnection::disconnectFromBus(m_busNaam);
        m_verbinding.reset();
        m_luistertNaarBus = false;
        stap();
    }
    QString adres = m_o.busAdres;
    if (adres.isEmpty())
        adres = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (adres.isEmpty()) {
        auto vraag = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage antwoord =
            QDBusConnection::sessionBus().call(vraag, QDBus::Block, int(m_o.wachttijd.count()));
        if (antwoord.type() == QDBusMessage::ReplyMessage && !antwoord.arguments().isEmpty())
            adres = antwoord.arguments().constFirst().toString();
    }
    if (adres.isEmpty())
        return std::nullopt;
    QDBusConnection verbinding = QDBusConnection::connectToBus(adres, m_busNaam);
    if (!verbinding.isConnected()) {
        QDBusConnection::disconnectFromBus(m_busNaam);
        return std::nullopt;
    }
    m_verbinding = verbinding;
    luister(*m_verbinding);
    return verbinding;
}

void AtspiAccessibility::luister(QDBusConnection& verbinding)
{
    const QString dbus = QStringLiteral("org.freedesktop.DBus");
    bool ok =
        verbinding.connect(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("NameOwnerChanged"),
                           m_werker, SLOT(eigenaarGewijzigd(QString, QString, QString)));
    const QString object = QStringLiteral("org.a11y.atspi.Event.Object");
    for (const char* lid : {"ChildrenChanged", "PropertyChange"})
        ok = verbinding.connect({}, {}, object, QLatin1String(lid), m_werker, SLOT(gebeurtenis(QDBusMessage))) && ok;
    auto vraag = QDBusMessage::createMethodCall(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                                                QStringLiteral("GetNameOwner"));
    vraag.setArguments({registry});
    const QDBusMessage eigenaar = verbinding.call(vraag, QDBus::Block, int(m_o.wachttijd.count()));
    if (eigenaar.type() == QDBusMessage::ReplyMessage && !eigenaar.arguments().isEmpty())
        m_registryEigenaar = eigenaar.arguments().constFirst().toString();
    // Apps send what someone has asked the registry for, and nothing else.
    for (const QString& soort : gevolgdeGebeurtenissen) {
        auto aanvraag = QDBusMessage::createMethodCall(registry, QStringLiteral("/org/a11y/atspi/registry"), registry,
                                                       QStringLiteral("RegisterEvent"));
        aanvraag.setArguments({soort, QStringList(), QString()});
        const QDBusMessage antwoord = verbinding.call(aanvraag, QDBus::Block, int(m_o.wachttijd.count()));
        ok = ok && antwoord.type() == QDBusMessage::ReplyMessage;
    }
    m_luistertNaarBus = ok && !m_registryEigenaar.isEmpty();
    // What happened before now was not heard: who waits looks once more.
    stap();
}

void AtspiAccessibility::gebeurtenis(const QDBusMessage& signaal)
{
    const QString dienst = signaal.service();
    if (signaal.member() == QLatin1String("ChildrenChanged")) {
        // The registry's own children are the apps.
        if (dienst == m_registryEigenaar) {
            m_registryGelezen = -1;
            stap();
            return;
        }
        // "add" or "remove", then the two indexes and the child.
        const QList<QVariant> args = signaal.arguments();
        const QString soort = args.value(0).toString();
        Gewijzigd g{0, dienst, signaal.path(), {}, soort.startsWith(QLatin1String("add"))};
        const auto kind = verwijzingNaar(qvariant_cast<QDBusVariant>(args.value(3)).variant());
        if (kind && kind->first == dienst && (g.toegevoegd || soort.startsWith(QLatin1String("remove"))))
            g.kind = kind->second;
        stap(dienst, {}, g);
        return;
    }
    const QString soort = signaal.arguments().value(0).toString();
    if (soort != QLatin1String("accessible-name") && soort != QLatin1String("accessible-description"))
        return;
    stap(dienst, signaal.path());
}

void AtspiAccessibility::eigenaarGewijzigd(const QString& naam, const QString&, const QString& nieuw)
{
    if (naam == registry) {
        m_registryEigenaar = nieuw;
        m_registryGelezen = -1;
        stap();
        return;
    }
    // An app that leaves its bus without a word to the registry.
    if (!nieuw.isEmpty() || !naam.startsWith(QLatin1Char(':')))
        return;
    m_programmas.remove(naam);
    m_rustTot.remove(naam);
    m_zonderCollectie.remove(naam);
    const bool wasApp = std::any_of(m_registry.cbegin(), m_registry.cend(),
                                    [&](const std::pair<QString, QString>& app) { return app.first == naam; });
    {
        QMutexLocker slot(&m_standSlot);
        m_inhoudStand.remove(naam);
    }
    if (wasApp) {
        m_registryGelezen = -1;
        stap();
    }
}

void AtspiAccessibility::stap(const QString& dienst, const QString& hernoemd, const std::optional<Gewijzigd>& gewijzigd)
{
    QList<Wacht> gewekt;
    {
        QMutexLocker slot(&m_standSlot);
        ++m_stand;
        if (dienst.isEmpty())
            m_appStand = m_stand;
        else
            m_inhoudStand.insert(dienst, m_stand);
        if (!hernoemd.isEmpty()) {
            m_hernoemd.append({m_stand, dienst, hernoemd});
            if (m_hernoemd.size() > maxHernoemd)
                m_hernoemdVergeten = m_hernoemd.takeFirst().stand;
        }
        if (gewijzigd) {
            m_gewijzigd.append(*gewijzigd);
            m_gewijzigd.last().stand = m_stand;
            if (m_gewijzigd.size() > maxGewijzigd)
                m_gewijzigdVergeten = m_gewijzigd.takeFirst().stand;
        }
        for (qsizetype i = 0; i < m_wachten.size();) {
            if (isGewekt(m_wachten.at(i).wekker))
                gewekt.append(m_wachten.takeAt(i));
            else
                ++i;
        }
    }
    for (Wacht& w : gewekt)
        Accessibility::wek(w.ontvanger, std::move(w.wek));
}

bool AtspiAccessibility::isGewekt(const Wekker& wekker) const
{
    if (wekker.apps && m_appStand > *wekker.apps)
        return true;
    for (const auto& [app, stand] : wekker.inhoud)
        if (const Knoop* k = app.als<Knoop>(); k && m_inhoudStand.value(k->dienst) > stand)
            return true;
    return false;
}

std::optional<quint64> AtspiAccessibility::appStand()
{
    if (!m_luistertNaarBus)
        return std::nullopt;
    QMutexLocker slot(&m_standSlot);
    return m_appStand;
}

std::optional<quint64> AtspiAccessibility::inhoudStand(const AXElement& inApp)
{
    const Knoop* k = inApp.als<Knoop>();
    if (!k || !m_luistertNaarBus)
        return std::nullopt;
    QMutexLocker slot(&m_standSlot);
    return m_inhoudStand.value(k->dienst);
}

std::optional<QList<AXElement>> AtspiAccessibility::hernoemdSinds(const AXElement& inApp, quint64 stand)
{
    const Knoop* k = inApp.als<Knoop>();
    if (!k || !m_luistertNaarBus)
        return std::nullopt;
    QMutexLocker slot(&m_standSlot);
    if (m_hernoemdVergeten > stand)
        return std::nullopt;
    QList<AXElement> uit;
    for (auto it = m_hernoemd.crbegin(); it != m_hernoemd.crend() && it->stand > stand; ++it)
        if (it->dienst == k->dienst)
            uit.append(AXElement(std::make_shared<Knoop>(it->dienst, it->pad)));
    return uit;
}

std::optional<QList<Accessibility::Wijziging>> AtspiAccessibility::gewijzigdSinds(const AXElement& inApp, quint64 stand,
                                                                                  quint64 tot)
{
    const Knoop* k = inApp.als<Knoop>();
    if (!k || !m_luistertNaarBus)
        return std::nullopt;
    QMutexLocker slot(&m_standSlot);
    if (m_gewijzigdVergeten > stand)
        return std::nullopt;
    QList<Wijziging> uit;
    for (auto it = m_gewijzigd.crbegin(); it != m_gewijzigd.crend() && it->stand > stand; ++it) {
        if (it->dienst != k->dienst || it->stand > tot)
            continue;
        if (it->kind.isEmpty())
            return std::nullopt;
        uit.prepend({AXElement(std::make_shared<Knoop>(it->dienst, it->ouder)),
                     AXElement(std::make_shared<Knoop>(it->dienst, it->kind)), it->toegevoegd});
    }
    return uit;
}

quint64 AtspiAccessibility::wekBij(QObject* ontvanger, const Wekker& wekker, std::function<void()> wek)
{
    if (!m_luistertNaarBus || (!wekker.apps && wekker.inhoud.isEmpty()))
        return 0;
    QMutexLocker slot(&m_standSlot);
    const quint64 id = m_volgendeWacht++;
    if (isGewekt(wekker))
        Accessibility::wek(ontvanger, std::move(wek));
    else
        m_wachten.append({id, ontvanger, wekker, std::move(wek)});
    return id;
}

void AtspiAccessibility::wekNiet(quint64 id)
{
    QMutexLocker slot(&m_standSlot);
    m_wachten.removeIf([id](const Wacht& w) { return w.id == id; });
}

std::optional<QDBusMessage> AtspiAccessibility::roep(const QString& dienst, const QString& pad,
                                                     const QString& interface, const QString& methode,
                                                     const QVariantList& args, bool* onbekend,
                                                     std::optional<std::chrono::milliseconds> wachttijd)
{
    if (m_heeftVoorrang.load())
        voerVoorrangUit();
    if (onbekend)
        *onbekend = false;
    if (const auto rust = m_rustTot.constFind(dienst); rust != m_rustTot.cend()) {
        if (nu() < *rust)
            return std::nullopt;
        m_rustTot.erase(rust);
    }
    const auto verbinding = bus();
    if (!verbinding)
        return std::nullopt;
    auto vraag = QDBusMessage::createMethodCall(dienst, pad, interface, methode);
    vraag.setArguments(args);
    const QDBusMessage antwoord = verbinding->call(vraag, QDBus::Block, int(wachttijd.value_or(m_o.wachttijd).count()));
    if (antwoord.type() == QDBusMessage::ReplyMessage)
        return antwoord;
    if (isTijdsoverschrijding(antwoord))
        m_rustTot.insert(dienst, nu() + m_o.rustNaVastlopen.count());
    else if (onbekend)
        *onbekend = isOnbekend(antwoord);
    return std::nullopt;
}

std::optional<QDBusMessage> AtspiAccessibility::roep(const Knoop& k, const QString& interface, const QString& methode,
                                                     const QVariantList& args, bool* onbekend,
                                                     std::optional<std::chrono::milliseconds> wachttijd)
{
    return roep(k.dienst, k.pad, interface, methode, args, onbekend, wachttijd);
}

std::optional<QVariant> AtspiAccessibility::eigenschap(const Knoop& k, const QString& naam)
{
    // One property at a time (Get): never GetAll.
    const auto antwoord = roep(k, iEigenschappen, QStringLiteral("Get"), {iAccessible, naam});
    if (!antwoord || antwoord->arguments().isEmpty())
        return std::nullopt;
    return qvariant_cast<QDBusVariant>(antwoord->arguments().constFirst()).variant();
}

std::optional<QString> AtspiAccessibility::tekst(const Knoop& k, const QString& naam)
{
    const auto waarde = eigenschap(k, naam);
    if (!waarde || waarde->metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return waarde->toString();
}

std::optional<quint32> AtspiAccessibility::rol(const Knoop& k)
{
    const auto antwoord = roep(k, iAccessible, QStringLiteral("GetRole"));
    if (!antwoord || antwoord->arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint32 r = antwoord->arguments().constFirst().toUInt(&ok);
    return ok ? std::optional(r) : std::nullopt;
}

std::optional<QString> AtspiAccessibility::axRol(const Knoop& k)
{
    const auto r = rol(k);
    if (!r)
        return std::nullopt;
    switch (*r) {
    case drukknop:
        return QStringLiteral("AXButton");
    case label:
    case statisch:
        return QStringLiteral("AXStaticText");
    case tekstRol:
        // Read-only text is shown text; editable text stays a text field.
        return (staat(k).value_or(0) & bewerkbaarBit) ? QStringLiteral("AXTextField") : QStringLiteral("AXStaticText");
    case invoer:
    case wachtwoord:
        return QStringLiteral("AXTextField");
    case kader:
    case venster:
    case dialoog:
        return QStringLiteral("AXWindow");
    case paneel:
    case vuller:
    case sectie:
        return QStringLiteral("AXGroup");
    case applicatie:
        return QStringLiteral("AXApplication");
    case webDocument:
        return QStringLiteral("AXWebArea");
    case tabbladen:
        return QStringLiteral("AXPageTabList");
    case tabblad:
        return QStringLiteral("AXPageTab");
    default:
        break;
    }
    // Any other role under its own name ("link" → "AXLink"), asked once per role.
    if (const auto naam = m_rolNamen.constFind(*r); naam != m_rolNamen.cend())
        return *naam;
    const auto antwoord = roep(k, iAccessible, QStringLiteral("GetRoleName"));
    if (!antwoord || antwoord->arguments().isEmpty())
        return std::nullopt;
    const QString naam = camelRol(antwoord->arguments().constFirst().toString());
    m_rolNamen.insert(*r, naam);
    return naam;
}

std::optional<quint32> AtspiAccessibility::staat(const Knoop& k)
{
    const auto antwoord = roep(k, iAccessible, QStringLiteral("GetState"));
    if (!antwoord || antwoord->arguments().isEmpty())
        return std::nullopt;
    return qdbus_cast<QList<quint32>>(antwoord->arguments().constFirst()).value(0);
}

QList<AXElement> AtspiAccessibility::kinderen(const Knoop& k)
{
    QList<AXElement> uit;
    const auto antwoord = roep(k, iAccessible, QStringLiteral("GetChildren"));
    if (!antwoord || antwoord->arguments().isEmpty())
        return uit;
    for (const auto& [dienst, pad] : verwijzingen(antwoord->arguments().constFirst()))
        uit.append(AXElement(std::make_shared<Knoop>(dienst, pad)));
    return uit;
}

std::optional<AXElement> AtspiAccessibility::kind(const AXElement& element, qsizetype index)
{
    const Knoop* k = element.als<Knoop>();
    if (!k || index < 0 || index > std::numeric_limits<qint32>::max())
        return std::nullopt;
    const auto antwoord = roep(*k, iAccessible, QStringLiteral("GetChildAtIndex"), {qint32(index)});
    const auto verwijzing = antwoord && !antwoord->arguments().isEmpty()
        ? verwijzingNaar(antwoord->arguments().constFirst())
        : std::nullopt;
    if (!verwijzing)
        return std::nullopt;
    return AXElement(std::make_shared<Knoop>(verwijzing->first, verwijzing->second));
}

std::optional<QString> AtspiAccessibility::identifier(const Knoop& k)
{
    if (const auto id = tekst(k, QStringLiteral("AccessibleId")); id && !id->isEmpty())
        return id;
    // Web pages give the element's id only as an object attribute.
    const auto antwoord = roep(k, iAccessible, QStringLiteral("GetAttributes"));
    if (!antwoord || antwoord->arguments().isEmpty())
        return std::nullopt;
    const auto attributen = qdbus_cast<QMap<QString, QString>>(antwoord->arguments().constFirst());
    if (const QString id = attributen.value(QStringLiteral("id")); !id.isEmpty())
        return id;
    return std::nullopt;
}

Accessibility::Waarde AtspiAccessibility::waarde(const AXElement& element, const QString& attribuut)
{
    const Knoop* k = element.als<Knoop>();
    if (!k)
        return {};
    auto tekstOfNiets = [](const std::optional<QString>& t) -> Waarde {
        if (t)
            return *t;
        return {};
    };
    auto nietLeeg = [&](const std::optional<QString>& t) -> Waarde {
        return t && !t->isEmpty() ? tekstOfNiets(t) : Waarde{};
    };
    if (attribuut == QLatin1String("AXRole"))
        return tekstOfNiets(axRol(*k));
    if (attribuut == QLatin1String("AXTitle"))
        return nietLeeg(tekst(*k, QStringLiteral("Name")));
    if (attribuut == QLatin1String("AXDescription"))
        return nietLeeg(tekst(*k, QStringLiteral("Description")));
    if (attribuut == QLatin1String("AXIdentifier"))
        return tekstOfNiets(identifier(*k));
    if (attribuut == QLatin1String("AXChildren") || attribuut == QLatin1String("AXWindows"))
        return kinderen(*k);
    if (attribuut == QLatin1String("AXNumberOfChildren")) {
        const auto aantal = eigenschap(*k, QStringLiteral("ChildCount"));
        bool ok = false;
        const qint64 n = aantal ? aantal->toLongLong(&ok) : 0;
        return ok ? Waarde{n} : Waarde{};
    }
    if (attribuut == QLatin1String("AXIndexInParent")) {
        const auto antwoord = roep(*k, iAccessible, QStringLiteral("GetIndexInParent"));
        bool ok = false;
        const qint64 i =
            antwoord && !antwoord->arguments().isEmpty() ? antwoord->arguments().constFirst().toLongLong(&ok) : -1;
        return ok && i >= 0 ? Waarde{i} : Waarde{};
    }
    if (attribuut == QLatin1String("AXParent")) {
        const auto ouder = eigenschap(*k, QStringLiteral("Parent"));
        const auto verwijzing = ouder ? verwijzingNaar(*ouder) : std::nullopt;
        if (!verwijzing)
            return {};
        return AXElement(std::make_shared<Knoop>(verwijzing->first, verwijzing->second));
    }
    if (attribuut == QLatin1String("AXSelected")) {
        if (const auto s = staat(*k))
            return qint64((*s & geselecteerdBit) ? 1 : 0);
        return {};
    }
    if (attribuut == QLatin1String("AXSubrole")) {
        if (rol(*k) == wachtwoord)
            return QStringLiteral("AXSecureTextField");
        return {};
    }
    if (attribuut == QLatin1String("AXValue")) {
        if (rol(*k) == wachtwoord)
            return {};
        bool onbekend = false;
        const auto antwoord = roep(*k, iText, QStringLiteral("GetText"), {qint32(0), qint32(-1)}, &onbekend);
        if (antwoord && !antwoord->arguments().isEmpty())
            return antwoord->arguments().constFirst().toString();
        // Without a text of its own the shown text is the name (Qt's labels).
        if (onbekend)
            return tekstOfNiets(tekst(*k, QStringLiteral("Name")));
        return {};
    }
    return {};
}

bool AtspiAccessibility::druk(const AXElement& element)
{
    const Knoop* k = element.als<Knoop>();
    if (!k)
        return false;
    const auto acties = roep(*k, iAction, QStringLiteral("GetActions"));
    if (!acties || acties->arguments().isEmpty())
        return false;
    // Actions are (name, description, key binding); the press is the one
    // named press or click (Qt: "Press", browsers: "press" or "click").
    const auto arg = acties->arguments().constFirst().value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("a(sss)"))
        return false;
    int aantal = 0;
    int keuze = -1;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString naam, omschrijving, toets;
        arg.beginStructure();
        arg >> naam >> omschrijving >> toets;
        arg.endStructure();
        if (keuze < 0
            && (naam.compare(QLatin1String("press"), Qt::CaseInsensitive) == 0
                || naam.compare(QLatin1String("click"), Qt::CaseInsensitive) == 0))
            keuze = aantal;
        ++aantal;
    }
    arg.endArray();
    if (aantal == 0)
        return false;
    const auto antwoord = roep(*k, iAction, QStringLiteral("DoAction"), {qint32(keuze < 0 ? 0 : keuze)});
    return antwoord && !antwoord->arguments().isEmpty() && antwoord->arguments().constFirst().toBool();
}

bool AtspiAccessibility::reageertNiet(const AXElement& element)
{
    const Knoop* k = element.als<Knoop>();
    const auto rust = k ? m_rustTot.constFind(k->dienst) : m_rustTot.cend();
    return rust != m_rustTot.cend() && nu() < *rust;
}

std::optional<qint64> AtspiAccessibility::pidVan(const QString& dienst)
{
    const auto antwoord =
        roep(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"), {dienst});
    if (!antwoord || antwoord->arguments().isEmpty())
        return std::nullopt;
    return antwoord->arguments().constFirst().toLongLong();
}

std::optional<QString> AtspiAccessibility::programmaVan(const QString& dienst)
{
    if (const auto bekend = m_programmas.constFind(dienst); bekend != m_programmas.cend())
        return bekend->isEmpty() ? std::nullopt : std::optional(*bekend);
    const auto pid = pidVan(dienst);
    if (!pid)
        return std::nullopt;
    // A bus name is never given to another process, so its answer holds.
    const auto programma = Processen::programma(m_o.procMap, *pid);
    m_programmas.insert(dienst, programma.value_or(QString()));
    return programma;
}

QList<AXElement> AtspiAccessibility::apps(const QString& bundleID)
{
    const auto rij = std::find_if(m_o.identiteiten.cbegin(), m_o.identiteiten.cend(),
                                  [&](const AppIdentiteit& i) { return i.bundleID == bundleID; });
    if (rij == m_o.identiteiten.cend())
        return {};
    const auto opBus = appsOpBus();
    if (!opBus)
        return {};
    QList<AXElement> uit;
    for (const auto& [dienst, pad] : *opBus)
        if (const auto programma = programmaVan(dienst); programma && rij->programmas.contains(*programma))
            uit.append(AXElement(std::make_shared<Knoop>(dienst, pad)));
    return uit;
}

std::optional<QList<std::pair<QString, QString>>> AtspiAccessibility::appsOpBus()
{
    const qint64 moment = nu();
    // While the registry tells of its apps coming and going, its list holds
    // until it does.
    if (m_registryGelezen >= 0 && (m_luistertNaarBus || moment - m_registryGelezen < registryGeldig))
        return m_registry;
    const auto antwoord = roep(registry, wortelPad, iAccessible, QStringLiteral("GetChildren"));
    if (!antwoord || antwoord->arguments().isEmpty())
        return std::nullopt;
    m_registry = verwijzingen(antwoord->arguments().constFirst());
    m_registryGelezen = moment;
    QSet<QString> aanwezig;
    for (const auto& paar : std::as_const(m_registry))
        aanwezig.insert(paar.first);
    m_programmas.removeIf([&](const auto& paar) { return !aanwezig.contains(paar.key()); });
    return m_registry;
}

std::optional<QList<AXElement>> AtspiAccessibility::zoekMetCollectie(const Knoop& k, const QList<quint32>& rollen,
                                                                     int maxAantal)
{
    // The match rule (aiia{ss}iaiiasib): states, attributes and interfaces
    // left open, the roles as a 128-bit set of which any may match.
    QList<qint32> rolBits(4, 0);
    for (const quint32 r : rollen)
        if (r < 128)
            rolBits[int(r / 32)] = qint32(quint32(rolBits[int(r / 32)]) | (1u << (r % 32)));
    QDBusArgument regel;
    regel.beginStructure();
    regel << QList<qint32>{0, 0} << alles;
    regel.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    regel.endMap();
    regel << alles << rolBits << eenVan << QStringList() << alles << false;
    regel.endStructure();
    bool onbekend = false;
    const auto antwoord =
        roep(k, iCollection, QStringLiteral("GetMatches"),
             {QVariant::fromValue(regel), documentVolgorde, qint32(maxAantal), true}, &onbekend, m_o.zoekWachttijd);
    if (!antwoord || antwoord->arguments().isEmpty()) {
        // A search under an element that went says nothing of the app.
        if (onbekend && rol(k))
            m_zonderCollectie.insert(k.dienst);
        return std::nullopt;
    }
    QList<AXElement> uit;
    for (const auto& [dienst, pad] : verwijzingen(antwoord->arguments().constFirst()))
        uit.append(AXElement(std::make_shared<Knoop>(dienst, pad)));
    return uit;
}

std::optional<QList<AXElement>> AtspiAccessibility::zoekRolDoorApp(const AXElement& wortel, const QString& rol,
                                                                   int maxAantal)
{
    const Knoop* k = wortel.als<Knoop>();
    const QList<quint32> rollen = rollenVan().value(rol);
    if (!k || rollen.isEmpty() || m_zonderCollectie.contains(k->dienst))
        return std::nullopt;
    auto gevonden = zoekMetCollectie(*k, rollen, rollen.contains(tekstRol) ? 0 : maxAantal);
    if (!gevonden || !rollen.contains(tekstRol))
        return gevonden;
    // Text serves both shown text and text fields: keep the right ones.
    QList<AXElement> juist;
    for (const AXElement& e : std::as_const(*gevonden)) {
        if (maxAantal > 0 && juist.size() >= maxAantal)
            break;
        if (axRol(*e.als<Knoop>()) == rol)
            juist.append(e);
    }
    return juist;
}

QList<AXElement> AtspiAccessibility::zoekRol(const AXElement& wortel, const QString& rol, int maxAantal, int maxBezocht)
{
    if (!wortel.als<Knoop>())
        return {};
    if (auto gevonden = zoekRolDoorApp(wortel, rol, maxAantal))
        return *gevonden;
    // The app cannot search: walk its tree, within bounds.
    QList<AXElement> uit;
    int bezocht = 0;
    std::function<void(const AXElement&, int)> stap = [&](const AXElement& e, int diepte) {
        if (diepte > maxDiepteWandeling || bezocht >= maxBezocht || (maxAantal > 0 && uit.size() >= maxAantal))
            return;
        ++bezocht;
        const Knoop& n = *e.als<Knoop>();
        if (diepte > 0 && axRol(n) == rol)
            uit.append(e);
        for (const AXElement& kind : kinderen(n))
            stap(kind, diepte + 1);
    };
    stap(wortel, 0);
    return uit;
}

bool AtspiAccessibility::vertrouwd()
{
    // The switch is followed through its change signal, and asked for in
    // full only now and then: the watchers ask several times a second.
    auto* werker = static_cast<Werker*>(m_werker);
    const qint64 moment = nu();
    if (!werker->aan || m_volledigGecontroleerd < 0 || moment - m_volledigGecontroleerd >= volledigeControle) {
        QDBusConnection sessie = QDBusConnection::sessionBus();
        if (!m_luistert)
            m_luistert = sessie.connect(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), iEigenschappen,
                                        QStringLiteral("PropertiesChanged"), werker,
                                        SLOT(statusGewijzigd(QString, QVariantMap, QStringList)));
        auto vraag = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    iEigenschappen, QStringLiteral("Get"));
        vraag.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
        const QDBusMessage antwoord = sessie.call(vraag, QDBus::Block, int(m_o.wachttijd.count()));
        werker->aan = antwoord.type() == QDBusMessage::ReplyMessage && !antwoord.arguments().isEmpty()
            && qvariant_cast<QDBusVariant>(antwoord.arguments().constFirst()).variant().toBool();
        m_registryAntwoordt =
            roep(registry, wortelPad, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")).has_value();
        m_volledigGecontroleerd = moment;
    }
    const bool ja = *werker->aan && m_registryAntwoordt && bus().has_value();
    m_vertrouwd = ja;
    m_gecontroleerd = moment;
    return ja;
}

bool AtspiAccessibility::laatstVertrouwd()
{
    const qint64 gecontroleerd = m_gecontroleerd.load();
    if ((gecontroleerd < 0 || nu() - gecontroleerd > 1000) && !m_controleGepland.exchange(true))
        opDraad([this] {
            vertrouwd();
            m_controleGepland = false;
        });
    return m_vertrouwd.load();
}

QList<Accessibility::App> AtspiAccessibility::alleApps()
{
    const auto antwoord = roep(registry, wortelPad, iAccessible, QStringLiteral("GetChildren"));
    if (!antwoord || antwoord->arguments().isEmpty())
        return {};
    std::optional<QHash<QString, QString>> desktopIds; // executable → desktop-file id, read when needed
    QList<App> uit;
    for (const auto& [dienst, pad] : verwijzingen(antwoord->arguments().constFirst())) {
        App app{AXElement(std::make_shared<Knoop>(dienst, pad))};
        app.pid = pidVan(dienst).value_or(0);
        app.naam = tekst(*app.element.als<Knoop>(), QStringLiteral("Name")).value_or(QString());
        if (const auto programma = programmaVan(dienst)) {
            const auto rij = std::find_if(m_o.identiteiten.cbegin(), m_o.identiteiten.cend(),
                                          [&](const AppIdentiteit& i) { return i.programmas.contains(*programma); });
            if (rij != m_o.identiteiten.cend()) {
                app.id = rij->bundleID;
            } else {
                if (!desktopIds)
                    desktopIds = desktopIdsVanProgrammas(XdgMappen::dataMappen());
                app.id = desktopIds->value(*programma);
            }
        }
        uit.append(app);
    }
    return uit;
}

Accessibility& Accessibility::systeem()
{
    // Never destroyed: its thread ends when the application does.
    static AtspiAccessibility* ax = [] {
        auto* a = new AtspiAccessibility();
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [a] { a->stop(); });
        return a;
    }();
    return *ax;
}

#include "AtspiAccessibility.moc"
