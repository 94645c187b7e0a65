#include "card/KaartInhoud.h"

#include "base/Klok.h"
#include "card/KaartBediening.h"
#include "theme/Veer.h"

#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// The relative time of the last conversation is written anew this often.
constexpr auto tijdStap = 30s;

template <typename T>
bool zet(T& veld, T waarde)
{
    if (veld == waarde)
        return false;
    veld = std::move(waarde);
    return true;
}

} // namespace

KaartInhoud::KaartInhoud(QObject* ouder) : QObject(ouder) {}

KaartInhoud::KaartInhoud(KaartBediening& bediening, QObject* ouder)
    : QObject(ouder), m_bediening(&bediening), m_compleet(true)
{
    m_dienstenVolg = connect(&bediening, &KaartBediening::dienstenGewijzigd, this, &KaartInhoud::opnieuw);
    werkBij();
}

KaartInhoud::~KaartInhoud() = default;

void KaartInhoud::componentComplete()
{
    m_compleet = true;
    werkBij();
    volgAiTijd();
}

Klok& KaartInhoud::klok() const { return m_bediening ? m_bediening->klok() : Klok::systeem(); }

void KaartInhoud::setLijn(const Lijn& lijn)
{
    if (lijn == m_lijn)
        return;
    // Another call on the same card (the panel keeps one card for every
    // line) comes laid out, folded, without a spring, as a new card would.
    if (lijn.id != m_lijn.id) {
        m_lijn = lijn;
        Q_EMIT lijnGewijzigd();
        if (!m_compleet)
            return;
        zetVeer({});
        const bool alleTips = std::exchange(m_alleTips, false);
        const bool alleVelden = std::exchange(m_alleVelden, false);
        if (std::exchange(m_toonTranscript, false))
            Q_EMIT toonTranscriptGewijzigd();
        if (alleTips)
            Q_EMIT alleTipsGewijzigd();
        if (alleVelden) {
            Q_EMIT alleVeldenGewijzigd();
            Q_EMIT veldenGewijzigd();
        }
        werkBij();
        if (alleTips)
            Q_EMIT tipsGewijzigd();
        volgAiTijd();
        return;
    }
    // The spring of what changed; tips over the call's state over the
    // profile.
    Vering veer = m_veer;
    if (lijn.profiel != m_lijn.profiel)
        veer = veerProfiel;
    if (lijn.staat != m_lijn.staat)
        veer = veerStaat;
    if (lijn.tips != m_lijn.tips)
        veer = veerTips;
    m_lijn = lijn;
    Q_EMIT lijnGewijzigd();
    if (!m_compleet)
        return;
    zetVeer(veer);
    werkBij();
    volgAiTijd();
}

void KaartInhoud::setBediening(KaartBediening* bediening)
{
    if (bediening == m_bediening)
        return;
    m_bediening = bediening;
    disconnect(m_dienstenVolg);
    // A card made in QML may get its services after it is complete: what
    // it wrote by the system clock until then is written by theirs.
    if (bediening)
        m_dienstenVolg = connect(bediening, &KaartBediening::dienstenGewijzigd, this, &KaartInhoud::opnieuw);
    Q_EMIT bedieningGewijzigd();
    opnieuw();
}

void KaartInhoud::opnieuw()
{
    if (!m_compleet)
        return;
    werkBij();
    m_tijdTaak.annuleer();
    volgAiTijd();
}

void KaartInhoud::setAlleTips(bool alle)
{
    if (alle == m_alleTips)
        return;
    m_alleTips = alle;
    if (m_compleet)
        zetVeer(veerUitvouwen);
    Q_EMIT alleTipsGewijzigd();
    m_tips.zet(m_lijn.tips, m_alleTips);
    Q_EMIT tipsGewijzigd();
}

void KaartInhoud::setAlleVelden(bool alle)
{
    if (alle == m_alleVelden)
        return;
    m_alleVelden = alle;
    // The fields fold out without animation.
    if (m_compleet)
        zetVeer({});
    Q_EMIT alleVeldenGewijzigd();
    Q_EMIT veldenGewijzigd();
}

void KaartInhoud::setToonTranscript(bool toon)
{
    if (toon == m_toonTranscript)
        return;
    m_toonTranscript = toon;
    if (m_compleet)
        zetVeer(veerUitvouwen);
    Q_EMIT toonTranscriptGewijzigd();
}

void KaartInhoud::zetVeer(Vering veer)
{
    if (zet(m_veer, veer))
        Q_EMIT veerGewijzigd();
}

int KaartInhoud::veerDuur() const { return m_veer.respons > 0 ? ::Veer::duur(m_veer.respons, m_veer.demping) : 0; }

QVariantList KaartInhoud::veerCurve() const
{
    if (m_veer.respons <= 0)
        return {0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
    return ::Veer::curve(m_veer.respons, m_veer.demping);
}

void KaartInhoud::werkBij()
{
    const CallerProfile& p = m_lijn.profiel;

    const qsizetype tipsVoor = m_tips.tips().size();
    m_tips.zet(m_lijn.tips, m_alleTips);
    if (m_tips.tips().size() != tipsVoor)
        Q_EMIT tipsGewijzigd();

    const std::optional<Gesprek> laatste = p.laatste();
    const QStringList tags = p.details ? p.details->tags : QStringList();
    bool ai = zet(m_laatste, laatste);
    ai |= zet(m_samenvattingWachten, p.samenvattingWachten);
    ai |= zet(m_aiKop, laatste ? KaartRegels::aiKop(*laatste, klok().nu()) : QString());
    ai |= zet(m_badges, laatste ? KaartRegels::badges(*laatste, tags) : QList<KaartBadge>());
    ai |= zet(m_citaten, KaartRegels::bellerCitaten(p));
    if (ai)
        Q_EMIT aiGewijzigd();
    werkAiTijdBij();

    bool velden = zet(m_velden, KaartRegels::velden(p));
    velden |= zet(m_veldenRechts, KaartRegels::veldenRechts(p));
    if (velden)
        Q_EMIT veldenGewijzigd();

    const QList<Gesprek> eerder = p.eerder();
    bool eerderAnders = zet(m_eerder, eerder.mid(0, KaartRegels::eerderAantal));
    eerderAnders |= zet(m_eerderRechts, KaartRegels::eerderRechts(p));
    if (eerderAnders)
        Q_EMIT eerderGewijzigd();

    if (zet(m_beurten, p.details ? p.details->transcript : QList<Beurt>()))
        Q_EMIT beurtenGewijzigd();

    bool melding = zet(m_melding, KaartRegels::melding(m_lijn));
    melding |= zet(m_meldingTekst, KaartRegels::meldingTekst(m_lijn));
    if (melding)
        Q_EMIT meldingGewijzigd();

    const std::optional<QUrl> crm = KaartRegels::crmAdres(p);
    bool voet = zet(m_openGesprek, laatste && laatste->velmorURL().has_value());
    voet |= zet(m_crmHulp, crm ? KaartRegels::crmHulp(*crm) : QString());
    voet |= zet(m_kopieerbaar, KaartRegels::kopieerTekst(m_lijn).has_value());
    if (voet)
        Q_EMIT voetGewijzigd();
}

void KaartInhoud::werkAiTijdBij()
{
    const std::optional<Gesprek> laatste = m_lijn.profiel.laatste();
    const QString tijd =
        laatste ? KaartRegels::relatieveTijd(laatste->begin, klok().nu(), QTimeZone::systemTimeZone()) : QString();
    if (zet(m_aiTijd, tijd))
        Q_EMIT aiTijdGewijzigd();
}

void KaartInhoud::volgAiTijd()
{
    if (!m_lijn.profiel.laatste()) {
        m_tijdTaak.annuleer();
        return;
    }
    if (m_tijdTaak.loopt())
        return;
    QPointer<KaartInhoud> zelf(this);
    Klok* klok = &this->klok();
    m_tijdTaak.start([zelf, klok](Token token) -> QCoro::Task<> {
        for (;;) {
            auto wacht = klok->slaap(tijdStap, token);
            const bool uitgeslapen = co_await wacht;
            if (!uitgeslapen || !zelf)
                co_return;
            zelf->werkAiTijdBij();
        }
    });
}

QString KaartInhoud::tipsLink() const
{
    return KaartRegels::meerLink(m_lijn.tips.size(), KaartRegels::tipsKort, m_alleTips, QStringLiteral("tips"));
}

QList<Veld> KaartInhoud::velden() const { return m_alleVelden ? m_velden : m_velden.mid(0, KaartRegels::veldenKort); }

QString KaartInhoud::veldenLink() const
{
    return KaartRegels::meerLink(m_velden.size(), KaartRegels::veldenKort, m_alleVelden, QStringLiteral("velden"));
}

QString KaartInhoud::meldingNaam() const
{
    switch (m_melding) {
    case KaartRegels::Melding::nietsGevonden:
        return QStringLiteral("nietsGevonden");
    case KaartRegels::Melding::koppel:
        return QStringLiteral("koppel");
    case KaartRegels::Melding::fout:
        return QStringLiteral("fout");
    case KaartRegels::Melding::geen:
        break;
    }
    return {};
}

QVariantList KaartInhoud::qmlBadges() const { return alsVariantLijst(m_badges); }
QVariantList KaartInhoud::qmlVelden() const { return alsVariantLijst(velden()); }
QVariantList KaartInhoud::qmlEerder() const { return alsVariantLijst(m_eerder); }
QVariantList KaartInhoud::qmlBeurten() const { return alsVariantLijst(m_beurten); }
