#include "theme/Geist.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QMutexLocker>
#include <QQmlEngine>

#include <cstdlib>

namespace {

const std::map<int, const char*>& bestanden()
{
    static const std::map<int, const char*> lijst = {
        {Gewicht::w400, "Geist-Regular.woff2"},  {Gewicht::w450, "Geist-Book.woff2"},
        {Gewicht::w500, "Geist-Medium.woff2"},   {Gewicht::w550, "Geist-Medium550.woff2"},
        {Gewicht::w600, "Geist-SemiBold.woff2"}, {Gewicht::w700, "Geist-Bold.woff2"},
    };
    return lijst;
}

const std::map<int, const char*>& cijferBestanden()
{
    static const std::map<int, const char*> lijst = {
        {Gewicht::w400, "Geist-Regular-Cijfers.woff2"},
        {Gewicht::w550, "Geist-Medium550-Cijfers.woff2"},
    };
    return lijst;
}

// The shortest text that reads back as the same number, always with a fraction.
QString getal(double waarde)
{
    QString t = QString::number(waarde, 'g', QLocale::FloatingPointShortest);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
        t += QStringLiteral(".0");
    return t;
}

} // namespace

QFont::Weight Gewicht::systeemGewicht(Waarde w)
{
    switch (w) {
    case w400:
    case w450:
        return QFont::Normal;
    case w500:
        return QFont::Medium;
    case w550:
    case w600:
        return QFont::DemiBold;
    case w700:
        return QFont::Bold;
    }
    return QFont::Normal;
}

Geist::Geist(QString map, QObject* ouder) : QObject(ouder), m_map(std::move(map)) {}

Geist& Geist::shared()
{
    static auto* geist = new Geist(QStringLiteral(":/velmor/fonts"));
    return *geist;
}

Geist* Geist::create(QQmlEngine*, QJSEngine*)
{
    auto* g = &shared();
    QQmlEngine::setObjectOwnership(g, QQmlEngine::CppOwnership);
    return g;
}

void Geist::laad() const
{
    if (m_geladen)
        return;
    m_geladen = true;
    const QDir map(m_map);
    const auto laadBestanden = [&map](const std::map<int, const char*>& lijst, std::map<int, QString>& families) {
        for (const auto& [gewicht, bestand] : lijst) {
            const int id = QFontDatabase::addApplicationFont(map.filePath(QString::fromLatin1(bestand)));
            const QStringList namen = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (!namen.isEmpty())
                families[gewicht] = namen.first();
        }
    };
    laadBestanden(bestanden(), m_families);
    laadBestanden(cijferBestanden(), m_cijferFamilies);
}

void Geist::zetGrootte(QFont& font, qreal grootte)
{
    // Qt 6.4 lays text out at whole pixel sizes whatever size is asked for
    // (12.5 comes out as 13), so the size is rounded here, where it shows.
    font.setPixelSize(std::max(1, qRound(grootte)));
}

std::optional<QFont> Geist::ctFont(qreal grootte, Gewicht::Waarde gewicht) const
{
    const QString sleutel = getal(grootte) + QLatin1Char('-') + getal(gewicht);
    QMutexLocker slot(&m_slot);
    if (auto hit = m_cache.constFind(sleutel); hit != m_cache.constEnd())
        return *hit;
    laad();
    if (m_families.empty())
        return std::nullopt;
    // A face that failed to load is stood in for by the nearest weight.
    auto beste = m_families.begin();
    for (auto it = m_families.begin(); it != m_families.end(); ++it)
        if (std::abs(it->first - int(gewicht)) < std::abs(beste->first - int(gewicht)))
            beste = it;
    QFont font(beste->second);
    font.setWeight(QFont::Weight(beste->first));
    zetGrootte(font, grootte);
    m_cache.insert(sleutel, font);
    return font;
}

QFont Geist::font(qreal grootte, Gewicht::Waarde gewicht) const
{
    if (auto geist = ctFont(grootte, gewicht))
        return *geist;
    QFont systeem = QGuiApplication::font();
    systeem.setWeight(Gewicht::systeemGewicht(gewicht));
    zetGrootte(systeem, grootte);
    return systeem;
}

QFont Geist::font(qreal grootte, Gewicht::Waarde gewicht, bool onderstreept) const
{
    QFont f = font(grootte, gewicht);
    f.setUnderline(onderstreept);
    return f;
}

QFont Geist::cijfers(qreal grootte, Gewicht::Waarde gewicht) const
{
    const QString sleutel = QStringLiteral("cijfers-") + getal(grootte) + QLatin1Char('-') + getal(gewicht);
    {
        QMutexLocker slot(&m_slot);
        if (auto hit = m_cache.constFind(sleutel); hit != m_cache.constEnd())
            return *hit;
        laad();
        if (auto face = m_cijferFamilies.find(gewicht); face != m_cijferFamilies.end()) {
            QFont font(face->second);
            font.setWeight(QFont::Weight(gewicht));
            // Kerning would move the digits out of their cells again.
            font.setKerning(false);
            zetGrootte(font, grootte);
            m_cache.insert(sleutel, font);
            return font;
        }
    }
    return font(grootte, gewicht);
}
