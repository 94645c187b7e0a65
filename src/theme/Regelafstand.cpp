#include "theme/Regelafstand.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

Regelafstand::Regelafstand(QObject* ouder) : QObject(ouder) {}

void Regelafstand::setDocument(QQuickTextDocument* document)
{
    if (document == m_document)
        return;
    disconnect(m_volg);
    m_document = document;
    // A new text brings blocks in the default format.
    if (QTextDocument* tekst = document ? document->textDocument() : nullptr)
        m_volg = connect(tekst, &QTextDocument::contentsChanged, this, &Regelafstand::pasToe);
    pasToe();
    Q_EMIT documentGewijzigd();
}

void Regelafstand::setAfstand(qreal afstand)
{
    if (qFuzzyCompare(afstand, m_afstand))
        return;
    m_afstand = afstand;
    pasToe();
    Q_EMIT afstandGewijzigd();
}

void Regelafstand::pasToe()
{
    QTextDocument* tekst = m_document ? m_document->textDocument() : nullptr;
    // Setting the format changes the contents too.
    if (!tekst || m_bezig)
        return;
    m_bezig = true;
    QTextCursor cursor(tekst);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat opmaak;
    opmaak.setLineHeight(m_afstand, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(opmaak);
    m_bezig = false;
}
