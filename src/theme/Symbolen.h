#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The named symbols the views show, drawn from the bundled icon font
// (Material Icons). Names are those of the design; each maps to the glyph
// that reads the same: outlined where the name has no ".fill", drawn larger
// where the font's glyph is much slighter than its neighbours at the same
// size, and with a small second glyph on the lower right for a name with
// ".badge.".
//
// QML:  Symbool { icon: "phone.fill"; grootte: 16 }
class Symbolen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    struct Symbool {
        const char* naam;      // design name, e.g. "phone.fill"
        char16_t teken;        // code point in the icon font
        const char* materiaal; // the icon font's own name for the glyph
        qreal schaal = 1;      // drawn this much larger than the size asked for
        char16_t badge = 0;    // the small glyph on the lower right; 0: none
        const char* badgeMateriaal = nullptr;
    };
    static const QList<Symbool>& tabel();

    static std::optional<QChar> glyph(const QString& naam);
    // The glyph as text; empty for an unknown name.
    Q_INVOKABLE static QString teken(const QString& naam);
    // How much larger than its size the glyph is drawn.
    Q_INVOKABLE static qreal schaal(const QString& naam);
    // The badge glyph as text; empty when the symbol has none.
    Q_INVOKABLE static QString badge(const QString& naam);
    // The icon font at the size of a symbol of `grootte` design points.
    Q_INVOKABLE static QFont font(qreal grootte);
    static QString bestand();
};
