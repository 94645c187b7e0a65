#include "NepAccessibility.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <limits>
#include <stdexcept>

// A node of the loaded tree.
struct NepAccessibility::Gegeven {
    QJsonObject attributen;
    QHash<QString, QList<std::shared_ptr<const Gegeven>>> lijsten;

    static std::shared_ptr<const Gegeven> van(const QJsonObject& object)
    {
        auto g = std::make_shared<Gegeven>();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it->isArray()) {
                for (const QJsonValue& kind : it->toArray())
                    g->lijsten[it.key()].append(van(kind.toObject()));
            } else {
                g->attributen.insert(it.key(), *it);
            }
        }
        return g;
    }
};

// An element: the app's place, then the list and position at each level.
struct NepAccessibility::Knoop : AXElement::Knoop {
    const NepAccessibility* ax = nullptr;
    int app = 0;
    QList<std::pair<QString, int>> pad;

    bool isZelfde(const AXElement::Knoop& ander) const override
    {
        const auto* k = dynamic_cast<const Knoop*>(&ander);
        return k && k->ax == ax && k->app == app && k->pad == pad;
    }
    size_t sleutel() const override { return qHashMulti(0, ax, app, pad); }
    AXElement kind(const QString& lijst, int plek) const
    {
        auto k = std::make_shared<Knoop>(*this);
        k->pad.append({lijst, plek});
        return AXElement(k);
    }
};

const NepAccessibility::Gegeven* NepAccessibility::zoek(const AXElement& element) const
{
    const Knoop* k = element.als<Knoop>();
    if (!k || k->ax != this || k->app >= m_apps.size())
        return nullptr;
    const Gegeven* g = m_apps.at(k->app).get();
    for (const auto& [lijst, plek] : k->pad) {
        const auto l = g->lijsten.constFind(lijst);
        if (l == g->lijsten.cend() || plek >= l->size())
            return nullptr;
        g = l->at(plek).get();
    }
    return g;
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
    const auto voor = std::exchange(m_apps, {});
    for (const QJsonValue& app : boom.value(QStringLiteral("apps")).toArray())
        m_apps.append(Gegeven::van(app.toObject()));
    if (meldt && !zwijgt)
        vergelijk(voor);
}

void NepAccessibility::vergelijk(const QList<std::shared_ptr<const Gegeven>>& voor)
{
    const QString bundel = QStringLiteral("bundleID");
    bool apps = voor.size() != m_apps.size();
    for (int i = 0; i < std::min(voor.size(), m_apps.size()); ++i) {
        if (voor.at(i)->attributen.value(bundel) != m_apps.at(i)->attributen.value(bundel)) {
            apps = true;
            continue;
        }
        // Every element at the same place: a changed name or description is
        // a rename; any other difference only a change.
        bool anders = false;
        QList<QList<std::pair<QString, int>>> hernoemd;
        QList<Gewijzigd> gewijzigd;
        QList<std::pair<QString, int>> pad;
        std::function<void(const Gegeven&, const Gegeven&)> knoop = [&](const Gegeven& a, const Gegeven& b) {
            QJsonObject zonderNamen[2] = {a.attributen, b.attributen};
            for (const char* naam : {"AXTitle", "AXDescription"}) {
                if (a.attributen.value(QLatin1String(naam)) != b.attributen.value(QLatin1String(naam)))
                    if (hernoemd.isEmpty() || hernoemd.constLast() != pad)
                        hernoemd.append(pad);
                for (QJsonObject& o : zonderNamen)
                    o.remove(QLatin1String(naam));
            }
            if (zonderNamen[0] != zonderNamen[1])
                gewijzigd.append({0, i, pad, std::nullopt, false});
            anders = anders || a.attributen != b.attributen;
            QStringList lijsten = a.lijsten.keys() + b.lijsten.keys();
            lijsten.removeDuplicates();
            for (const QString& lijst : std::as_const(lijsten)) {
                const auto voorLijst = a.lijsten.value(lijst);
                const auto naLijst = b.lijsten.value(lijst);
                for (int k = 0; k < std::max(voorLijst.size(), naLijst.size()); ++k) {
                    pad.append({lijst, k});
                    if (k < voorLijst.size() && k < naLijst.size())
                        knoop(*voorLijst.at(k), *naLijst.at(k));
                    else
                        gewijzigd.append({0, i, pad.first(pad.size() - 1), pad, k < naLijst.size()});
                    pad.removeLast();
                }
            }
        };
        knoop(*voor.at(i), *m_apps.at(i));
        if (anders || !hernoemd.isEmpty() || !gewijzigd.isEmpty()) {
            stap(i);
            for (const auto& p : std::as_const(hernoemd))
                m_hernoemd.append({m_stand, i, p});
            for (Gewijzigd& g : gewijzigd) {
                g.stand = m_stand;
                m_gewijzigd.append(g);
            }
        }
    }
    if (apps)
        stap(std::nullopt);
}

void NepAccessibility::stap(std::optional<int> app)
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
        if (const Knoop* k = app.als<Knoop>(); k && k->ax == this && m_inhoudStand.value(k->app) > stand)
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
    return m_inhoudStand.value(k->app);
}

std::optional<QList<AXElement>> NepAccessibility::hernoemdSinds(const AXElement& inApp, quint64 stand)
{
    const Knoop* k = inApp.als<Knoop>();
    if (!meldt || !k || k->ax != this)
        return std::nullopt;
    QList<AXElement> uit;
    for (const Hernoemd& h : std::as_const(m_hernoemd)) {
        if (h.stand <= stand || h.app != k->app)
            continue;
        auto e = std::make_shared<Knoop>();
        e->ax = this;
        e->app = h.app;
        e->pad = h.pad;
        uit.append(AXElement(e));
    }
    return uit;
}

std::optional<QList<Accessibility::Wijziging>> NepAccessibility::gewijzigdSinds(const AXElement& inApp, quint64 stand,
                                                                                quint64 tot)
{
    const Knoop* k = inApp.als<Knoop>();
    if (!meldt || !k || k->ax != this)
        return std::nullopt;
    auto element = [&](const QList<std::pair<QString, int>>& pad) {
        auto e = std::make_shared<Knoop>();
        e->ax = this;
        e->app = k->app;
        e->pad = pad;
        return AXElement(e);
    };
    QList<Wijziging> uit;
    for (const Gewijzigd& g : std::as_const(m_gewijzigd)) {
        if (g.stand <= stand || g.stand > tot || g.app != k->app)
            continue;
        if (!g.kind)
            return std::nullopt;
        uit.append({element(g.ouder), element(*g.kind), g.toegevoegd});
    }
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
    for (int i = 0; i < m_apps.size(); ++i) {
        if (m_apps.at(i)->attributen.value(QStringLiteral("bundleID")).toString() != bundleID)
            continue;
        auto k = std::make_shared<Knoop>();
        k->ax = this;
        k->app = i;
        uit.append(AXElement(k));
    }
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
    if (bijLezen)
        bijLezen();
    voerVoorrangUit();
    const Gegeven* k = zoek(element);
    if (!k || vastgelopen)
        return {};
    if (attribuut == QLatin1String("AXParent")) {
        const Knoop* h = element.als<Knoop>();
        if (h->pad.isEmpty() || k->attributen.contains(attribuut))
            return {};
        auto ouder = std::make_shared<Knoop>(*h);
        ouder->pad.removeLast();
        return AXElement(ouder);
    }
    if (const auto lijst = k->lijsten.constFind(attribuut); lijst != k->lijsten.cend()) {
        QList<AXElement> uit;
        for (int i = 0; i < lijst->size(); ++i)
            uit.append(element.als<Knoop>()->kind(attribuut, i));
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
        for (int i = 0; i < g->lijsten.value(QStringLiteral("AXChildren")).size(); ++i)
            stap(e.als<Knoop>()->kind(QStringLiteral("AXChildren"), i), false);
    };
    if (zoek(wortel))
        stap(wortel, true);
    return uit;
}
