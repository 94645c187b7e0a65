#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

// Room between the lines of a TextEdit, which has no lineHeight of its own
// as Text has. It holds after every new text.
//
//     TextEdit {
//         id: tekst
//         Regelafstand { document: tekst.textDocument; afstand: 3 }
//     }
class Regelafstand : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentGewijzigd)
    Q_PROPERTY(qreal afstand READ afstand WRITE setAfstand NOTIFY afstandGewijzigd)

public:
    explicit Regelafstand(QObject* ouder = nullptr);

    QQuickTextDocument* document() const { return m_document; }
    void setDocument(QQuickTextDocument* document);
    qreal afstand() const { return m_afstand; }
    void setAfstand(qreal afstand);

Q_SIGNALS:
    void documentGewijzigd();
    void afstandGewijzigd();

private:
    void pasToe();

    QPointer<QQuickTextDocument> m_document;
    QMetaObject::Connection m_volg;
    qreal m_afstand = 0;
    bool m_bezig = false;
};
