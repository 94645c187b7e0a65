#include "NepAccessibility.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <limits>
#include <stdexcept>

// A node of the loaded tree.
struct NepAccessibility::Gegeven {
    quint64 id = 0;
    bool nieuw = false;
    bool stil = false;
    size_t vorm = 0; // alike for nodes alike in whole
    QJsonObject attributen;
    QHash<QString, QList<std::shared_ptr<Gegeven>>> lijsten;

    static std::shared_ptr<Gegeven> van(const QJsonObject& object)
    {
        auto g = std::make_shared<Gegeven>();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == QLatin1String("nieuw")) {
                g->nieuw = it->toBool();
            } else if (it.key() == QLatin1String("stil")) {
                g->stil = it->toBool();
            } else if (it->isArray()) {
                auto& lijst = g->lijsten[it.key()];
                for (const QJsonValue& kind : it->toArray())
                    lijst.append(van(kind.toObject()));
            } else {
                g->attributen.insert(it.key(), *it);
            }
        }
        g->vorm = qHash(QJsonDocument(g->attributen).toJson(QJsonDocument::Compact));
        QStringList namen = g->lijsten.keys();
        namen.sort();
        for (const QString& naam : std::as_const(namen)) {
            g->vorm = qHashMulti(g->vorm, naam);
            for (const auto& kind : g->lijsten.value(naam))
                g->vorm = qHashMulti(g->vorm, kind->vorm, kind->stil);
        }
        return g;
    }
    QString rol() const { return attributen.value(QStringLiteral("AXRole")).toString(); }
};

// An element: its object's id.
struct NepAccessibility::Knoop : AXElement::Knoop {
    const NepAccessibility* ax = nullptr;
    quint64 id = 0;

    bool isZelfde(const AXElement::Knoop& ander) const override
    {
        const auto* k = dynamic_cast<const Knoop*>(&ander);
        return k && k->ax == ax && k->id == id;
    }
    size_t sleutel() const override { return qHashMulti(0, ax, id); }
};

AXElement NepAccessibility::element(quint64 id) const
{
    auto k = std::make_shared<Knoop>();
    k->ax = this;
    k->id = id;
    return AXElement(k);
}

const NepAccessibility::Gegeven* NepAccessibility::zoek(const AXElement& element) const
{
    const Knoop* k = element.als<Knoop>();
    if (!k || k->ax != this)
        return nullptr;
    return m_plaatsen.value(k->id).gegeven;
}

void NepAccessibility::laad(const QString& naam)
{
    QFile f(QStringLiteral(VELMOR_FIXTURES "/ax/") + naam + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no accessibility fixture " + naam.toStdString());
    QJsonParseError fout;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &fout);
    if (fout.error != QJsonParseError::NoError)
        throw std::runtime_error("accessibility fixture " + naam.toStdString() + ": "
                                 + fout.errorString().toStdString());
    laadJson(doc.object());
}

void NepAccessibility::laadJson(const QJsonObject& boom)
{
    QList<std::shared_ptr<Gegeven>> na;
    for (const QJsonValue& app : boom.value(QStringLiteral("apps")).toArray())
        na.append(Gegeven::van(app.toObject()));
    koppel(std::exchange(m_apps, na), na);
}

namespace {

// The pairs of positions of `a` and `b` alike in whole, the longest run in order.
template <typename T>
QList<std::pair<int, int>> gelijkeRij(const QList<T>& a, const QList<T>& b,
                                      const std::function<bool(const T&, const T&)>& gelijk)
{
    QList<std::pair<int, int>> uit;
    int begin = 0;
    while (begin < a.size() && begin < b.size() && gelijk(a.at(begin), b.at(begin))) {
        uit.append({begin, begin});
        ++begin;
    }
    int eindA = int(a.size()), eindB = int(b.size());
    QList<std::pair<int, int>> staart;
    while (eindA > begin && eindB > begin && gelijk(a.at(eindA - 1), b.at(eindB - 1)))
        staart.prepend({--eindA, --eindB});
    const int n = eindA - begin, m = eindB - begin;
    if (n > 0 && m > 0) {
        QList<int> l((n + 1) * (m + 1), 0);
        auto at = [&](int i, int j) -> int& { return l[i * (m + 1) + j]; };
        for (int i = n - 1; i >= 0; --i)
            for (int j = m - 1; j >= 0; --j)
                at(i, j) = gelijk(a.at(begin + i), b.at(begin + j)) ? at(i + 1, j + 1) + 1
                                                                    : std::max(at(i + 1, j), at(i, j + 1));
        for (int i = 0, j = 0; i < n && j < m;) {
            if (gelijk(a.at(begin + i), b.at(begin + j))) {
                uit.append({begin + i, begin + j});
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    return uit + staart;
}

} // namespace

void NepAccessibility::koppel(const QList<std::shared_ptr<Gegeven>>& voor, const QList<std::shared_ptr<Gegeven>>& na)
{
    const bool vertel = meldt && !zwijgt;
    m_plaatsen.clear();
    QList<Hernoemd> hernoemd;
    QList<Gewijzigd> gewijzigd;
    // A node that came: new objects all through.
    std::function<void(Gegeven&, quint64, quint64)> nieuw = [&](Gegeven& g, quint64 ouder, quint64 app) {
        g.id = m_volgendeId++;
        m_plaatsen.insert(g.id, {&g, ouder, app ? app : g.id});
        for (auto& lijst : g.lijsten)
            for (const auto& kind : lijst)
                nieuw(*kind, g.id, app ? app : g.id);
    };
    // A node the page kept: its id, and what changed in and under it.
    std::function<void(const Gegeven&, Gegeven&, quint64, quint64)> houd = [&](const Gegeven& a, Gegeven& b,
                                                                               quint64 ouder, quint64 app) {
        b.id = a.id;
        if (!app)
            app = b.id;
        m_plaatsen.insert(b.id, {&b, ouder, app});
        bool anders = false;
        for (const char* naam : {"AXTitle", "AXDescription"})
            anders = anders || a.attributen.value(QLatin1String(naam)) != b.attributen.value(QLatin1String(naam));
        // Shown text is named by its text.
        if (b.rol() == QLatin1String("AXStaticText"))
            anders = anders
                || a.attributen.value(QStringLiteral("AXValue")) != b.attributen.value(QStringLiteral("AXValue"));
        if (anders)
            hernoemd.append({0, app, b.id});
        QStringList lijsten = a.lijsten.keys() + b.lijsten.keys();
        lijsten.removeDuplicates();
        for (const QString& lijst : std::as_const(lijsten)) {
            const auto oud = a.lijsten.value(lijst);
            const auto& nu = b.lijsten[lijst];
            const auto gelijk = gelijkeRij<std::shared_ptr<Gegeven>>(
                oud, nu, [](const std::shared_ptr<Gegeven>& x, const std::shared_ptr<Gegeven>& y) {
                    return !y->nieuw && x->vorm == y->vorm && x->stil == y->stil;
                });
            QList<int> paar(nu.size(), -1);
            QList<bool> gehouden(oud.size(), false);
            for (const auto& [i, j] : gelijk) {
                paar[j] = i;
                gehouden[i] = true;
            }
            // Between two kept alike, one of the same role at its turn was
            // changed in place.
            int vanaf = 0;
            for (int j = 0; j < nu.size(); ++j) {
                if (paar.at(j) >= 0) {
                    vanaf = paar.at(j) + 1;
                    continue;
                }
                if (nu.at(j)->nieuw)
                    continue;
                for (int i = vanaf; i < oud.size() && !gehouden.at(i); ++i)
                    if (oud.at(i)->rol() == nu.at(j)->rol() && oud.at(i)->stil == nu.at(j)->stil) {
                        paar[j] = i;
                        gehouden[i] = true;
                        vanaf = i + 1;
                        break;
                    }
            }
            for (int i = 0; i < oud.size(); ++i)
                if (!gehouden.at(i) && !oud.at(i)->stil)
                    gewijzigd.append({0, app, b.id, oud.at(i)->id, false});
            for (int j = 0; j < nu.size(); ++j) {
                if (paar.at(j) >= 0) {
                    houd(*oud.at(paar.at(j)), *nu.at(j), b.id, app);
                } else {
                    nieuw(*nu.at(j), b.id, app);
                    if (!nu.at(j)->stil)
                        gewijzigd.append({0, app, b.id, nu.at(j)->id, true});
                }
            }
        }
    };
    // Apps are the same while their bundle id is at its turn.
    bool apps = voor.size() != na.size();
    for (int i = 0; i < na.size(); ++i) {
        const QString bundel = na.at(i)->attributen.value(QStringLiteral("bundleID")).toString();
        if (i < voor.size() && voor.at(i)->attributen.value(QStringLiteral("bundleID")).toString() == bundel
            && !na.at(i)->nieuw) {
            houd(*voor.at(i), *na.at(i), 0, 0);
        } else {
            nieuw(*na.at(i), 0, 0);
            apps = true;
        }
    }
    if (!vertel)
        return;
    QSet<quint64> veranderd;
    for (const Hernoemd& h : std::as_const(hernoemd))
        veranderd.insert(h.app);
    for (const Gewijzigd& g : std::as_const(gewijzigd))
        veranderd.insert(g.app);
    for (const quint64 app : std::as_const(veranderd)) {
        stap(app);
        for (Hernoemd h : std::as_const(hernoemd))
            if (h.app == app) {
                h.stand = m_stand;
                m_hernoemd.append(h);
            }
        for (Gewijzigd g : std::as_const(gewijzigd))
            if (g.app == app) {
                g.stand = m_stand;
                m_gewijzigd.append(g);
            }
    }
    if (apps)
        stap(std::nullopt);
}

void NepAccessibility::stap(std::optional<quint64> app)
{
    ++m_stand;
    if (app)
        m_inhoudStand.insert(*app, m_stand);
    else
        m_appStand = m_stand;
    for (qsizetype i = 0; i < m_wachten.size();) {
        if (!isGewekt(m_wachten.at(i).wekker)) {
            ++i;
            continue;
        }
        const Wacht w = m_wachten.takeAt(i);
        Accessibility::wek(w.ontvanger, w.wek);
    }
}

bool NepAccessibility::isGewekt(const Wekker& wekker) const
{
    if (wekker.apps && m_appStand > *wekker.apps)
        return true;
    for (const auto& [app, stand] : wekker.inhoud)
        if (const Knoop* k = app.als<Knoop>(); k && k->ax == this && m_inhoudStand.value(k->id) > stand)
            return true;
    return false;
}

std::optional<quint64> NepAccessibility::appStand()
{
    if (!meldt)
        return std::nullopt;
    return m_appStand;
}

std::optional<quint64> NepAccessibility::inhoudStand(const AXElement& inApp)
{
    const Knoop* k = inApp.als<Knoop>();
    if (!meldt || !k || k->ax != this)
        return std::nullopt;
    return m_inhoudStand.value(m_plaatsen.value(k->id).app);
}

std::optional<QList<AXElement>> NepAccessibility::hernoemdSinds(const AXElement& inApp, quint64 stand)
{
    const Knoop* k = inApp.als<Knoop>();
    if (!meldt || !k || k->ax != this)
        return std::nullopt;
    const quint64 app = m_plaatsen.value(k->id).app;
    QList<AXElement> uit;
    for (const Hernoemd& h : std::as_const(m_hernoemd))
        if (h.stand > stand && h.app == app)
            uit.append(element(h.id));
    return uit;
}

std::optional<QList<Accessibility::Wijziging>> NepAccessibility::gewijzigdSinds(const AXElement& inApp, quint64 stand,
                                                                                quint64 tot)
{
    const Knoop* k = inApp.als<Knoop>();
    if (!meldt || !k || k->ax != this || stand < m_vergetenTot)
        return std::nullopt;
    const quint64 app = m_plaatsen.value(k->id).app;
    QList<Wijziging> uit;
    for (const Gewijzigd& g : std::as_const(m_gewijzigd))
        if (g.stand > stand && g.stand <= tot && g.app == app)
            uit.append({element(g.ouder), element(g.kind), g.toegevoegd});
    return uit;
}

quint64 NepAccessibility::wekBij(QObject* ontvanger, const Wekker& wekker, std::function<void()> wek)
{
    if (!meldt || (!wekker.apps && wekker.inhoud.isEmpty()))
        return 0;
    const quint64 id = m_volgendeWacht++;
    m_wachten.append({id, ontvanger, wekker, std::move(wek)});
    // Woken already: through the event loop, as ever.
    if (isGewekt(wekker)) {
        const Wacht w = m_wachten.takeLast();
        Accessibility::wek(w.ontvanger, w.wek);
    }
    return id;
}

void NepAccessibility::wekNiet(quint64 id)
{
    m_wachten.removeIf([id](const Wacht& w) { return w.id == id; });
}

void NepAccessibility::opDraad(std::function<void()> werk)
{
    if (uitgesteld)
        m_wachtend.append(std::move(werk));
    else
        werk();
}

void NepAccessibility::voorrang(std::function<void()> werk)
{
    if (!uitgesteld) {
        werk();
        return;
    }
    m_voorrang.append(std::move(werk));
}

void NepAccessibility::voerVoorrangUit()
{
    while (!m_voorrang.isEmpty())
        m_voorrang.takeFirst()();
}

int NepAccessibility::voerUit()
{
    const int voorrangAantal = int(m_voorrang.size());
    voerVoorrangUit();
    const auto werk = std::exchange(m_wachtend, {});
    for (const auto& w : werk)
        w();
    return voorrangAantal + int(werk.size());
}

QList<AXElement> NepAccessibility::apps(const QString& bundleID)
{
    ++lezingen;
    QList<AXElement> uit;
    for (const auto& app : std::as_const(m_apps))
        if (app->attributen.value(QStringLiteral("bundleID")).toString() == bundleID)
            uit.append(element(app->id));
    return uit;
}

QList<Accessibility::App> NepAccessibility::alleApps()
{
    // Through apps() and waarde(), which know how an app's element is made.
    QStringList ids;
    for (const auto& app : std::as_const(m_apps)) {
        const QString id = app->attributen.value(QStringLiteral("bundleID")).toString();
        if (!ids.contains(id))
            ids << id;
    }
    QList<App> uit;
    for (const QString& id : std::as_const(ids)) {
        for (const AXElement& element : apps(id)) {
            const Waarde pid = waarde(element, QStringLiteral("pid"));
            const Waarde naam = waarde(element, QStringLiteral("AXTitle"));
            uit.append({element, std::holds_alternative<qint64>(pid) ? std::get<qint64>(pid) : 0, id,
                        std::holds_alternative<QString>(naam) ? std::get<QString>(naam) : QString()});
        }
    }
    return uit;
}

Accessibility::Waarde NepAccessibility::waarde(const AXElement& element, const QString& attribuut)
{
    ++gelezen;
    ++gelezenPer[attribuut];
    if (bijLezen)
        bijLezen();
    voerVoorrangUit();
    const Gegeven* k = zoek(element);
    if (!k || vastgelopen)
        return {};
    if (attribuut == QLatin1String("AXParent")) {
        const quint64 ouder = m_plaatsen.value(element.als<Knoop>()->id).ouder;
        if (!ouder)
            return {};
        return this->element(ouder);
    }
    if (attribuut == QLatin1String("AXIndexInParent")) {
        const quint64 id = element.als<Knoop>()->id;
        const Gegeven* ouder = m_plaatsen.value(m_plaatsen.value(id).ouder).gegeven;
        if (!ouder)
            return {};
        const auto broers = ouder->lijsten.value(QStringLiteral("AXChildren"));
        for (qsizetype i = 0; i < broers.size(); ++i)
            if (broers.at(i)->id == id)
                return qint64(i);
        return {};
    }
    if (attribuut == QLatin1String("AXNumberOfChildren"))
        return qint64(k->lijsten.value(QStringLiteral("AXChildren")).size());
    if (const auto lijst = k->lijsten.constFind(attribuut); lijst != k->lijsten.cend()) {
        QList<AXElement> uit;
        for (const auto& kind : *lijst)
            uit.append(this->element(kind->id));
        kinderenGegeven += int(uit.size());
        return uit;
    }
    const QJsonValue v = k->attributen.value(attribuut);
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return qint64(v.toBool() ? 1 : 0);
    if (v.isDouble())
        return qint64(v.toDouble());
    return {};
}

std::optional<AXElement> NepAccessibility::kind(const AXElement& element, qsizetype index)
{
    // One read, as on the bus: not the list of them all.
    ++gelezen;
    ++gelezenPer[QStringLiteral("AXChildAtIndex")];
    if (bijLezen)
        bijLezen();
    voerVoorrangUit();
    const Gegeven* k = zoek(element);
    if (!k || vastgelopen)
        return std::nullopt;
    const auto kinderen = k->lijsten.value(QStringLiteral("AXChildren"));
    if (index < 0 || index >= kinderen.size())
        return std::nullopt;
    return this->element(kinderen.at(index)->id);
}

bool NepAccessibility::druk(const AXElement& element)
{
    const Gegeven* k = zoek(element);
    if (!k || vastgelopen || k->attributen.value(QStringLiteral("AXRole")).toString() != QLatin1String("AXButton")
        || !drukLukt)
        return false;
    for (const char* naam : {"AXTitle", "AXIdentifier", "AXDescription"}) {
        if (const QString label = k->attributen.value(QLatin1String(naam)).toString(); !label.isEmpty()) {
            gedrukt.append(label);
            break;
        }
    }
    return true;
}

QList<AXElement> NepAccessibility::zoekRol(const AXElement& wortel, const QString& rol, int maxAantal, int maxBezocht)
{
    ++zoekopdrachten;
    return loop(wortel, rol, maxAantal, maxBezocht);
}

std::optional<QList<AXElement>> NepAccessibility::zoekRolDoorApp(const AXElement& wortel, const QString& rol,
                                                                 int maxAantal)
{
    ++zoekopdrachten;
    if (!zoektZelf || vastgelopen)
        return std::nullopt;
    return loop(wortel, rol, maxAantal, std::numeric_limits<int>::max());
}

QList<AXElement> NepAccessibility::loop(const AXElement& wortel, const QString& rol, int maxAantal, int maxBezocht)
{
    QList<AXElement> uit;
    int bezocht = 0;
    std::function<void(const AXElement&, bool)> stap = [&](const AXElement& e, bool isWortel) {
        if (bezocht >= maxBezocht || (maxAantal > 0 && uit.size() >= maxAantal))
            return;
        ++bezocht;
        ++doorzocht;
        const Gegeven* g = zoek(e);
        if (!isWortel && g->attributen.value(QStringLiteral("AXRole")).toString() == rol)
            uit.append(e);
        for (const auto& kind : g->lijsten.value(QStringLiteral("AXChildren")))
            stap(element(kind->id), false);
    };
    if (zoek(wortel))
        stap(wortel, true);
    return uit;
}
