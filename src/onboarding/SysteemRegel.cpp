#include "onboarding/SysteemRegel.h"

QVariantMap SysteemRegel::kaart() const
{
    static const char* const soorten[] = {"ok", "bezig", "knop"};
    return {{QStringLiteral("icoon"), icoon},
            {QStringLiteral("titel"), titel},
            {QStringLiteral("sub"), sub},
            {QStringLiteral("status"),
             QVariantMap{{QStringLiteral("soort"), QString::fromLatin1(soorten[int(status.soort)])},
                         {QStringLiteral("tekst"), status.tekst},
                         {QStringLiteral("actie"), status.actie}}}};
}

QVariantMap SysteemBlok::kaart() const
{
    QVariantMap uit{
        {QStringLiteral("soort"), soort}, {QStringLiteral("regel"), regel.kaart()}, {QStringLiteral("hint"), hint}};
    if (notitie)
        uit.insert(QStringLiteral("notitie"),
                   QVariantMap{{QStringLiteral("tekst"), notitie->tekst},
                               {QStringLiteral("knop"), notitie->knop},
                               {QStringLiteral("actie"), notitie->actie}});
    return uit;
}
