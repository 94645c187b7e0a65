#include "sources/BijgehoudenZoek.h"

#include <QElapsedTimer>

namespace {

constexpr int maxKeten = 256;
// The most children of one part put in that are taken as its parts.
constexpr qsizetype maxDelen = 16;
// What is asked to place a part put in, and how many of what a found
// element held are taken away with it.
constexpr int maxVragen = 64;
constexpr int maxMee = 64;
// Met so many that went while placing, the page was drawn anew: the part is
// put where the search got to, until the whole search that follows.
constexpr int maxWeg = 4;
// A part put in with more children than this is searched a little later.
constexpr qint64 maxDirect = 200;
constexpr std::chrono::milliseconds uitstel{1500};
// The most renames taken as a hint of what to look at.
constexpr qsizetype maxHernoemd = 32;
// How long one update reads texts beyond the renamed.
constexpr std::chrono::milliseconds maxLeesDuur{150};

} // namespace

BijgehoudenZoek::BijgehoudenZoek(QString rol, std::chrono::milliseconds vangnet, std::chrono::milliseconds verversen,
                                 int maxLezen)
    : m_rol(std::move(rol)), m_vangnet(vangnet), m_verversen(verversen), m_maxLezen(maxLezen)
{}

std::optional<QList<BijgehoudenZoek::Vondst>> BijgehoudenZoek::werkBij(
    Accessibility& ax, const AXElement& wortel, qint64 nu, bool heel, const QList<Accessibility::Wijziging>& ongemeld,
    const std::function<QString(const AXElement&)>& tekst, AXLezer::Rollen* rollen)
{
    m_heel = false;
    m_kinderen.clear();
    const auto stand = ax.inhoudStand(wortel);
    heel =
        heel || !(wortel == m_wortel) || !stand || !m_stand || !m_laatstHeel || nu - *m_laatstHeel >= m_vangnet.count();
    if (!heel) {
        // Nothing told and nothing seen: what was found stands, and so do
        // its texts, but for those still to be read.
        if (stand == m_stand && ongemeld.isEmpty() && !isUitgesteldAanDeBeurt(nu)) {
            if (m_ongelezen > 0)
                leesTeksten(ax, wortel, nu, tekst);
            return m_vondsten;
        }
        auto wijzigingen = stand == m_stand ? std::optional(QList<Accessibility::Wijziging>{})
                                            : ax.gewijzigdSinds(wortel, *m_stand, *stand);
        if (wijzigingen) {
            *wijzigingen << ongemeld;
            AXLezer::Rollen eigen;
            heel = !pasToe(ax, wortel, *wijzigingen, nu, rollen ? *rollen : eigen);
        } else {
            heel = true;
        }
    }
    if (heel) {
        const auto gevonden = ax.zoekRolDoorApp(wortel, m_rol);
        if (!gevonden) {
            m_stand.reset();
            m_laatstHeel.reset();
            // A browser that did not answer has not taken anything away: the
            // next update searches again.
            if (ax.reageertNiet(wortel))
                return m_vondsten;
            m_vondsten.clear();
            return std::nullopt;
        }
        m_vondsten.clear();
        m_uitgesteld.clear();
        for (const AXElement& e : *gevonden)
            m_vondsten.append({e, {}});
        m_toegevoegd.clear();
        m_ouders.clear();
        m_deel.clear();
        m_metWeg = false;
        m_laatstHeel = nu;
        m_heel = true;
    }
    m_wortel = wortel;
    m_stand = stand;
    leesTeksten(ax, wortel, nu, tekst);
    return m_vondsten;
}

void BijgehoudenZoek::leesTeksten(Accessibility& ax, const AXElement& wortel, qint64 nu,
                                  const std::function<QString(const AXElement&)>& tekst)
{
    m_geheugen.begin(ax, wortel, nu, m_verversen);
    QList<qsizetype> ongelezen;
    for (qsizetype i = 0; i < m_vondsten.size(); ++i) {
        Vondst& v = m_vondsten[i];
        const auto gekend = m_geheugen.gekend(v.el);
        v.gelezen = gekend.has_value();
        if (gekend)
            v.tekst = *gekend;
        else
            ongelezen << i;
        if (!gekend && !m_gekomen.contains(v.el))
            m_gekomen.insert(v.el, nu);
    }
    // The renamed first, then what came in the smallest parts, each in
    // document order.
    const auto rang = [&](qsizetype i) {
        const AXElement& e = m_vondsten.at(i).el;
        return std::pair(m_geheugen.isHernoemd(e) ? qsizetype(0) : m_deel.value(e, m_vondsten.size() + 1), i);
    };
    std::stable_sort(ongelezen.begin(), ongelezen.end(), [&](qsizetype a, qsizetype b) { return rang(a) < rang(b); });
    // The renamed always; the rest once a look, and no longer than a part
    // of it: the page is read on, at the next.
    const bool alGelezen = m_gelezenOp == nu;
    m_gelezenOp = nu;
    QElapsedTimer duur;
    duur.start();
    qsizetype lezen = 0;
    for (; lezen < ongelezen.size(); ++lezen) {
        Vondst& v = m_vondsten[ongelezen.at(lezen)];
        if (!m_geheugen.isHernoemd(v.el) && (alGelezen || lezen >= m_maxLezen || duur.elapsed() >= maxLeesDuur.count()))
            break;
        v.tekst = m_geheugen.tekst(v.el, tekst);
        v.gelezen = true;
        m_deel.remove(v.el);
        m_gekomen.remove(v.el);
    }
    m_ongelezen = ongelezen.size() - lezen;
    if (m_ongelezen == 0) {
        m_deel.clear();
        m_gekomen.clear();
    }
    m_geheugen.eind();
}

bool BijgehoudenZoek::isUitgesteldAanDeBeurt(qint64 nu) const
{
    return !m_uitgesteld.isEmpty() && nu - m_uitgesteld.constFirst().second >= uitstel.count();
}

bool BijgehoudenZoek::pasToe(Accessibility& ax, const AXElement& wortel, const QList<Accessibility::Wijziging>& gemeld,
                             qint64 nu, AXLezer::Rollen& rollen)
{
    // One long list put off before is searched now, as if it came now.
    QList<Accessibility::Wijziging> wijzigingen = gemeld;
    std::optional<AXElement> nu_zoeken;
    if (isUitgesteldAanDeBeurt(nu)) {
        nu_zoeken = m_uitgesteld.takeFirst().first;
        wijzigingen.prepend({{}, *nu_zoeken, true});
    }
    QSet<AXElement> bekend;
    for (const Vondst& v : std::as_const(m_vondsten))
        bekend.insert(v.el);
    // Children searched in this pass: what was added under them was there
    // when they were searched.
    QSet<AXElement> doorzocht;
    for (const Accessibility::Wijziging& w : wijzigingen) {
        if (!w.toegevoegd) {
            m_uitgesteld.removeIf([&](const auto& u) { return u.first == w.kind; });
            if (const auto deel = m_toegevoegd.constFind(w.kind); deel != m_toegevoegd.cend()) {
                const QSet<AXElement> weg(deel->cbegin(), deel->cend());
                m_vondsten.removeIf([&](const Vondst& v) { return weg.contains(v.el); });
                m_toegevoegd.erase(deel);
                bekend.subtract(weg);
            } else if (bekend.contains(w.kind)) {
                // What it held went with it.
                const auto i = std::find_if(m_vondsten.cbegin(), m_vondsten.cend(),
                                            [&](const Vondst& v) { return v.el == w.kind; });
                for (const Vondst& v : neemWeg(ax, i - m_vondsten.cbegin()))
                    bekend.remove(v.el);
            } else {
                // What it held is taken away once it is met.
                m_metWeg = true;
            }
            continue;
        }
        if (bekend.contains(w.kind))
            continue;
        // The app told where it put the child: one question less for each
        // of the many that a page puts in and takes out again.
        if (w.ouder.isGeldig() && !m_ouders.contains(w.kind))
            m_ouders.insert(w.kind, w.ouder);
        // Added where it went again, or outside the root: nothing to find.
        const auto k = keten(ax, wortel, w.kind);
        if (!k)
            continue;
        bool al = false;
        std::optional<AXElement> onder;
        for (qsizetype i = 1; i < k->size(); ++i) {
            al = al || doorzocht.contains(k->at(i));
            if (!onder && m_toegevoegd.contains(k->at(i)))
                onder = k->at(i);
        }
        if (al)
            continue;
        const auto eigen = rollen.rol(ax, w.kind);
        // Shown text holds nothing (a clock's text put anew every second).
        if (!eigen || (eigen == QLatin1String("AXStaticText") && m_rol != *eigen))
            continue;
        // A list of a thousand rows that a page drew anew: searching it at
        // once keeps the browser busy for seconds as it builds what is
        // asked for, while what came beside it (a notification, a call
        // view, buttons renamed into one) waits. It is searched a little
        // later; what is renamed in it meanwhile is found by its rename.
        if (!(nu_zoeken && w.kind == *nu_zoeken)) {
            const auto aantal = AXLezer::attr(ax, w.kind, QStringLiteral("AXNumberOfChildren"));
            if (aantal && aantal->toLongLong() > maxDirect) {
                if (std::none_of(m_uitgesteld.cbegin(), m_uitgesteld.cend(),
                                 [&](const auto& u) { return u.first == w.kind; }))
                    m_uitgesteld.append({w.kind, nu});
                continue;
            }
        }
        auto in = ax.zoekRolDoorApp(w.kind, m_rol);
        // What went again as the page was built holds nothing.
        if (!in && !isEr(ax, w.kind))
            continue;
        if (!in)
            return false;
        if (eigen == m_rol && !in->contains(w.kind))
            in->prepend(w.kind);
        QList<AXElement> nieuw;
        for (const AXElement& e : std::as_const(*in))
            if (!bekend.contains(e))
                nieuw << e;
        if (!nieuw.isEmpty())
            voegIn(ax, wortel, nieuw);
        for (const AXElement& e : std::as_const(nieuw))
            m_deel.insert(e, nieuw.size());
        if (nieuw.size() > m_maxLezen)
            deelOp(ax, w.kind, nieuw);
        m_toegevoegd[onder.value_or(w.kind)] << nieuw;
        doorzocht.insert(w.kind);
        bekend.unite(QSet<AXElement>(nieuw.cbegin(), nieuw.cend()));
    }
    // Renamed into one of the role, where nothing was searched yet.
    if (const auto hernoemd = m_stand ? ax.hernoemdSinds(wortel, *m_stand) : std::nullopt;
        hernoemd && hernoemd->size() <= maxHernoemd)
        for (const AXElement& e : *hernoemd) {
            if (bekend.contains(e) || rollen.rol(ax, e) != m_rol || !keten(ax, wortel, e))
                continue;
            voegIn(ax, wortel, {e});
            m_deel.insert(e, 1);
            bekend.insert(e);
        }
    return true;
}

std::optional<QList<AXElement>> BijgehoudenZoek::keten(Accessibility& ax, const AXElement& wortel, const AXElement& e)
{
    QList<AXElement> uit{e};
    for (int i = 0; i < maxKeten; ++i) {
        const AXElement& laatste = uit.constLast();
        if (laatste == wortel)
            return uit;
        auto ouder = m_ouders.constFind(laatste);
        if (ouder == m_ouders.cend()) {
            const auto gelezen = AXLezer::element(ax, laatste, QStringLiteral("AXParent"));
            if (!gelezen)
                return std::nullopt;
            ouder = m_ouders.insert(laatste, *gelezen);
        }
        uit << *ouder;
    }
    return std::nullopt;
}

std::optional<bool> BijgehoudenZoek::voor(Accessibility& ax, const AXElement& wortel, const AXElement& a,
                                          const AXElement& b)
{
    // A browser moves what it shows between wrappers as they come and go:
    // ways up read before that do not meet as they should are read again.
    for (int poging = 0; poging < 2; ++poging) {
        if (poging > 0)
            for (AXElement e : {a, b})
                for (auto ouder = m_ouders.constFind(e); ouder != m_ouders.cend(); ouder = m_ouders.constFind(e)) {
                    e = *ouder;
                    m_ouders.erase(ouder);
                    m_kinderen.remove(e);
                }
        const auto ka = keten(ax, wortel, a);
        const auto kb = keten(ax, wortel, b);
        if (!ka || !kb)
            continue;
        // Where the two ways up meet, the children they come from decide.
        const QSet<AXElement> opB(kb->cbegin(), kb->cend());
        qsizetype ia = 0;
        while (ia < ka->size() && !opB.contains(ka->at(ia)))
            ++ia;
        if (ia == ka->size())
            continue;
        const qsizetype ib = kb->indexOf(ka->at(ia));
        if (ia == 0)
            return true; // a holds b
        if (ib == 0)
            return false;
        const AXElement& samen = ka->at(ia);
        auto kinderen = m_kinderen.constFind(samen);
        if (kinderen == m_kinderen.cend())
            kinderen = m_kinderen.insert(samen, AXLezer::kinderen(ax, samen, QStringLiteral("AXChildren")));
        const qsizetype pa = kinderen->indexOf(ka->at(ia - 1));
        const qsizetype pb = kinderen->indexOf(kb->at(ib - 1));
        if (pa >= 0 && pb >= 0)
            return pa < pb;
    }
    return std::nullopt;
}

void BijgehoudenZoek::voegIn(Accessibility& ax, const AXElement& wortel, const QList<AXElement>& blok)
{
    // What was added lies together: placed by its first element. What went
    // on the way is taken away where it is met, one at a time: after a page
    // drew its app anew thousands went, which a whole search clears at less
    // cost than asking each.
    qsizetype laag = 0, hoog = m_vondsten.size();
    int weg = 0;
    for (int vragen = 0; laag < hoog && vragen < maxVragen && weg < maxWeg; ++vragen) {
        const qsizetype midden = (laag + hoog) / 2;
        const auto ervoor = voor(ax, wortel, blok.constFirst(), m_vondsten.at(midden).el);
        if (!ervoor) {
            // What went itself is not put in; what cannot be placed is put
            // where the search got to.
            if (!isEr(ax, blok.constFirst()))
                return;
            if (isEr(ax, m_vondsten.at(midden).el))
                break;
            m_vondsten.removeAt(midden);
            --hoog;
            ++weg;
            continue;
        }
        if (*ervoor)
            hoog = midden;
        else
            laag = midden + 1;
    }
    for (qsizetype i = 0; i < blok.size(); ++i)
        m_vondsten.insert(laag + i, {blok.at(i), {}});
}

QList<BijgehoudenZoek::Vondst> BijgehoudenZoek::neemWeg(Accessibility& ax, qsizetype i)
{
    QList<Vondst> weg;
    if (i < 0 || i >= m_vondsten.size())
        return weg;
    weg << m_vondsten.takeAt(i);
    // In document order what an element holds follows it.
    for (int n = 0; n < maxMee && i < m_vondsten.size() && !isEr(ax, m_vondsten.at(i).el); ++n)
        weg << m_vondsten.takeAt(i);
    return weg;
}

bool BijgehoudenZoek::isEr(Accessibility& ax, const AXElement& e)
{
    // An app that does not answer has not taken anything away.
    return AXLezer::element(ax, e, QStringLiteral("AXParent")).has_value() || ax.reageertNiet(e);
}

void BijgehoudenZoek::deelOp(Accessibility& ax, const AXElement& kind, const QList<AXElement>& nieuw)
{
    // A page's app drawn anew as one part: its children are its parts (the
    // navigation, a list of a thousand rows, the call view).
    const QList<AXElement> delen = AXLezer::kinderen(ax, kind, QStringLiteral("AXChildren"));
    if (delen.size() < 2 || delen.size() > maxDelen)
        return;
    const QSet<AXElement> isNieuw(nieuw.cbegin(), nieuw.cend());
    for (const AXElement& deel : delen) {
        auto in = ax.zoekRolDoorApp(deel, m_rol);
        if (!in)
            return;
        if (isNieuw.contains(deel))
            in->prepend(deel);
        for (const AXElement& e : std::as_const(*in))
            if (isNieuw.contains(e))
                m_deel.insert(e, in->size());
    }
}

bool BijgehoudenZoek::onvolledig(qint64 sinds) const
{
    if (std::any_of(m_uitgesteld.cbegin(), m_uitgesteld.cend(), [&](const auto& u) { return u.second > sinds; }))
        return true;
    if (m_ongelezen == 0)
        return false;
    return std::any_of(m_gekomen.cbegin(), m_gekomen.cend(), [&](qint64 gekomen) { return gekomen > sinds; });
}

std::optional<BijgehoudenZoek::Vondst> BijgehoudenZoek::eerste(Accessibility& ax,
                                                               const std::function<bool(const QString&)>& past,
                                                               bool* weg)
{
    for (qsizetype i = 0; i < m_vondsten.size();) {
        if (!m_vondsten.at(i).gelezen || !past(m_vondsten.at(i).tekst)) {
            ++i;
            continue;
        }
        if (isEr(ax, m_vondsten.at(i).el))
            return m_vondsten.at(i);
        // Gone with a child the app told of, or without a word.
        if (weg && !m_metWeg)
            *weg = true;
        neemWeg(ax, i);
    }
    return std::nullopt;
}
