#include "sources/AXLezer.h"

#include "base/Log.h"

#include <QRegularExpression>

#include <algorithm>

namespace AXLezer {

namespace {

constexpr int dumpDiepte = 60;
constexpr int dumpKinderen = 300;
constexpr int dumpWaarde = 200;

// Blanks and tabs, but not line breaks.
bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

void stap(Accessibility& ax, const AXElement& element, int diepte, const Wandeling& w, Vondst& vondst, int& bezocht)
{
    if (diepte > w.maxDiepte)
        return;
    if (w.maxElementen > 0) {
        if (bezocht >= w.maxElementen)
            return;
        ++bezocht;
    }
    const auto rol = attr(ax, element, QStringLiteral("AXRole"));
    if (rol == QLatin1String("AXStaticText")) {
        if (const auto waarde = attr(ax, element, QStringLiteral("AXValue")))
            vondst.teksten.append(zonderBlanken(*waarde));
    } else if (rol == QLatin1String("AXButton")) {
        vondst.knoppen.append({w.label ? w.label(ax, element) : QString(), element});
        vondst.tekstenVoor.append(vondst.teksten.size());
    }
    const QList<AXElement> kids = kinderen(ax, element, QStringLiteral("AXChildren"));
    for (qsizetype i = 0; i < kids.size() && i < w.maxKinderen; ++i)
        stap(ax, kids.at(i), diepte + 1, w, vondst, bezocht);
}

QString eerste(const QString& tekst, qsizetype n)
{
    // Never half a surrogate pair.
    if (tekst.size() > n && n > 0 && tekst.at(n - 1).isHighSurrogate())
        --n;
    return tekst.left(n);
}

void schrijf(Accessibility& ax, const AXElement& element, int diepte, int maxRegels, QStringList& regels)
{
    if (regels.size() >= maxRegels || diepte >= dumpDiepte)
        return;
    QStringList delen;
    delen << attr(ax, element, QStringLiteral("AXRole")).value_or(QStringLiteral("?"));
    const auto subrol = attr(ax, element, QStringLiteral("AXSubrole"));
    if (subrol)
        delen << QLatin1Char('[') + *subrol + QLatin1Char(']');
    if (const auto id = attr(ax, element, QStringLiteral("AXIdentifier")))
        delen << QLatin1Char('#') + *id;
    if (const auto titel = attr(ax, element, QStringLiteral("AXTitle")); titel && !titel->isEmpty())
        delen << QStringLiteral("title=") + geciteerd(*titel);
    // What is typed into a password field stays out of every dump.
    if (subrol != QLatin1String("AXSecureTextField")) {
        if (const auto waarde = attr(ax, element, QStringLiteral("AXValue")); waarde && !waarde->isEmpty())
            delen << QStringLiteral("value=") + geciteerd(eerste(*waarde, dumpWaarde));
    }
    if (const auto omschrijving = attr(ax, element, QStringLiteral("AXDescription"));
        omschrijving && !omschrijving->isEmpty())
        delen << QStringLiteral("desc=") + geciteerd(*omschrijving);
    regels << QString(diepte * 2, QLatin1Char(' ')) + delen.join(QLatin1Char(' '));
    const QList<AXElement> kids = kinderen(ax, element, QStringLiteral("AXChildren"));
    for (qsizetype i = 0; i < kids.size() && i < dumpKinderen; ++i)
        schrijf(ax, kids.at(i), diepte + 1, maxRegels, regels);
}

} // namespace

std::optional<QString> attr(Accessibility& ax, const AXElement& element, const QString& naam)
{
    const Accessibility::Waarde waarde = ax.waarde(element, naam);
    if (const auto* tekst = std::get_if<QString>(&waarde))
        return *tekst;
    if (const auto* getal = std::get_if<qint64>(&waarde))
        return QString::number(*getal);
    return std::nullopt;
}

std::optional<QString> Rollen::rol(Accessibility& ax, const AXElement& element)
{
    auto gelezen = m_rollen.constFind(element);
    if (gelezen == m_rollen.cend())
        gelezen = m_rollen.insert(element, attr(ax, element, QStringLiteral("AXRole")));
    return *gelezen;
}

QList<AXElement> kinderen(Accessibility& ax, const AXElement& element, const QString& naam)
{
    Accessibility::Waarde waarde = ax.waarde(element, naam);
    if (auto* lijst = std::get_if<QList<AXElement>>(&waarde))
        return std::move(*lijst);
    return {};
}

std::optional<AXElement> element(Accessibility& ax, const AXElement& element, const QString& naam)
{
    Accessibility::Waarde waarde = ax.waarde(element, naam);
    if (auto* el = std::get_if<AXElement>(&waarde); el && el->isGeldig())
        return std::move(*el);
    return std::nullopt;
}

Vondst loop(Accessibility& ax, const AXElement& wortel, const Wandeling& wandeling)
{
    Vondst vondst;
    int bezocht = 0;
    stap(ax, wortel, 0, wandeling, vondst, bezocht);
    return vondst;
}

QString label(Accessibility& ax, const AXElement& element, const QStringList& attributen)
{
    QStringList delen;
    for (const QString& naam : attributen)
        if (const auto waarde = attr(ax, element, naam))
            delen << *waarde;
    return delen.join(QLatin1Char(' ')).toLower();
}

QString zonderBlanken(const QString& tekst)
{
    qsizetype begin = 0, eind = tekst.size();
    while (begin < eind && isBlank(tekst.at(begin)))
        ++begin;
    while (eind > begin && isBlank(tekst.at(eind - 1)))
        --eind;
    return tekst.mid(begin, eind - begin);
}

bool isTimer(const QString& tekst)
{
    static const QRegularExpression timer(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return timer.match(tekst).hasMatch();
}

std::optional<Stand> stand(Accessibility& ax, const QStringList& bundleIDs)
{
    const auto apps = ax.appStand();
    if (!apps)
        return std::nullopt;
    Stand uit{*apps, {}};
    for (const QString& id : bundleIDs)
        for (const AXElement& app : ax.apps(id)) {
            const auto inhoud = ax.inhoudStand(app);
            if (!inhoud)
                return std::nullopt;
            uit.inhoud.append({app, *inhoud});
        }
    return uit;
}

void Geheugen::begin(Accessibility& ax, const AXElement& inApp, qint64 nu, std::chrono::milliseconds verversen)
{
    const auto stand = ax.inhoudStand(inApp);
    const auto hernoemd = stand && m_stand ? ax.hernoemdSinds(inApp, *m_stand) : std::nullopt;
    m_hernoemd.clear();
    if (hernoemd) {
        for (const AXElement& e : *hernoemd) {
            m_voor.remove(e);
            m_hernoemd.insert(e);
        }
    } else if (stand || !m_allesGelezen || nu - *m_allesGelezen > verversen.count()) {
        // Renames not (all) known: everything is read anew.
        m_voor.clear();
        m_allesGelezen = nu;
    }
    m_stand = stand;
    m_nu.clear();
}

QString Geheugen::tekst(const AXElement& element, const std::function<QString(const AXElement&)>& lees)
{
    const auto eerder = m_voor.constFind(element);
    const QString t = eerder != m_voor.cend() ? *eerder : lees(element);
    m_nu.insert(element, t);
    return t;
}

std::optional<QString> Geheugen::gekend(const AXElement& element)
{
    const auto eerder = m_voor.constFind(element);
    if (eerder == m_voor.cend())
        return std::nullopt;
    m_nu.insert(element, *eerder);
    return *eerder;
}

void Geheugen::eind() { m_voor = std::exchange(m_nu, {}); }

QList<AXElement> Tabbladen::tabs(const AXElement& venster, bool opnieuw)
{
    auto strook = std::find_if(m_stroken.begin(), m_stroken.end(), [&](const auto& s) { return s.first == venster; });
    if (strook == m_stroken.end()) {
        m_stroken.append({venster, {}});
        strook = std::prev(m_stroken.end());
        opnieuw = true;
    }
    if (opnieuw)
        strook->second = m_ax.zoekRol(venster, QStringLiteral("AXPageTabList"));
    QList<AXElement> uit;
    for (const AXElement& lijst : std::as_const(strook->second))
        uit << kinderen(m_ax, lijst, QStringLiteral("AXChildren"));
    return uit;
}

bool Tabbladen::heeftTab(const AXElement& venster, const std::function<bool(const QString&)>& past)
{
    QList<AXElement> alle = tabs(venster, false);
    // A strip that lost its tabs was replaced: the window's own is searched again.
    if (alle.isEmpty())
        alle = tabs(venster, true);
    return std::any_of(alle.cbegin(), alle.cend(), [&](const AXElement& tab) {
        return past(attr(m_ax, tab, QStringLiteral("AXTitle")).value_or(QString()));
    });
}

void Tabbladen::behoud(const QList<AXElement>& vensters)
{
    m_stroken.removeIf([&](const auto& s) { return !vensters.contains(s.first); });
}

QString dump(Accessibility& ax, const QString& bundleID, const std::optional<QString>& venster, int maxRegels)
{
    const QList<AXElement> apps = ax.apps(bundleID);
    if (apps.isEmpty())
        return QStringLiteral("(niet actief)");
    const AXElement& app = apps.constFirst();
    ax.zetBoomAan(app);
    // An installed web app runs in its browser, which builds the page tree.
    for (const QString& browser : {QStringLiteral("com.google.Chrome"), QStringLiteral("com.microsoft.edgemac")})
        if (bundleID.startsWith(browser + QStringLiteral(".app.")))
            for (const AXElement& b : ax.apps(browser))
                ax.zetBoomAan(b);
    QStringList regels;
    for (const AXElement& w : kinderen(ax, app, QStringLiteral("AXWindows"))) {
        if (venster
            && !attr(ax, w, QStringLiteral("AXTitle")).value_or(QString()).contains(*venster, Qt::CaseInsensitive))
            continue;
        schrijf(ax, w, 0, maxRegels, regels);
    }
    return regels.join(QLatin1Char('\n'));
}

} // namespace AXLezer
