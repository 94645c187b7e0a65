#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The caller data the service sends as untyped JSON, as records with one
// failable reader each. A reader gives nothing when the record's required
// value is missing; a missing or mistyped optional value takes its default.
// Nothing here logs or touches the network. Every text meant to be shown
// passes the credential scrub (the service may echo what it was sent) and
// is cut to a paragraph (Tekstgrens::getoond). Ids and numbers, which go
// back to the service, stay as sent.
//
// The records are gadgets so that QML can read them as value types; the
// optional fields show there as empty texts (or undefined for numbers).

// Stands in for a start time the service did not send or sent in another
// form: 0001-01-01T00:00:00Z.
QDateTime verVerleden();

// An RFC 3339 date-time (2025-03-01T09:15:00Z, 2025-03-01T09:15:00.250+01:00),
// in UTC. Anything else, a date alone or a blank for the "T" included, is
// nothing.
std::optional<QDateTime> leesDatum(const QJsonValue& waarde);

// A JSON value as display text: trimmed, placeholders ("onbekend", "n/a", …)
// dropped, Booleans as "Ja"/"Nee", arrays joined with ", ", objects as
// "key: value" pairs in key order joined with " · ". Nothing when no text is
// left. An undefined value (a missing key) gives nothing.
std::optional<QString> waardeTekst(const QJsonValue& waarde);

// A JSON number with an exact integer value.
std::optional<qint64> geheelGetal(const QJsonValue& waarde);

// An array all of whose elements are objects, or nothing.
std::optional<QJsonArray> objectenLijst(const QJsonValue& waarde);

template <typename T>
QVariantList alsVariantLijst(const QList<T>& lijst)
{
    QVariantList uit;
    uit.reserve(lijst.size());
    for (const T& x : lijst)
        uit.append(QVariant::fromValue(x));
    return uit;
}

// One conversation of the AI agent.
struct Gesprek {
    Q_GADGET
    QML_VALUE_TYPE(gesprek)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString agent MEMBER agent CONSTANT)
    Q_PROPERTY(QString kanaal MEMBER kanaal CONSTANT)
    Q_PROPERTY(QString nummer MEMBER nummer CONSTANT)
    Q_PROPERTY(QDateTime begin MEMBER begin CONSTANT)
    Q_PROPERTY(QVariant duur READ qmlDuur CONSTANT)
    Q_PROPERTY(QString afsluitreden READ qmlAfsluitreden CONSTANT)
    Q_PROPERTY(QString doorverbondenNaar READ qmlDoorverbondenNaar CONSTANT)
    Q_PROPERTY(QString doel READ qmlDoel CONSTANT)
    Q_PROPERTY(QString sentiment READ qmlSentiment CONSTANT)
    Q_PROPERTY(QString intentie READ qmlIntentie CONSTANT)
    Q_PROPERTY(QString uitkomst READ qmlUitkomst CONSTANT)
    Q_PROPERTY(QString samenvatting READ qmlSamenvatting CONSTANT)
    Q_PROPERTY(bool isDoorverbonden READ isDoorverbonden CONSTANT)
    Q_PROPERTY(QUrl velmorURL READ qmlVelmorURL CONSTANT)

public:
    QString id;
    QString agent = QStringLiteral("Velmor-agent");
    QString kanaal = QStringLiteral("telefoon");
    QString nummer;
    QDateTime begin = verVerleden();
    std::optional<qint64> duur; // seconds
    std::optional<QString> afsluitreden;
    std::optional<QString> doorverbondenNaar;
    std::optional<QString> doel; // the service's "doel_bereikt"
    std::optional<QString> sentiment;
    std::optional<QString> intentie;
    std::optional<QString> uitkomst;
    std::optional<QString> samenvatting; // nothing while it is being written

    // Nothing unless `json` is an object whose "id" is a text.
    static std::optional<Gesprek> lees(const QJsonValue& json);

    // The agent handed the caller on.
    bool isDoorverbonden() const;
    // This conversation's page on the dashboard; nothing for an empty id.
    std::optional<QUrl> velmorURL() const;

    bool operator==(const Gesprek&) const = default;

private:
    QVariant qmlDuur() const { return duur ? QVariant(*duur) : QVariant(); }
    QString qmlAfsluitreden() const { return afsluitreden.value_or(QString()); }
    QString qmlDoorverbondenNaar() const { return doorverbondenNaar.value_or(QString()); }
    QString qmlDoel() const { return doel.value_or(QString()); }
    QString qmlSentiment() const { return sentiment.value_or(QString()); }
    QString qmlIntentie() const { return intentie.value_or(QString()); }
    QString qmlUitkomst() const { return uitkomst.value_or(QString()); }
    QString qmlSamenvatting() const { return samenvatting.value_or(QString()); }
    QUrl qmlVelmorURL() const { return velmorURL().value_or(QUrl()); }
};

// One turn of a transcript.
struct Beurt {
    Q_GADGET
    QML_VALUE_TYPE(beurt)
    Q_PROPERTY(int id MEMBER id CONSTANT)
    Q_PROPERTY(QString rol MEMBER rol CONSTANT)
    Q_PROPERTY(QString tekst MEMBER tekst CONSTANT)

public:
    int id = 0; // position in the service's turn array, dropped turns counted
    QString rol;
    QString tekst; // as spoken, untrimmed

    // Nothing unless the element at `positie` is an object with a text "tekst".
    static std::optional<Beurt> lees(const QJsonValue& json, int positie);

    bool operator==(const Beurt&) const = default;
};

// One key-value pair to show on the card.
struct Veld {
    Q_GADGET
    QML_VALUE_TYPE(veld)
    Q_PROPERTY(QString sleutel MEMBER sleutel CONSTANT)
    Q_PROPERTY(QString waarde MEMBER waarde CONSTANT)
    Q_PROPERTY(QString bron MEMBER bron CONSTANT)
    Q_PROPERTY(QString identiteit READ identiteit CONSTANT)

public:
    static inline const QString crm = QStringLiteral("crm");
    static inline const QString velmor = QStringLiteral("velmor");

    QString sleutel; // as the source wrote it
    QString waarde;  // display text, never empty
    QString bron;    // Veld::crm or Veld::velmor

    // Nothing when the value has no display text (see waardeTekst).
    static std::optional<Veld> lees(const QString& sleutel, const QJsonValue& waarde, const QString& bron);

    QString identiteit() const { return bron + QLatin1Char(':') + sleutel; }

    bool operator==(const Veld&) const = default;
};

// The keys of `object` that have display text, in key order (Unicode scalar
// values), as fields of `bron`; the keys in `zonder` left out.
QList<Veld> leesVelden(const QJsonObject& object, const QString& bron, const QStringList& zonder = {});

// The analysis of one conversation: the answer of "gesprek_details".
struct GesprekDetails {
    Q_GADGET
    QML_VALUE_TYPE(gesprekDetails)
    Q_PROPERTY(Gesprek gesprek MEMBER gesprek CONSTANT)
    Q_PROPERTY(QVariantList velden READ qmlVelden CONSTANT)
    Q_PROPERTY(QStringList tags MEMBER tags CONSTANT)
    Q_PROPERTY(QVariantList transcript READ qmlTranscript CONSTANT)

public:
    struct Actie {
        QString naam;
        bool gelukt = true;
        bool operator==(const Actie&) const = default;
    };

    // Analysis keys that have a place of their own and never become fields.
    static inline const QStringList ingebouwd = {
        QStringLiteral("samenvatting"), QStringLiteral("sentiment"), QStringLiteral("doel_bereikt"),
        QStringLiteral("tags"),         QStringLiteral("intentie"),  QStringLiteral("uitkomst"),
        QStringLiteral("intent"),       QStringLiteral("outcome"),
    };

    Gesprek gesprek;
    QList<Veld> velden; // bron "velmor", in key order
    QStringList tags;
    QList<Actie> acties;
    QList<Beurt> transcript;

    // Nothing when the object holds no conversation.
    static std::optional<GesprekDetails> lees(const QJsonValue& json);

    // The actions do not count: a re-read that differs only there is no change.
    bool operator==(const GesprekDetails& ander) const
    {
        return gesprek == ander.gesprek && velden == ander.velden && transcript == ander.transcript
            && tags == ander.tags;
    }

private:
    QVariantList qmlVelden() const { return alsVariantLijst(velden); }
    QVariantList qmlTranscript() const { return alsVariantLijst(transcript); }
};

// One live tip for a running conversation.
struct Tip {
    Q_GADGET
    QML_VALUE_TYPE(tip)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QDateTime tijd READ qmlTijd CONSTANT)
    Q_PROPERTY(Soort soort MEMBER soort CONSTANT)
    Q_PROPERTY(QString vraag READ qmlVraag CONSTANT)
    Q_PROPERTY(QString tekst MEMBER tekst CONSTANT)
    Q_PROPERTY(QString bron READ qmlBron CONSTANT)

public:
    enum class Soort { antwoord, info, letOp };
    Q_ENUM(Soort)

    QString id;
    std::optional<QDateTime> tijd;
    Soort soort = Soort::info;
    std::optional<QString> vraag;
    QString tekst;
    std::optional<QString> bron;

    // Nothing when "id" is missing or "tekst" has no display text.
    static std::optional<Tip> lees(const QJsonValue& json);

    bool operator==(const Tip&) const = default;

private:
    QDateTime qmlTijd() const { return tijd.value_or(QDateTime()); }
    QString qmlVraag() const { return vraag.value_or(QString()); }
    QString qmlBron() const { return bron.value_or(QString()); }
};
