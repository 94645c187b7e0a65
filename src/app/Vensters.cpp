#include "app/Vensters.h"

#include "base/Instellingen.h"
#include "base/Log.h"
#include "onboarding/OnboardingStap.h"
#include "settings/InstellingDeel.h"
#include "theme/Merk.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

AppVenster::AppVenster(QQmlEngine& engine, const QString& module, const QString& type, const QVariantMap& eigenschappen,
                       QSize maat, const QString& titel)
{
    setTitle(titel);
    setColor(Merk::palet().canvas);
    resize(maat);
    setMinimumSize(maat);
    setMaximumSize(maat);

    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import %1\n%2 {}\n").arg(module, type).toUtf8(),
                      QUrl(QStringLiteral("qrc:/app/%1.qml").arg(type)));
    // Qt 6.4 crashes making a component that failed to load.
    QObject* object = component.isReady() ? component.createWithInitialProperties(eigenschappen) : nullptr;
    m_view = qobject_cast<QQuickItem*>(object);
    if (!m_view) {
        delete object;
        print(QStringLiteral("[app] ") + type + QStringLiteral(" niet geladen: ") + component.errorString().trimmed());
        return;
    }
    m_view->setParentItem(contentItem());
    m_view->setSize(maat);
}

AppVenster::~AppVenster()
{
    // The view goes before the window it is drawn in.
    delete m_view;
}

void AppVenster::naarVoren()
{
    if (!isVisible()) {
        // Centred on the screen the user works on, the first time; a window
        // shown again stays where the user put it.
        QScreen* scherm = QGuiApplication::screenAt(QCursor::pos());
        if (!scherm)
            scherm = QGuiApplication::primaryScreen();
        if (scherm && !m_geplaatst) {
            QRect vak(QPoint(), size());
            vak.moveCenter(scherm->availableGeometry().center());
            setPosition(vak.topLeft());
            m_geplaatst = true;
        }
        show();
    } else {
        raise();
    }
    requestActivate();
}

void AppVenster::keyPressEvent(QKeyEvent* event)
{
    if (event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_W)) {
        close();
        return;
    }
    if (event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
        Q_EMIT stopGevraagd();
        return;
    }
    QQuickWindow::keyPressEvent(event);
}

Vensters::Vensters(Instellingen& instellingen, QObject* ouder) : QObject(ouder), m_instellingen(instellingen) {}

Vensters::~Vensters() = default;

QQmlEngine& Vensters::engine()
{
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Qt.quit() in a view is the app's own stop.
        connect(m_engine.get(), &QQmlEngine::quit, this, &Vensters::stopGevraagd);
    }
    return *m_engine;
}

std::unique_ptr<AppVenster> Vensters::maak(const QString& module, const QString& type, const QVariantMap& eigenschappen,
                                           QSize maat, const QString& titel)
{
    auto venster = std::make_unique<AppVenster>(engine(), module, type, eigenschappen, maat, titel);
    connect(venster.get(), &AppVenster::stopGevraagd, this, &Vensters::stopGevraagd);
    return venster;
}

void Vensters::openOnboarding()
{
    if (!onboardingZichtbaar()) {
        weg(m_onboarding);
        m_onboarding = maak(QStringLiteral("VelmorCall.Onboarding"), QStringLiteral("OnboardingView"),
                            {{QStringLiteral("voorbeeld"), false}, {QStringLiteral("start"), OnboardingStap::welkom}},
                            QSize(820, 580), QStringLiteral("Velmor Call instellen"));
        if (QQuickItem* view = m_onboarding->view())
            connect(view, SIGNAL(klaar()), this, SLOT(onboardingKlaar()));
    }
    m_onboarding->naarVoren();
}

void Vensters::openSettings()
{
    if (!m_settings) {
        m_settings =
            maak(QStringLiteral("VelmorCall.Settings"), QStringLiteral("SettingsView"),
                 {{QStringLiteral("deel"), InstellingDeel::telefonie}}, QSize(820, 600), QStringLiteral("Velmor Call"));
        if (QQuickItem* view = m_settings->view()) {
            connect(view, SIGNAL(openOnboarding()), this, SLOT(openOnboarding()));
            connect(view, SIGNAL(stopGevraagd()), this, SIGNAL(stopGevraagd()));
        }
    }
    m_settings->naarVoren();
}

void Vensters::onboardingKlaar()
{
    m_instellingen.setOnboardingKlaar(true);
    weg(m_onboarding);
}

void Vensters::weg(std::unique_ptr<AppVenster>& venster)
{
    if (!venster)
        return;
    venster->close();
    venster.release()->deleteLater();
}

void Vensters::naarVoren()
{
    if (onboardingZichtbaar())
        m_onboarding->naarVoren();
    else if (m_settings && m_settings->isVisible())
        m_settings->naarVoren();
}
