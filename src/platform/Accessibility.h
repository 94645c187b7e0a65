#pragma once

#include <QCoreApplication>
#include <QHashFunctions>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// One element of another app's window tree, as the desktop's accessibility
// interface shows it: an opaque handle that each backend fills in. Copies are
// cheap and name the same element; so do handles from two reads of it.
class AXElement {
public:
    struct Knoop {
        virtual ~Knoop() = default;
        // The same element of the same app, read twice.
        virtual bool isZelfde(const Knoop& ander) const { return this == &ander; }
        // Alike for the same element.
        virtual size_t sleutel() const { return std::hash<const void*>{}(this); }
    };

    AXElement() = default;
    explicit AXElement(std::shared_ptr<const Knoop> knoop) : m_knoop(std::move(knoop)) {}

    bool isGeldig() const { return bool(m_knoop); }
    // The backend's own data; null for an element of another backend.
    template <typename T>
    const T* als() const
    {
        return dynamic_cast<const T*>(m_knoop.get());
    }
    bool operator==(const AXElement& ander) const
    {
        if (!m_knoop || !ander.m_knoop)
            return m_knoop == ander.m_knoop;
        return m_knoop->isZelfde(*ander.m_knoop);
    }
    friend size_t qHash(const AXElement& e, size_t seed = 0) noexcept
    {
        return e.m_knoop ? qHashMulti(seed, e.m_knoop->sleutel()) : seed;
    }

private:
    std::shared_ptr<const Knoop> m_knoop;
};

// What another app shows of its windows, read by attribute names as the
// watchers know them ("AXRole", "AXTitle", "AXChildren", …), and presses on
// its buttons. Other apps answer slowly or not at all, so every call of an
// element, of trust or of the apps runs on one thread of this layer's own (the
// accessibility thread), handed in with opDraad(); the GUI thread only hands
// work in and takes results back (vraag()), and never waits.
//
// Attributes (a backend gives nothing for one it cannot read):
//   "AXRole"        "AXButton", "AXStaticText", "AXTextField", "AXWindow",
//                   "AXGroup", "AXApplication", "AXWebArea" (a page),
//                   "AXPageTabList" (a browser's tab strip), "AXPageTab" (one
//                   tab in it), or "AX" + the desktop's own role
//   "AXSubrole"     "AXSecureTextField" for a password field
//   "AXTitle"       the element's name, when not empty
//   "AXDescription" its description, when not empty
//   "AXValue"       its text; never that of a password field
//   "AXIdentifier"  the id its app gave it, when it gave one
//   "AXSelected"    1 for the selected one among its siblings (a browser's
//                   tab in front), else 0
//   "AXChildren"    its children; "AXWindows" an app's windows
//   "AXNumberOfChildren" how many children it has (one short answer where
//                   the list is thousands long)
//   "AXParent"      its parent
//   "AXIndexInParent" its place among its parent's children, from 0
class Accessibility {
public:
    // A text, a number (counts, and Booleans as 0 or 1), an element, a list
    // of elements, or nothing.
    using Waarde = std::variant<std::monostate, QString, qint64, AXElement, QList<AXElement>>;

    virtual ~Accessibility() = default;

    // Runs `werk` on the accessibility thread after everything handed in
    // before it. Never waits.
    virtual void opDraad(std::function<void()> werk) = 0;

    // Runs `werk` on the accessibility thread as soon as it can: before the
    // work handed in with opDraad() that has not started, and, when work is
    // running there, between two of its calls to other apps. For what the
    // user waits for (a press): a long read never holds it up. `werk` must
    // not rely on state that the running work is halfway through changing.
    virtual void voorrang(std::function<void()> werk) = 0;

    // Runs `werk` on the accessibility thread and hands what it returns to
    // `klaar` on the GUI thread, unless `ontvanger` (an object of the GUI
    // thread) is gone by then.
    template <typename Werk, typename Klaar>
    void vraag(QObject* ontvanger, Werk werk, Klaar klaar)
    {
        opDraad(heenEnTerug(ontvanger, std::move(werk), std::move(klaar)));
    }
    // The same, handed in with voorrang().
    template <typename Werk, typename Klaar>
    void vraagMetVoorrang(QObject* ontvanger, Werk werk, Klaar klaar)
    {
        voorrang(heenEnTerug(ontvanger, std::move(werk), std::move(klaar)));
    }

    // Everything below only on the accessibility thread.

    // The app may read and press other apps' windows: the desktop's
    // accessibility is switched on and answers. Asks the desktop now.
    virtual bool vertrouwd() = 0;
    // The application elements of the app's running processes that show
    // themselves to the desktop's accessibility, the first started first.
    virtual QList<AXElement> apps(const QString& bundleID) = 0;
    virtual Waarde waarde(const AXElement& element, const QString& attribuut) = 0;
    // The child at `index`, without the list of them all: of a list
    // thousands long a browser builds every row when asked for the list.
    virtual std::optional<AXElement> kind(const AXElement& element, qsizetype index)
    {
        const Waarde kinderen = waarde(element, QStringLiteral("AXChildren"));
        const auto* lijst = std::get_if<QList<AXElement>>(&kinderen);
        if (!lijst || index < 0 || index >= lijst->size())
            return std::nullopt;
        return lijst->at(index);
    }
    // The element's own press (a button's click); false when it has none or
    // the app reported an error.
    virtual bool druk(const AXElement& element) = 0;
    // The element's app let a call run out of time lately and is left alone
    // for a while: what was just read of it is incomplete, not absent.
    virtual bool reageertNiet(const AXElement& element) = 0;
    // Asks a browser or web-view app to build its tree of page content.
    virtual void zetBoomAan(const AXElement& app) = 0;
    // The elements with this "AXRole" under `wortel`, in document order, at
    // most `maxAantal` (0: all). Looks at no more than `maxBezocht` elements
    // where the app cannot search by itself and has to be walked.
    virtual QList<AXElement> zoekRol(const AXElement& wortel, const QString& rol, int maxAantal = 0,
                                     int maxBezocht = 4000) = 0;
    // The same, found by the app itself in one call; nothing when the app
    // cannot search (only a walk finds them there, at a call per element).
    virtual std::optional<QList<AXElement>> zoekRolDoorApp(const AXElement& wortel, const QString& rol,
                                                           int maxAantal = 0) = 0;

    // From any thread, never waits: what the last trust check found (false
    // before the first); asks again in the background when that is old.
    virtual bool laatstVertrouwd() = 0;

    // What the desktop tells of itself, without being asked, as counts that
    // only grow, all on one scale. appStand() passes a value when an app
    // comes or goes or the desktop's accessibility is switched on or off;
    // inhoudStand() when an element of that app's windows is added, removed,
    // renamed or described anew. Nothing while the desktop tells nothing (then
    // only looking again finds a change). From any thread.
    virtual std::optional<quint64> appStand() = 0;
    virtual std::optional<quint64> inhoudStand(const AXElement& inApp) = 0;
    // The elements of the app of `inApp` renamed or described anew since its
    // inhoudStand() was `stand`; nothing when this layer does not know all of
    // them (it keeps only the latest). Only on the accessibility thread.
    virtual std::optional<QList<AXElement>> hernoemdSinds(const AXElement& inApp, quint64 stand) = 0;
    // A child added to or removed from `ouder`, as the app told of it.
    struct Wijziging {
        AXElement ouder;
        AXElement kind;
        bool toegevoegd = true;
    };
    // The children added and removed in the app of `inApp` after its
    // inhoudStand() was `stand` until it was `tot`, the oldest first;
    // nothing when this layer cannot place every change in between (one told
    // without its child, or more than it keeps). Renames are
    // hernoemdSinds()'s. Only on the accessibility thread.
    virtual std::optional<QList<Wijziging>> gewijzigdSinds(const AXElement& inApp, quint64 stand, quint64 tot) = 0;

    // What a watcher waits for: appStand() passing `apps`, or the
    // inhoudStand() of one of the apps in `inhoud` passing its value.
    struct Wekker {
        std::optional<quint64> apps;
        QList<std::pair<AXElement, quint64>> inhoud;
    };
    // Calls `wek` once on the GUI thread, while `ontvanger` lives, when what
    // `wekker` waits for happens (soon, when it has already). The id ends the
    // wait (wekNiet); 0 when there is nothing to wait for, or the desktop
    // does not tell: then `wek` is never called. From the GUI thread.
    virtual quint64 wekBij(QObject* ontvanger, const Wekker& wekker, std::function<void()> wek) = 0;
    virtual void wekNiet(quint64 id) = 0;

    // One app that shows itself to the desktop's accessibility.
    struct App {
        AXElement element;
        qint64 pid = 0; // 0 when the desktop would not tell
        // Its bundle identifier when the app is one the app knows, else the
        // id of the desktop file that starts it; empty when there is none.
        QString id;
        QString naam; // as it calls itself; may be empty
    };
    // Every such app, in the desktop's order. Only on the accessibility thread.
    virtual QList<App> alleApps() = 0;

    // The desktop's own.
    static Accessibility& systeem();

protected:
    // Calls what wekBij() was handed on the GUI thread, through its event
    // loop, unless `ontvanger` is gone by then. From any thread.
    static void wek(const QPointer<QObject>& ontvanger, std::function<void()> wat)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ontvanger, wat = std::move(wat)] {
                if (ontvanger)
                    wat();
            },
            Qt::QueuedConnection);
    }

private:
    template <typename Werk, typename Klaar>
    static std::function<void()> heenEnTerug(QObject* ontvanger, Werk werk, Klaar klaar)
    {
        // std::function needs a copyable callable: the parts travel shared.
        auto delen = std::make_shared<std::pair<Werk, Klaar>>(std::move(werk), std::move(klaar));
        return [ontvanger = QPointer<QObject>(ontvanger), delen] {
            auto uitkomst = delen->first();
            // Delivered through the application object, which outlives every
            // receiver: posting to a receiver that dies meanwhile is not safe
            // from this thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [ontvanger, delen, uitkomst = std::move(uitkomst)]() mutable {
                    if (ontvanger)
                        delen->second(std::move(uitkomst));
                },
                Qt::QueuedConnection);
        };
    }
};
