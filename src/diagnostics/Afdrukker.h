#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class QQmlEngine;
class QQuickWindow;
class StilstaandeAnimaties;

// Renders QML views headless, the same way every time: offscreen platform,
// software scene graph, scale 2, animations standing still, light or dark
// forced. Tests, the gallery and the snapshot mode use it. One per process:
// it owns the animation clock.
//
//     Afdrukker::bereidProcesVoor();          // before the QGuiApplication
//     QGuiApplication app(argc, argv);
//     Afdrukker afdrukker;
//     auto afdruk = afdrukker.maak({.type = "Badge", .eigenschappen = {{"tekst", "Live"}}, .donker = true});
//     afdruk.bewaar("badge");                 // badge.png and badge.txt
class Afdrukker : public QObject {
    Q_OBJECT
public:
    static constexpr qreal schaal = 2;

    struct Opdracht {
        QString type;               // a view type of one of the app's QML modules, e.g. "Badge", or
        QUrl bron;                  // a QML file
        QVariantMap eigenschappen;  // initial properties of the view
        bool donker = false;        // the colour scheme forced on the view
        std::optional<QSizeF> maat; // else the view's own size
        QColor achtergrond = Qt::transparent;
        int animatieTijd = 0; // ms the animations run before the picture
        int rand = 0;         // points of background around the view
    };

    // A view set up in its own window, for tests that also interact with it.
    class Opstelling {
    public:
        ~Opstelling();
        QQuickItem* item() const { return m_item; }
        QQuickWindow* venster() const { return m_venster.get(); }
        QString fout;

    private:
        friend class Afdrukker;
        std::unique_ptr<QQuickWindow> m_venster;
        QPointer<QQuickItem> m_item;
        int m_rand = 0;
    };

    struct Afdruk {
        QImage beeld;        // 2× the window's size in whole points, with alpha
        QStringList teksten; // the visible texts in reading order
        QString fout;        // empty when it worked
        // Writes <pad>.png and <pad>.txt (one text a line).
        bool bewaar(const QString& pad) const;
    };

    // Sets up the process for rendering; call before the QGuiApplication exists.
    static void bereidProcesVoor();

    explicit Afdrukker(QObject* ouder = nullptr);
    ~Afdrukker() override;

    QQmlEngine& engine() const { return *m_engine; }

    // The view in a shown window, its first frame rendered.
    std::unique_ptr<Opstelling> stelOp(const Opdracht& opdracht);
    // The picture and texts of the view in a fresh scene, its animations at
    // `animatieTijd`.
    Afdruk maak(const Opdracht& opdracht);
    // What a view set up with stelOp() shows now.
    static Afdruk neem(const Opstelling& opstelling);

    // Moves the animations of views set up with stelOp() on by `ms`. Each
    // such view draws a frame first, so that what changed since its last
    // frame (a layout that moves its items, for one) starts its animations.
    void vooruit(int ms);

    // The texts a reader sees in `wortel`: visible Text items top to bottom,
    // those on one line left to right, without those scrolled or clipped
    // out of sight. A symbol shows as "[name]".
    static QStringList zichtbareTeksten(const QQuickItem* wortel);

private:
    std::unique_ptr<Opstelling> bouw(const Opdracht& opdracht);
    bool toon(Opstelling& opstelling);

    std::unique_ptr<QQmlEngine> m_engine;
    StilstaandeAnimaties* m_animaties = nullptr;
    QList<QPointer<QQuickWindow>> m_opgesteld;
};
