#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include <memory>

class Instellingen;
class QQmlEngine;

// One of the app's two windows: a fixed-size window whose content is one
// view of the app's QML modules. (Its keys are handled here: Qt 6.4 does not
// match a QShortcut on a bare window once a QApplication exists.)
class AppVenster final : public QQuickWindow {
    Q_OBJECT
public:
    AppVenster(QQmlEngine& engine, const QString& module, const QString& type, const QVariantMap& eigenschappen,
               QSize maat, const QString& titel);
    ~AppVenster() override;

    // The view; null when it could not be made (logged).
    QQuickItem* view() const { return m_view; }
    // Shows the window, or brings it to the front, and gives it the focus.
    void naarVoren();

Q_SIGNALS:
    // Ctrl+Q: the user stops the app.
    void stopGevraagd();

protected:
    // Ctrl+W closes the window, Ctrl+Q stops the app, whatever has the focus.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QQuickItem> m_view;
    bool m_geplaatst = false;
};

// The onboarding and settings windows. The onboarding window is made anew
// whenever it is asked for while not visible, so it always starts at the
// welcome step; the settings window is made once and only hidden when
// closed, so it reopens as it was. Both take Ctrl+W (close) and Ctrl+Q (stop).
class Vensters : public QObject {
    Q_OBJECT
public:
    explicit Vensters(Instellingen& instellingen, QObject* ouder = nullptr);
    ~Vensters() override;

    AppVenster* onboarding() const { return m_onboarding.get(); }
    AppVenster* settings() const { return m_settings.get(); }
    bool onboardingZichtbaar() const { return m_onboarding && m_onboarding->isVisible(); }

public Q_SLOTS:
    void openOnboarding();
    void openSettings();
    // The onboarding's finish: remembered, and its window closed.
    void onboardingKlaar();
    // Brings the open onboarding or settings window to the front, whichever
    // shows; never the caller panel. Nothing when neither shows.
    void naarVoren();

Q_SIGNALS:
    // Ctrl+Q in a window, or the settings window's stop button.
    void stopGevraagd();

private:
    QQmlEngine& engine();
    // A window being replaced may be the one whose signal got us here.
    static void weg(std::unique_ptr<AppVenster>& venster);
    std::unique_ptr<AppVenster> maak(const QString& module, const QString& type, const QVariantMap& eigenschappen,
                                     QSize maat, const QString& titel);

    Instellingen& m_instellingen;
    // Declared before the windows, so that they go first.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<AppVenster> m_onboarding;
    std::unique_ptr<AppVenster> m_settings;
};
