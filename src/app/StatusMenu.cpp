#include "app/StatusMenu.h"

#include "platform/Systeemvak.h"
#include "theme/VelmorMerk.h"

#include <QCursor>
#include <QPointer>
#include <QSystemTrayIcon>

QList<StatusMenu::Regel> StatusMenu::regels(const Stand& stand)
{
    QList<Regel> uit;
    if (stand.nieuweVersie) {
        uit.append(
            {QStringLiteral("Nieuwe versie ") + *stand.nieuweVersie + QStringLiteral(" downloaden…"), Actie::download});
        uit.append(Regel::scheiding());
    }
    uit.append({stand.elevateNaam
                + (stand.elevateVolgt ? QStringLiteral(": luistert mee") : QStringLiteral(": niet gevonden"))});
    for (const Venster& venster : stand.vensters) {
        if (venster.status == VensterBron::Status::luistert)
            uit.append({venster.naam + QStringLiteral(": luistert mee")});
        else if (venster.status == VensterBron::Status::geenToegang && venster.meldtGeenToegang)
            uit.append({venster.naam + QStringLiteral(": geef toegang in Instellingen")});
    }
    uit.append({stand.gekoppeld ? QStringLiteral("Velmor: gekoppeld") : QStringLiteral("Velmor: niet gekoppeld")});
    uit.append(Regel::scheiding());
    uit.append({QStringLiteral("Laatste beller tonen"), Actie::toonLaatste, stand.heeftLaatste});
    if (stand.paneelZichtbaar)
        uit.append({QStringLiteral("Paneel sluiten"), Actie::sluitPaneel});
    uit.append({QStringLiteral("Demo-gesprek"), Actie::demo});
    uit.append(Regel::scheiding());
    uit.append({QStringLiteral("Instellingen…"), Actie::instellingen});
    uit.append({QStringLiteral("Stop Velmor Call"), Actie::stop});
    return uit;
}

StatusMenu::StatusMenu(Systeemvak& vak, Klok& klok, std::function<Stand()> lees, QObject* ouder)
    : QObject(ouder), m_vak(vak), m_klok(klok), m_lees(std::move(lees)), m_menu(std::make_unique<QMenu>())
{
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusMenu::vul);
    vul();
}

StatusMenu::~StatusMenu() = default;

void StatusMenu::start()
{
    if (m_gestart)
        return;
    m_gestart = true;
    if (m_vak.aanwezig()) {
        maakIcoon();
        return;
    }
    connect(&m_vak, &Systeemvak::aanwezigGewijzigd, this, [this] {
        if (m_vak.aanwezig())
            maakIcoon();
    });
    QPointer<StatusMenu> zelf(this);
    m_klok.plan(wachtOpSysteemvak, [zelf] {
        if (zelf && !zelf->m_icoon)
            Q_EMIT zelf->geenSysteemvak();
    });
}

void StatusMenu::vul()
{
    m_menu->clear();
    for (const Regel& regel : regels(m_lees())) {
        if (regel.titel.isEmpty()) {
            m_menu->addSeparator();
            continue;
        }
        // An "&" (in a version, say) is shown, not taken for a shortcut mark.
        QAction* actie = m_menu->addAction(QString(regel.titel).replace(QLatin1Char('&'), QStringLiteral("&&")));
        actie->setEnabled(regel.aan && regel.actie != Actie::geen);
        if (regel.actie != Actie::geen)
            connect(actie, &QAction::triggered, this, [this, a = regel.actie] { Q_EMIT gekozen(a); });
    }
}

void StatusMenu::maakIcoon()
{
    if (m_icoon)
        return;
    m_vak.zetSymbool(QString::fromLatin1(VelmorMerk::symboolNaam), VelmorMerk::symboolSvg());
    m_icoon = new QSystemTrayIcon(VelmorMerk::menubalkIcoon(), this);
    m_icoon->setToolTip(QStringLiteral("Velmor Call"));
    m_icoon->setContextMenu(m_menu.get());
    // A click on the icon opens the menu, as a right-click does.
    connect(m_icoon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reden) {
        if (reden == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    m_icoon->show();
}
