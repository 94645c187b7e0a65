/*
 * Serves named secrets from an in-memory map that is loaded from, and saved whole to, one item of
 * a SecretStore. Reading, setting and preloading follow one path: await a Beurt for the turn,
 * create an Einde that passes it on, then run laad, which fills the cache or reports failure. A
 * set then changes the cache and calls bewaar. Both laad and bewaar touch shared state without
 * locking, so they may only run while the caller holds the turn.
 */
#include "service/Kluis.h"

#include "base/Geheimen.h"
#include "base/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStringDecoder>

const QString Kluis::dienst = QStringLiteral("nl.velmor.call");
const QString Kluis::account = QStringLiteral("kluis");
const QStringList Kluis::oudeNamen = {QStringLiteral("velmor-access"), QStringLiteral("velmor-refresh"),
                                      QStringLiteral("velmor-mcp"), QStringLiteral("lookup-tokens")};

namespace {

std::optional<QString> alsTekst(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of being held
    // back for a next call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString tekst = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return tekst;
}

} // namespace

std::optional<QMap<QString, QString>> Kluis::leesInhoud(const QByteArray& bytes)
{
    if (!alsTekst(bytes))
        return std::nullopt;
    QJsonParseError fout;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &fout);
    if (fout.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QMap<QString, QString> inhoud;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is no text rejects the whole content: {"a":"x","b":1} gives nothing, not
        // a map with only "a".
        if (!it.value().isString())
            return std::nullopt;
        inhoud.insert(it.key(), it.value().toString());
    }
    return inhoud;
}

namespace {

QByteArray schrijfInhoud(const QMap<QString, QString>& inhoud)
{
    QJsonObject object;
    for (auto it = inhoud.begin(); it != inhoud.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

template <typename... T>
bool is(const auto& v)
{
    return (std::holds_alternative<T>(v) || ...);
}

} // namespace

// Waits until it is this operation's turn; operations run in call order.
struct Kluis::Beurt {
    Kluis* kluis;
    bool await_ready()
    {
        // While busy, the handle joins the queue. m_bezet stays true during a handover, so a
        // newcomer cannot slip in between the end of one operation and the resumption of the next.
        if (kluis->m_bezet)
            return false;
        kluis->m_bezet = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> h) { kluis->m_wachtrij.push_back(h); }
    void await_resume() const {}
};

// Hands the turn to the next operation when the current one ends.
struct Kluis::Einde {
    // Create this only after the Beurt has been awaited, or an operation would give away a turn it
    // does not hold. The pointer is guarded because the Kluis may be destroyed while an operation
    // waits for the store.
    QPointer<Kluis> kluis;
    ~Einde()
    {
        if (kluis)
            kluis->volgende();
    }
};

Kluis::Kluis(SecretStore& opslag, QObject* ouder) : QObject(ouder), m_opslag(opslag) {}

Kluis::~Kluis() = default;

Kluis& Kluis::shared()
{
    static auto* kluis = new Kluis(SecretStore::systeem());
    return *kluis;
}

void Kluis::volgende()
{
    if (m_wachtrij.empty()) {
        m_bezet = false;
        return;
    }
    // Still busy: the turn passes straight on. Resumed from the event loop so
    // that a long queue never nests one operation inside another.
    auto h = m_wachtrij.front();
    m_wachtrij.pop_front();
    // With this as context, Qt drops the queued call when the Kluis is destroyed first, so no
    // operation resumes on a dead object.
    QMetaObject::invokeMethod(
        this, [h] { h.resume(); }, Qt::QueuedConnection);
}

void Kluis::voorverwarm()
{
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while the lambda itself is gone after this statement.
    [](QPointer<Kluis> zelf) -> QCoro::Task<> {
        Beurt beurt{zelf};
        co_await beurt;
        Einde einde{zelf};
        auto laden = zelf->laad();
        co_await laden;
    }(this);
}

QCoro::Task<Kluis::Lezing> Kluis::lees(QString naam)
{
    QPointer<Kluis> zelf(this);
    Beurt beurt{this};
    co_await beurt;
    Einde einde{zelf};
    auto laden = laad();
    const bool gelezen = co_await laden;
    if (!zelf)
        co_return Onleesbaar{};
    if (gelezen) {
        if (m_cache->contains(naam))
            co_return Gevonden{m_cache->value(naam)};
        co_return NietGevonden{};
    }
    // Two levels: a name absent from the map was not touched, while a name present with nothing
    // was removed. After a held-back removal the answer is therefore NietGevonden, not Onleesbaar.
    if (!m_uitgesteld.contains(naam))
        co_return Onleesbaar{};
    if (const auto uitgesteld = m_uitgesteld.value(naam))
        co_return Gevonden{*uitgesteld};
    co_return NietGevonden{};
}

QCoro::Task<std::optional<QString>> Kluis::getAsync(QString naam)
{
    auto lezen = lees(std::move(naam));
    const Lezing lezing = co_await lezen;
    if (const auto* gevonden = std::get_if<Gevonden>(&lezing))
        co_return gevonden->waarde;
    co_return std::nullopt;
}

QCoro::Task<bool> Kluis::setAsync(std::optional<QString> waarde, QString naam)
{
    QPointer<Kluis> zelf(this);
    Beurt beurt{this};
    co_await beurt;
    Einde einde{zelf};
    if (waarde && waarde->isEmpty())
        waarde.reset();
    if (waarde)
        Geheimen::onthoud(*waarde);
    auto laden = laad();
    const bool gelezen = co_await laden;
    if (!zelf)
        co_return false;
    if (!gelezen) {
        // A later change to the same name replaces the earlier one, so only the last is applied.
        m_uitgesteld.insert(naam, waarde);
        co_return false;
    }
    // The cache changes before the write and keeps the change if that fails; the next successful
    // save includes it, as bewaar writes the entire map.
    if (waarde)
        m_cache->insert(naam, *waarde);
    else
        m_cache->remove(naam);
    auto bewaren = bewaar();
    const bool bewaard = co_await bewaren;
    co_return bewaard;
}

QCoro::Task<bool> Kluis::laad()
{
    if (m_cache)
        co_return true;
    QPointer<Kluis> zelf(this);
    SecretStore& opslag = m_opslag;
    // Logs only the first of a run of failures; a successful load resets the flag.
    auto fout = [zelf](const SecretStore::Lezing& lezing) {
        if (zelf && !zelf->m_leesFoutGemeld) {
            zelf->m_leesFoutGemeld = true;
            print("[velmor] kluis niet te lezen:", ontsnapt(std::get<SecretStore::Mislukt>(lezing).reden));
        }
        return false;
    };

    auto lezen = opslag.lees(dienst, account);
    const SecretStore::Lezing lezing = co_await lezen;
    if (!zelf)
        co_return false;
    if (is<SecretStore::Mislukt>(lezing))
        co_return fout(lezing);

    std::optional<QMap<QString, QString>> inhoud;
    if (auto* gevonden = std::get_if<SecretStore::Gevonden>(&lezing))
        inhoud = leesInhoud(gevonden->waarde);
    bool migratie = false;
    if (!inhoud) {
        // No readable vault item: gather the older per-entry items. They are
        // removed only once the vault holding them has been written and read back.
        inhoud.emplace();
        for (const QString& naam : oudeNamen) {
            auto oudLezen = opslag.lees(dienst, naam);
            const SecretStore::Lezing oud = co_await oudLezen;
            if (!zelf)
                co_return false;
            // One failing item abandons the load with nothing cached; otherwise a partial set
            // would pass for the full vault.
            if (is<SecretStore::Mislukt>(oud))
                co_return fout(oud);
            if (auto* gevonden = std::get_if<SecretStore::Gevonden>(&oud))
                if (auto tekst = alsTekst(gevonden->waarde))
                    inhoud->insert(naam, *tekst);
        }
        migratie = !inhoud->isEmpty();
    }

    m_leesFoutGemeld = false;
    const bool uitgesteld = !m_uitgesteld.isEmpty();
    // Held-back changes are newer than what was read, so they win: {a:1, b:2} with a set to 3 and
    // b removed becomes {a:3}.
    for (auto it = m_uitgesteld.begin(); it != m_uitgesteld.end(); ++it) {
        if (it.value())
            inhoud->insert(it.key(), *it.value());
        else
            inhoud->remove(it.key());
    }
    m_uitgesteld.clear();
    m_cache = std::move(inhoud);
    for (const QString& waarde : std::as_const(*m_cache))
        Geheimen::onthoud(waarde);
    m_oudeOpruimen = m_oudeOpruimen || migratie;
    if (migratie || uitgesteld) {
        auto bewaren = bewaar();
        // The result is ignored: the cache is valid even if this save fails. The Kluis may be gone
        // by now, so callers check their own pointer before using members.
        co_await bewaren;
    }
    co_return true;
}

QCoro::Task<bool> Kluis::bewaar()
{
    QPointer<Kluis> zelf(this);
    // The deletions below go on even if the Kluis is destroyed meanwhile, so they use this local
    // reference; the store must outlive every running operation.
    SecretStore& opslag = m_opslag;
    const QByteArray tekst = schrijfInhoud(*m_cache);
    auto schrijven = opslag.schrijf(dienst, account, tekst);
    const SecretStore::Uitkomst uitkomst = co_await schrijven;
    if (!zelf || is<SecretStore::Mislukt>(uitkomst))
        co_return false;
    if (!m_oudeOpruimen)
        co_return true;

    auto terugLezen = opslag.lees(dienst, account);
    const SecretStore::Lezing terug = co_await terugLezen;
    if (!zelf)
        co_return true;
    auto* gevonden = std::get_if<SecretStore::Gevonden>(&terug);
    // Compares parsed maps, so a difference in layout does not count. On a mismatch the older
    // items stay and m_oudeOpruimen remains set, so the next save tries again.
    if (!gevonden || leesInhoud(gevonden->waarde) != leesInhoud(tekst))
        co_return true;
    bool opgeruimd = true;
    for (const QString& naam : oudeNamen) {
        auto verwijderen = opslag.verwijder(dienst, naam);
        const SecretStore::Uitkomst weg = co_await verwijderen;
        // A failed deletion does not stop the loop, but one failure keeps the flag set, and the
        // next save goes through all the names again.
        opgeruimd = opgeruimd && is<SecretStore::Gelukt>(weg);
    }
    if (zelf)
        zelf->m_oudeOpruimen = !opgeruimd;
    co_return true;
}
