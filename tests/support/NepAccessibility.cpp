#include "NepAccessibility.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

struct NepAccessibility::Knoop : AXElement::Knoop {
    QJsonObject attributen;
    QHash<QString, QList<std::shared_ptr<const Knoop>>> lijsten;

    static std::shared_ptr<const Knoop> van(const QJsonObject& object)
    {
        auto k = std::make_shared<Knoop>();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it->isArray()) {
                for (const QJsonValue& kind : it->toArray())
                    k->lijsten[it.key()].append(van(kind.toObject()));
            } else {
                k->attributen.insert(it.key(), *it);
            }
        }
        return k;
    }
};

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
    m_apps.clear();
    for (const QJsonValue& app : boom.value(QStringLiteral("apps")).toArray())
        m_apps.append(Knoop::van(app.toObject()));
}

void NepAccessibility::opDraad(std::function<void()> werk)
{
    if (uitgesteld)
        m_wachtend.append(std::move(werk));
    else
        werk();
}

int NepAccessibility::voerUit()
{
    const auto werk = std::exchange(m_wachtend, {});
    for (const auto& w : werk)
        w();
    return int(werk.size());
}

QList<AXElement> NepAccessibility::apps(const QString& bundleID)
{
    ++lezingen;
    QList<AXElement> uit;
    for (const auto& app : std::as_const(m_apps))
        if (app->attributen.value(QStringLiteral("bundleID")).toString() == bundleID)
            uit.append(AXElement(app));
    return uit;
}

Accessibility::Waarde NepAccessibility::waarde(const AXElement& element, const QString& attribuut)
{
    const Knoop* k = element.als<Knoop>();
    if (!k || vastgelopen)
        return {};
    if (const auto lijst = k->lijsten.constFind(attribuut); lijst != k->lijsten.cend()) {
        QList<AXElement> uit;
        for (const auto& kind : *lijst)
            uit.append(AXElement(kind));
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
    const Knoop* k = element.als<Knoop>();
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
    QList<AXElement> uit;
    int bezocht = 0;
    std::function<void(const AXElement&, bool)> stap = [&](const AXElement& e, bool isWortel) {
        if (bezocht >= maxBezocht || (maxAantal > 0 && uit.size() >= maxAantal))
            return;
        ++bezocht;
        const Knoop* k = e.als<Knoop>();
        if (!isWortel && k->attributen.value(QStringLiteral("AXRole")).toString() == rol)
            uit.append(e);
        for (const auto& kind : k->lijsten.value(QStringLiteral("AXChildren")))
            stap(AXElement(kind), false);
    };
    if (wortel.als<Knoop>())
        stap(wortel, true);
    return uit;
}
