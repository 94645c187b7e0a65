#pragma once

#include "calls/Lijn.h"
#include "service/Tekstgrens.h"
#include "theme/Toon.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One badge of the card: its text, its symbol and its tone.
struct KaartBadge {
    Q_GADGET
    QML_VALUE_TYPE(kaartBadge)
    Q_PROPERTY(QString tekst MEMBER tekst CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    // A Toon::Waarde, as the Badge view takes it.
    Q_PROPERTY(int toon READ qmlToon CONSTANT)

public:
    QString tekst;
    QString icon; // empty: none
    Toon::Waarde toon = Toon::neutraal;

    bool operator==(const KaartBadge&) const = default;

private:
    int qmlToon() const { return toon; }
};

// What the card's sections show, decided from the line alone: which badges,
// fields, rows and notice, and their words. Pure functions; the rows reach
// the ones they need from QML:  text: KaartRegels.veldLabel(veld.sleutel)
class KaartRegels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The tips and the fields show this many until the list is unfolded.
    static constexpr int tipsKort = 5;
    static constexpr int veldenKort = 4;
    static constexpr int eerderAantal = 3;

    // The most of an outside text the card lays out: of a line (a name, a
    // badge, a question) and of a paragraph (a summary, a turn, a field's
    // value, a tip). Laying out text costs the GUI thread more than linear
    // time, and a card shows no more than this anyway.
    static constexpr qsizetype regelMax = Tekstgrens::regel;
    static constexpr qsizetype alineaMax = Tekstgrens::alinea;

    enum class Melding { geen, nietsGevonden, koppel, fout };

    // The widths of labels side by side in `ruimte` (0 wanted: not shown):
    // each its own width when all fit; else the widest give way first, to
    // an equal share of what the narrower leave, in whole points and never
    // below `minimum`. The first `vast` keep their width while the others
    // can have `minimum` each.
    Q_INVOKABLE static QList<qreal> deelRuimte(const QList<qreal>& gewenst, qreal ruimte, qreal minimum, int vast = 0);

    // `tekst` cut to at most `max` characters, ending in "…" when cut; never
    // inside a character made of several code points.
    static QString ingekort(const QString& tekst, qsizetype max) { return Tekstgrens::ingekort(tekst, max); }
    Q_INVOKABLE static QString regel(const QString& tekst) { return ingekort(tekst, regelMax); }
    Q_INVOKABLE static QString alinea(const QString& tekst) { return ingekort(tekst, alineaMax); }

    // The caller's name as the header shows it: from the fields, else from
    // the softphone; blank counts as none.
    static std::optional<QString> bellerNaam(const CallerProfile& profiel);

    // The badges of a conversation in their fixed order: goal, sentiment,
    // transfer, length, then the tags.
    static QList<KaartBadge> badges(const Gesprek& gesprek, const QStringList& tags);
    static KaartBadge sentimentBadge(const QString& sentiment);
    // The last two things the caller said in the newest analysis, in order.
    static QStringList bellerCitaten(const CallerProfile& profiel);
    // "Net gesproken met …" for a conversation less than half an hour old,
    // else "Laatste gesprek met …".
    static QString aiKop(const Gesprek& gesprek, const QDateTime& nu);

    // How long ago `moment` was, in words: "nu", "5 minuten geleden",
    // "gisteren", "vorige week", counted in calendar units in `zone`. A
    // moment in the future counts as now.
    static QString relatieveTijd(const QDateTime& moment, const QDateTime& nu, const QTimeZone& zone);
    // "12 mrt.": the day and the Dutch month, whatever the system's language.
    static QString korteDatum(const QDateTime& moment, const QTimeZone& zone);
    // The same in the system's time zone.
    Q_INVOKABLE static QString korteDatum(const QDateTime& moment);

    // "Alle 6 tips" under a folded list longer than `kort`, "Minder tonen"
    // under an unfolded one; empty when everything fits.
    static QString meerLink(qsizetype aantal, int kort, bool alle, const QString& wat);

    // The fields worth a tile: neither the name, nor the organisation, nor
    // the CRM link itself.
    static QList<Veld> velden(const CallerProfile& profiel);
    // "klant_nummer" → "Klant nummer".
    Q_INVOKABLE static QString veldLabel(const QString& sleutel);
    static QString veldenRechts(const CallerProfile& profiel);
    // "4× in 30 dagen": every conversation, the newest included.
    static QString eerderRechts(const CallerProfile& profiel);

    static Melding melding(const Lijn& lijn);
    // The words of the notice; empty for the sign-in notice and none.
    static QString meldingTekst(const Lijn& lijn);

    // The address of the CRM button; nothing when there is no usable link.
    static std::optional<QUrl> crmAdres(const CallerProfile& profiel);
    // Its help text: the address's host.
    static QString crmHulp(const QUrl& adres);
    // The conversation's page, else the dashboard's overview.
    static QUrl gesprekAdres(const std::optional<Gesprek>& gesprek);
    static QUrl dashboardAdres();
    // What "Kopieer samenvatting" copies: name, number, intent and summary,
    // one a line; nothing without a summary.
    static std::optional<QString> kopieerTekst(const Lijn& lijn);

    Q_INVOKABLE static int transcriptHoogte(int beurten);
    Q_INVOKABLE static bool isBeller(const Beurt& beurt);
    // "Beller", else the role with every word capitalised.
    Q_INVOKABLE static QString spreker(const Beurt& beurt);

    // The tone, label and symbol of a tip's kind.
    Q_INVOKABLE static int tipToon(Tip::Soort soort);
    Q_INVOKABLE static QString tipLabel(Tip::Soort soort);
    Q_INVOKABLE static QString tipIcon(Tip::Soort soort);

    // An earlier conversation as a row: its title, the line under it, the
    // colour of its dot and its help text.
    Q_INVOKABLE static QString historieTitel(const Gesprek& gesprek);
    Q_INVOKABLE static QString historieSub(const Gesprek& gesprek);
    Q_INVOKABLE static int historieToon(const Gesprek& gesprek);
    Q_INVOKABLE static QString historieHulp(const Gesprek& gesprek);
};
