#pragma once

#include "platform/Accessibility.h"
#include "sources/AXLezer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <limits>
#include <optional>

// The elements of one role under a root (a page's document), in document
// order, each with a text read of it (a label, a title), kept from one look
// to the next: a long page holds thousands, and few change. Searched whole at
// first; then, where the app tells which children it added and removed, only
// what it added is searched and what it removed is taken away, with what it
// held; the whole root is searched again where the app cannot tell (it said
// nothing, or more than it keeps), when asked, and now and then all the same.
// An element that went with a child that was never found is taken away once
// it is met (eerste()). A page drawn anew brings thousands of new elements at
// once, each to be read: beyond what the app renamed, at most so many texts
// are read in one look, for a short while, what came in the smallest parts
// first (a notification before a list of a thousand rows); the rest is read
// in the looks after.
// Runs on the accessibility thread.
class BijgehoudenZoek {
public:
    struct Vondst {
        AXElement el;
        QString tekst;
        bool gelezen = true; // its text is not read yet otherwise
    };

    // `vangnet`: how long what is kept stands before the root is searched
    // whole all the same; `verversen`: how old the texts may grow where the
    // app does not tell of renames; `maxLezen`: the texts read per update.
    BijgehoudenZoek(QString rol, std::chrono::milliseconds vangnet, std::chrono::milliseconds verversen,
                    int maxLezen = std::numeric_limits<int>::max());

    // What is kept, brought up to date under `wortel` with what the app told
    // since the last time and with `ongemeld` (changes found by looking, the
    // app told nothing of); the whole root is searched with `heel`. Nothing
    // where the app cannot search itself. `rollen`: the roles read in this
    // look by other readers of the same changes.
    std::optional<QList<Vondst>> werkBij(Accessibility& ax, const AXElement& wortel, qint64 nu, bool heel,
                                         const QList<Accessibility::Wijziging>& ongemeld,
                                         const std::function<QString(const AXElement&)>& tekst,
                                         AXLezer::Rollen* rollen = nullptr);
    // The first kept element whose text passes and that is still there;
    // those that went are taken away on the way. `weg`: one that passed
    // had gone without a word from the app (not with a child it took away).
    std::optional<Vondst> eerste(Accessibility& ax, const std::function<bool(const QString&)>& past,
                                 bool* weg = nullptr);
    // The last werkBij() searched the whole root.
    bool heelGezocht() const { return m_heel; }
    void zetVangnet(std::chrono::milliseconds vangnet) { m_vangnet = vangnet; }
    // Some of what is kept has its text still to be read: eerste() passes
    // those over. `sinds`: of what came after that moment.
    bool onvolledig() const { return m_ongelezen > 0 || !m_uitgesteld.isEmpty(); }
    bool onvolledig(qint64 sinds) const;
    bool heeftOngelezen() const { return m_ongelezen > 0; }
    qsizetype aantal() const { return m_vondsten.size(); }
    std::optional<qint64> laatstHeel() const { return m_laatstHeel; }

private:
    // Applies the changes; false where a search failed.
    bool pasToe(Accessibility& ax, const AXElement& wortel, const QList<Accessibility::Wijziging>& gemeld, qint64 nu,
                AXLezer::Rollen& rollen);
    bool isUitgesteldAanDeBeurt(qint64 nu) const;
    // The element and its parents up to `wortel`; nothing when it is not
    // under it (elsewhere, or gone).
    std::optional<QList<AXElement>> keten(Accessibility& ax, const AXElement& wortel, const AXElement& e);
    // `a` comes before `b` in the document; nothing when one of them went.
    std::optional<bool> voor(Accessibility& ax, const AXElement& wortel, const AXElement& a, const AXElement& b);
    // Puts `blok` (found together, in order) where it belongs.
    void voegIn(Accessibility& ax, const AXElement& wortel, const QList<AXElement>& blok);
    // Takes the element at `i` away, and the elements right after it that
    // went with it; gives what it took.
    QList<Vondst> neemWeg(Accessibility& ax, qsizetype i);
    bool isEr(Accessibility& ax, const AXElement& e);

    // Ranks what came with `kind` by the child of it that it came in.
    void deelOp(Accessibility& ax, const AXElement& kind, const QList<AXElement>& nieuw);
    // Reads the texts of what is kept, within the budget.
    void leesTeksten(Accessibility& ax, const AXElement& wortel, qint64 nu,
                     const std::function<QString(const AXElement&)>& tekst);

    QString m_rol;
    std::chrono::milliseconds m_vangnet;
    std::chrono::milliseconds m_verversen;
    int m_maxLezen;
    qsizetype m_ongelezen = 0;
    std::optional<qint64> m_gelezenOp; // when texts were last read beyond the renamed
    // Of what was put in by a change and is not read yet: how many came
    // with it.
    QHash<AXElement, qsizetype> m_deel;
    // Of what is not read yet: when it came.
    QHash<AXElement, qint64> m_gekomen;
    // Long lists put in, to be searched a little later, and when they came.
    QList<std::pair<AXElement, qint64>> m_uitgesteld;
    AXElement m_wortel;
    QList<Vondst> m_vondsten;
    AXLezer::Geheugen m_geheugen;
    std::optional<quint64> m_stand; // the app's, at the last update
    std::optional<qint64> m_laatstHeel;
    bool m_heel = false;
    // A child that held found elements may have been taken away since the
    // whole search: those met that went, went with it.
    bool m_metWeg = false;
    // The children added since the whole search, with what was found in
    // each (and in what was added under it since).
    QHash<AXElement, QList<AXElement>> m_toegevoegd;
    // An element's parent, as read in this update.
    QHash<AXElement, AXElement> m_ouders;
    // Children read in this update, to place elements in order.
    QHash<AXElement, QList<AXElement>> m_kinderen;
};
