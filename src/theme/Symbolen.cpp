#include "theme/Symbolen.h"

#include "theme/Geist.h"

#include <QFontDatabase>
#include <QHash>

#include <cmath>

const QList<Symbolen::Symbool>& Symbolen::tabel()
{
    static const QList<Symbool> lijst = {
        {"arrow.clockwise", 0xe5d5, "refresh"},
        {"arrow.triangle.branch", 0xe0b6, "call_split"},
        {"arrow.turn.down.right", 0xe5da, "subdirectory_arrow_right"},
        {"arrow.up.forward.app", 0xe89e, "open_in_new"},
        {"arrow.up.right", 0xf1e1, "north_east"},
        {"arrow.up.right.and.arrow.down.left", 0xf1ce, "open_in_full"},
        {"arrow.up.right.square", 0xe89e, "open_in_new"},
        {"building.2", 0xe0af, "business"},
        {"checkmark", 0xe5ca, "check"},
        {"checkmark.circle.fill", 0xe86c, "check_circle"},
        {"checkmark.shield", 0xe8e8, "verified_user"},
        {"chevron.down", 0xe5cf, "expand_more"},
        {"chevron.right", 0xe5cc, "chevron_right"},
        {"circle", 0xe836, "radio_button_unchecked"},
        {"circle.lefthalf.filled", 0xeb37, "contrast"},
        {"clock", 0xe8b5, "schedule"},
        {"cloud.rain", 0xe2c2, "cloud_queue", 1, 0xe798, "water_drop"},
        {"doc.on.doc", 0xe14d, "content_copy"},
        {"exclamationmark.triangle", 0xf083, "warning_amber"},
        {"exclamationmark.triangle.fill", 0xe002, "warning"},
        {"face.smiling", 0xe813, "sentiment_satisfied"},
        {"flag.checkered", 0xf06e, "sports_score"},
        {"gearshape", 0xe8b8, "settings"},
        {"globe", 0xe894, "language"},
        {"hand.raised", 0xe925, "pan_tool"},
        {"hand.raised.fill", 0xe925, "pan_tool"},
        {"hand.tap", 0xe913, "touch_app"},
        {"info.circle.fill", 0xe88e, "info"},
        {"key.horizontal", 0xe73c, "key"},
        {"keyboard", 0xe312, "keyboard"},
        {"lightbulb", 0xe90f, "lightbulb_outline"},
        {"lock", 0xe899, "lock_outline"},
        {"magnifyingglass", 0xe8b6, "search"},
        {"minus.circle", 0xe15d, "remove_circle_outline"},
        {"person", 0xe7ff, "person_outline"},
        {"person.2.wave.2", 0xe7fc, "people_outline"},
        {"person.3.fill", 0xf233, "groups"},
        {"person.badge.key", 0xe7ff, "person_outline", 1, 0xe73c, "key"},
        {"person.crop.circle", 0xe853, "account_circle"},
        {"person.crop.circle.badge.checkmark", 0xe853, "account_circle", 1, 0xe86c, "check_circle"},
        {"person.crop.circle.badge.questionmark", 0xe853, "account_circle", 1, 0xe887, "help"},
        {"person.text.rectangle", 0xea67, "badge"},
        {"person.wave.2", 0xe91f, "record_voice_over"},
        {"phone", 0xe0cd, "phone"},
        {"phone.arrow.down.left", 0xe649, "phone_callback"},
        {"phone.arrow.up.right", 0xe61c, "phone_forwarded"},
        {"phone.bubble", 0xe8a8, "perm_phone_msg"},
        {"phone.connection", 0xe61d, "phone_in_talk"},
        // The handset lying down is a thin strip: as large, it looks much
        // lighter than the upright one beside it.
        {"phone.down", 0xe0b1, "call_end", 1.3},
        {"phone.down.fill", 0xe0b1, "call_end", 1.3},
        {"phone.fill", 0xe0cd, "phone"},
        {"record.circle", 0xe837, "radio_button_checked"},
        {"rectangle.on.rectangle", 0xe3e0, "filter_none"},
        {"sparkles", 0xe65f, "auto_awesome"},
        {"text.bubble", 0xe0cb, "chat_bubble_outline"},
        {"text.bubble.fill", 0xe0b7, "chat"},
        {"trash", 0xe92e, "delete_outline"},
        {"xmark", 0xe5cd, "close"},
        {"xmark.circle.fill", 0xe5c9, "cancel"},
    };
    return lijst;
}

namespace {

const Symbolen::Symbool* zoek(const QString& naam)
{
    static const QHash<QString, const Symbolen::Symbool*> index = [] {
        QHash<QString, const Symbolen::Symbool*> h;
        for (const auto& s : Symbolen::tabel())
            h.insert(QString::fromLatin1(s.naam), &s);
        return h;
    }();
    return index.value(naam, nullptr);
}

} // namespace

std::optional<QChar> Symbolen::glyph(const QString& naam)
{
    if (const Symbool* s = zoek(naam))
        return QChar(s->teken);
    return std::nullopt;
}

qreal Symbolen::schaal(const QString& naam)
{
    const Symbool* s = zoek(naam);
    return s ? s->schaal : 1;
}

QString Symbolen::badge(const QString& naam)
{
    const Symbool* s = zoek(naam);
    return s && s->badge ? QString(QChar(s->badge)) : QString();
}

QString Symbolen::teken(const QString& naam)
{
    const auto g = glyph(naam);
    return g ? QString(*g) : QString();
}

QString Symbolen::bestand() { return QStringLiteral(":/velmor/icons/MaterialIcons-Regular.ttf"); }

QFont Symbolen::font(qreal grootte)
{
    static const QString familie = [] {
        const int id = QFontDatabase::addApplicationFont(bestand());
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.value(0);
    }();
    QFont f(familie);
    // The icon glyphs sit inside a square with a margin of a twelfth on each
    // side; scaled up this much they match a design symbol of that size.
    Geist::zetGrootte(f, std::round(grootte * 1.2));
    return f;
}
