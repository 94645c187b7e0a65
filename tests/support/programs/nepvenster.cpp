// A softphone's call window on the accessibility bus, served by this program
// itself over AT-SPI's D-Bus protocol (Qt's own widgets carry no accessible
// id, and the watcher finds the call window by its id "activeCall").
//
// The app holds a main window and, while shown, the call window: the number
// as a label (its text in its name, as Qt's labels have it), the call timer
// as shown text, a read-only and an editable text, a password field, and the
// buttons, each with the actions "SetFocus" and "Press".
//
// Commands on standard input, one per line, each answered with "ok":
//   nummer <text>      the number label ("nummer" alone: none)
//   timer <text>       the timer ("timer" alone: none)
//   knoppen <a>,<b>    the buttons' names, in order ("knoppen" alone: none)
//   wissel <n>         n times: the last button taken away and put back
//   venster aan|uit    show or hide the call window
//   hang <ms>          stop answering for that long, as a hung app does
// Prints "klaar" once registered, "gedrukt <name>" for every press ("focus op
// <name>" for the other action), and
// "GetAll ontvangen" when asked for all properties at once. Each change is
// told on the bus as apps tell theirs: a new number as the label's rename,
// each button that comes or goes as a child added to or removed from the call
// window, anything else as a change of the call window's (or the app's)
// children without saying which.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

const QString wortelPad = QStringLiteral("/org/a11y/atspi/accessible/root");

enum Rol : quint32 {
    kader = 23,
    label = 29,
    wachtwoord = 40,
    drukknop = 43,
    tekst = 61,
    applicatie = 75,
    statisch = 116,
};

// An accessible object as the protocol names it, (so).
struct Verwijzing {
    QString dienst;
    QDBusObjectPath pad;
};
QDBusArgument& operator<<(QDBusArgument& arg, const Verwijzing& v)
{
    arg.beginStructure();
    arg << v.dienst << v.pad;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, Verwijzing& v)
{
    arg.beginStructure();
    arg >> v.dienst >> v.pad;
    arg.endStructure();
    return arg;
}

// An action: name, description, key binding, (sss).
struct Actie {
    QString naam;
};
QDBusArgument& operator<<(QDBusArgument& arg, const Actie& a)
{
    arg.beginStructure();
    arg << a.naam << QString() << QString();
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, Actie& a)
{
    QString leeg;
    arg.beginStructure();
    arg >> a.naam >> leeg >> leeg;
    arg.endStructure();
    return arg;
}

struct Knoop {
    QString pad;
    quint32 rol = 0;
    QString naam;
    QString id;                    // AccessibleId; empty: the app gave none
    std::optional<QString> inhoud; // the Text interface's text
    bool bewerkbaar = false;
    Knoop* ouder = nullptr;
    QList<Knoop*> kinderen;
};

void zeg(const QString& regel)
{
    std::printf("%s\n", qPrintable(regel));
    std::fflush(stdout);
}

class Venster : public QDBusVirtualObject {
public:
    explicit Venster(QDBusConnection bus) : m_bus(std::move(bus))
    {
        m_app = maak(applicatie, QStringLiteral("nepvenster"));
        m_app->pad = wortelPad;
        hang(m_app, maak(kader, QStringLiteral("Xelion"), QStringLiteral("hoofdvenster")));
        m_gesprek = maak(kader, QStringLiteral("Gesprek"), QStringLiteral("activeCall"));
        m_nummer = maak(label, QStringLiteral("0612345678"));
        m_timer = maak(statisch, {});
        auto* alleenLezen = maak(tekst, {});
        alleenLezen->inhoud = QStringLiteral("Inkomend gesprek");
        auto* bewerkbaar = maak(tekst, {});
        bewerkbaar->inhoud = QStringLiteral("notitie");
        bewerkbaar->bewerkbaar = true;
        auto* geheim = maak(wachtwoord, {});
        geheim->inhoud = QStringLiteral("geheim123");
        m_vast = {alleenLezen, bewerkbaar, geheim};
        m_knoppen = {QStringLiteral("Opnemen"), QStringLiteral("Weigeren")};
        bouwGesprek();
        m_zichtbaar = true;
        hang(m_app, m_gesprek);
    }

    void voerUit(const QString& regel)
    {
        const QString woord = regel.section(QLatin1Char(' '), 0, 0);
        const QString rest = regel.section(QLatin1Char(' '), 1);
        if (woord == QLatin1String("nummer")) {
            m_nummer->naam = rest;
            meld(m_nummer->pad, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"));
        } else if (woord == QLatin1String("timer")) {
            m_timer->inhoud = rest;
        } else if (woord == QLatin1String("knoppen")) {
            const QStringList voor = std::exchange(m_knoppen, rest.split(QLatin1Char(','), Qt::SkipEmptyParts));
            bouwGesprek();
            for (const QString& naam : voor)
                if (!m_knoppen.contains(naam))
                    meld(m_gesprek->pad, QStringLiteral("ChildrenChanged"), QStringLiteral("remove"),
                         m_knopPerNaam.value(naam));
            for (const QString& naam : std::as_const(m_knoppen))
                if (!voor.contains(naam))
                    meld(m_gesprek->pad, QStringLiteral("ChildrenChanged"), QStringLiteral("add"),
                         m_knopPerNaam.value(naam));
        } else if (woord == QLatin1String("wissel")) {
            for (int i = 0; i < rest.toInt() && !m_knoppen.isEmpty(); ++i) {
                const QString naam = m_knoppen.takeLast();
                bouwGesprek();
                meld(m_gesprek->pad, QStringLiteral("ChildrenChanged"), QStringLiteral("remove"),
                     m_knopPerNaam.value(naam));
                m_knoppen.append(naam);
                bouwGesprek();
                meld(m_gesprek->pad, QStringLiteral("ChildrenChanged"), QStringLiteral("add"),
                     m_knopPerNaam.value(naam));
            }
            zeg(QStringLiteral("ok"));
            return;
        } else if (woord == QLatin1String("venster")) {
            m_zichtbaar = rest == QLatin1String("aan");
        } else if (woord == QLatin1String("hang")) {
            zeg(QStringLiteral("ok"));
            QThread::msleep(rest.toULong());
            return;
        }
        bouwGesprek();
        m_app->kinderen = {m_app->kinderen.first()};
        if (m_zichtbaar)
            m_app->kinderen.append(m_gesprek);
        if (woord != QLatin1String("nummer") && woord != QLatin1String("knoppen"))
            meld(woord == QLatin1String("venster") ? m_app->pad : m_gesprek->pad, QStringLiteral("ChildrenChanged"),
                 QStringLiteral("add"));
        zeg(QStringLiteral("ok"));
    }

    void meld(const QString& pad, const QString& soort, const QString& wat, const Knoop* kind = nullptr)
    {
        auto signaal = QDBusMessage::createSignal(pad, QStringLiteral("org.a11y.atspi.Event.Object"), soort);
        const QVariant welk =
            kind ? QVariant::fromValue(Verwijzing{m_bus.baseService(), QDBusObjectPath(kind->pad)}) : QVariant(0);
        signaal << wat << 0 << 0 << QVariant::fromValue(QDBusVariant(welk)) << QVariantMap();
        m_bus.send(signaal);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        const Knoop* k = m_knopen.value(m.path());
        if (!k)
            return false;
        const QString iface = m.interface();
        const QString lid = m.member();
        const QVariantList a = m.arguments();
        auto antwoord = [&](const QVariantList& waarden) { bus.send(m.createReply(waarden)); };
        auto fout = [&] {
            bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                        QStringLiteral("onbekend: ") + iface + QLatin1Char('.') + lid));
        };
        if (iface == QLatin1String("org.freedesktop.DBus.Properties")) {
            if (lid == QLatin1String("GetAll")) {
                zeg(QStringLiteral("GetAll ontvangen"));
                fout();
                return true;
            }
            const QString naam = a.value(1).toString();
            QVariant v;
            if (naam == QLatin1String("Name"))
                v = k->naam;
            else if (naam == QLatin1String("Description"))
                v = QString();
            else if (naam == QLatin1String("ChildCount"))
                v = qint32(k->kinderen.size());
            else if (naam == QLatin1String("AccessibleId") && !k->id.isEmpty())
                v = k->id;
            else if (naam == QLatin1String("Parent") && k->ouder)
                v = QVariant::fromValue(Verwijzing{m_bus.baseService(), QDBusObjectPath(k->ouder->pad)});
            if (!v.isValid()) {
                fout();
                return true;
            }
            antwoord({QVariant::fromValue(QDBusVariant(v))});
            return true;
        }
        if (iface == QLatin1String("org.a11y.atspi.Accessible")) {
            if (lid == QLatin1String("GetRole")) {
                antwoord({k->rol});
            } else if (lid == QLatin1String("GetRoleName")) {
                antwoord({QStringLiteral("rol %1").arg(k->rol)});
            } else if (lid == QLatin1String("GetChildren")) {
                antwoord({verwijzingen(k->kinderen)});
            } else if (lid == QLatin1String("GetIndexInParent")) {
                antwoord({qint32(k->ouder ? k->ouder->kinderen.indexOf(k) : -1)});
            } else if (lid == QLatin1String("GetChildAtIndex")) {
                // Past the end: the protocol's null object.
                const int i = a.value(0).toInt();
                const QString pad =
                    i >= 0 && i < k->kinderen.size() ? k->kinderen.at(i)->pad : QStringLiteral("/org/a11y/atspi/null");
                antwoord({QVariant::fromValue(Verwijzing{m_bus.baseService(), QDBusObjectPath(pad)})});
            } else if (lid == QLatin1String("GetState")) {
                antwoord({QVariant::fromValue(QList<quint32>{k->bewerkbaar ? (1u << 7) : 0u, 0u})});
            } else if (lid == QLatin1String("GetAttributes")) {
                antwoord({QVariant::fromValue(QMap<QString, QString>{})});
            } else {
                fout();
            }
            return true;
        }
        if (iface == QLatin1String("org.a11y.atspi.Text") && k->inhoud && lid == QLatin1String("GetText")) {
            antwoord({*k->inhoud});
            return true;
        }
        if (iface == QLatin1String("org.a11y.atspi.Action") && k->rol == drukknop) {
            if (lid == QLatin1String("GetActions")) {
                // Not the press first: the press is found by its name.
                antwoord({QVariant::fromValue(QList<Actie>{{QStringLiteral("SetFocus")}, {QStringLiteral("Press")}})});
            } else if (lid == QLatin1String("DoAction")) {
                zeg(a.value(0).toInt() == 1 ? QStringLiteral("gedrukt ") + k->naam
                                            : QStringLiteral("focus op ") + k->naam);
                antwoord({true});
            } else {
                fout();
            }
            return true;
        }
        fout();
        return true;
    }

    void meldAan()
    {
        auto embed = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), wortelPad,
                                                    QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
        embed << QVariant::fromValue(Verwijzing{m_bus.baseService(), QDBusObjectPath(wortelPad)});
        const QDBusMessage a = m_bus.call(embed, QDBus::Block, 5000);
        if (a.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "nepvenster: Embed: %s\n", qPrintable(a.errorMessage()));
            std::exit(1);
        }
    }

private:
    Knoop* maak(quint32 rol, const QString& naam, const QString& id = {})
    {
        auto k = std::make_unique<Knoop>();
        k->pad = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(m_alle.size() + 1);
        k->rol = rol;
        k->naam = naam;
        k->id = id;
        Knoop* p = k.get();
        m_alle.push_back(std::move(k));
        return p;
    }

    void hang(Knoop* ouder, Knoop* kind)
    {
        kind->ouder = ouder;
        ouder->kinderen.append(kind);
    }

    void bouwGesprek()
    {
        m_gesprek->kinderen.clear();
        if (!m_nummer->naam.isEmpty())
            hang(m_gesprek, m_nummer);
        if (m_timer->inhoud && !m_timer->inhoud->isEmpty())
            hang(m_gesprek, m_timer);
        for (Knoop* k : std::as_const(m_vast))
            hang(m_gesprek, k);
        for (const QString& naam : std::as_const(m_knoppen)) {
            Knoop*& knop = m_knopPerNaam[naam];
            if (!knop)
                knop = maak(drukknop, naam);
            hang(m_gesprek, knop);
        }
        m_knopen.clear();
        for (const auto& k : m_alle)
            m_knopen.insert(k->pad, k.get());
    }

    QVariant verwijzingen(const QList<Knoop*>& knopen) const
    {
        QList<Verwijzing> lijst;
        for (const Knoop* k : knopen)
            lijst.append({m_bus.baseService(), QDBusObjectPath(k->pad)});
        return QVariant::fromValue(lijst);
    }

    QDBusConnection m_bus;
    std::vector<std::unique_ptr<Knoop>> m_alle;
    QHash<QString, Knoop*> m_knopen;
    QHash<QString, Knoop*> m_knopPerNaam;
    Knoop* m_app = nullptr;
    Knoop* m_gesprek = nullptr;
    Knoop* m_nummer = nullptr;
    Knoop* m_timer = nullptr;
    QList<Knoop*> m_vast;
    QStringList m_knoppen;
    bool m_zichtbaar = false;
};

} // namespace

Q_DECLARE_METATYPE(Verwijzing)
Q_DECLARE_METATYPE(Actie)

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<Verwijzing>();
    qDBusRegisterMetaType<QList<Verwijzing>>();
    qDBusRegisterMetaType<Actie>();
    qDBusRegisterMetaType<QList<Actie>>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QString adres = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (adres.isEmpty()) {
        const QDBusMessage a = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        adres = a.arguments().value(0).toString();
    }
    QDBusConnection bus = QDBusConnection::connectToBus(adres, QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "nepvenster: no accessibility bus\n");
        return 1;
    }
    Venster venster(bus);
    if (!bus.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), &venster, QDBusConnection::SubPath)) {
        std::fprintf(stderr, "nepvenster: cannot serve the window\n");
        return 1;
    }
    venster.meldAan();

    QSocketNotifier invoer(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer;
    QObject::connect(&invoer, &QSocketNotifier::activated, &app, [&] {
        char blok[512];
        const ssize_t n = ::read(STDIN_FILENO, blok, sizeof blok);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        buffer.append(blok, n);
        qsizetype eind;
        while ((eind = buffer.indexOf('\n')) >= 0) {
            venster.voerUit(QString::fromUtf8(buffer.left(eind)).trimmed());
            buffer.remove(0, eind + 1);
        }
    });
    zeg(QStringLiteral("klaar"));
    return QCoreApplication::exec();
}
