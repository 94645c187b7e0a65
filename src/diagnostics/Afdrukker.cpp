#include "diagnostics/Afdrukker.h"

#include "diagnostics/StilstaandeAnimaties.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// A view named by its type alone may come from any module with views.
const QString moduleMetViews =
    QStringLiteral("import VelmorCall.Theme\nimport VelmorCall.Card\nimport VelmorCall.Panel\n"
                   "import VelmorCall.Onboarding\nimport VelmorCall.Settings\n");

// A real-time guard only: a frame normally comes within milliseconds.
constexpr int wachtGrens = 10000;

template <typename Signaal, typename Bron>
bool wachtOp(Bron* bron, Signaal signaal)
{
    QEventLoop lus;
    QTimer grens;
    grens.setSingleShot(true);
    QObject::connect(&grens, &QTimer::timeout, &lus, [&lus] { lus.exit(1); });
    QObject::connect(bron, signaal, &lus, [&lus] { lus.exit(0); });
    grens.start(wachtGrens);
    return lus.exec() == 0;
}

// Windows come in whole points; the ground fills all of it.
QSize vensterMaat(const QQuickItem& item, int rand)
{
    return {int(std::ceil(item.width())) + 2 * rand, int(std::ceil(item.height())) + 2 * rand};
}

struct Tekst {
    QRectF plek;
    QString tekst;
};

// Hidden or fully faded items are left out together with all they hold,
// and so are texts wholly outside an item that clips them (`zicht`, in the
// root's coordinates).
void verzamel(const QQuickItem* item, const QQuickItem* wortel, QRectF zicht, QList<Tekst>& uit)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF plek = item->mapRectToItem(wortel, QRectF(0, 0, item->width(), item->height()));
    if (item->clip())
        zicht = zicht.intersected(plek);
    const bool isTekst =
        item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput");
    if (isTekst) {
        // A field shows its display text: dots for a password.
        QString tekst = item->property(item->inherits("QQuickTextInput") ? "displayText" : "text").toString();
        const QVariant icoon = item->property("icon");
        if (icoon.typeId() == QMetaType::QString)
            tekst = icoon.toString().isEmpty() ? QString() : QLatin1Char('[') + icoon.toString() + QLatin1Char(']');
        tekst.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!tekst.trimmed().isEmpty() && plek.intersects(zicht))
            uit.append({plek, tekst});
    }
    for (const QQuickItem* kind : item->childItems())
        verzamel(kind, wortel, zicht, uit);
}

} // namespace

Afdrukker::Opstelling::~Opstelling()
{
    // The view goes before its window so that nothing renders half torn down.
    delete m_item.data();
}

bool Afdrukker::Afdruk::bewaar(const QString& pad) const
{
    QDir().mkpath(QFileInfo(pad).absolutePath());
    if (beeld.isNull() || !beeld.save(pad + QStringLiteral(".png"), "PNG"))
        return false;
    QFile dump(pad + QStringLiteral(".txt"));
    if (!dump.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    for (const QString& t : teksten)
        dump.write(t.toUtf8() + '\n');
    return true;
}

void Afdrukker::bereidProcesVoor()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // The basic loop runs animations on the installed driver only.
    qputenv("QSG_RENDER_LOOP", "basic");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(schaal));
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

Afdrukker::Afdrukker(QObject* ouder)
    : QObject(ouder), m_engine(std::make_unique<QQmlEngine>()), m_animaties(new StilstaandeAnimaties(this))
{
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Pictures show endless animations at the time asked for, though the
    // window shows only once the picture is due.
    QQmlComponent zet(m_engine.get());
    zet.setData("import QtQml\nimport VelmorCall.Theme\nQtObject { Component.onCompleted: Beweging.altijd = true }\n",
                QUrl(QStringLiteral("qrc:/afdrukker/Bewegingen.qml")));
    delete zet.create();
}

Afdrukker::~Afdrukker() = default;

std::unique_ptr<Afdrukker::Opstelling> Afdrukker::stelOp(const Opdracht& opdracht)
{
    auto opstelling = bouw(opdracht);
    if (opstelling->fout.isEmpty() && toon(*opstelling))
        m_opgesteld.append(opstelling->venster());
    return opstelling;
}

std::unique_ptr<Afdrukker::Opstelling> Afdrukker::bouw(const Opdracht& opdracht)
{
    auto opstelling = std::unique_ptr<Opstelling>(new Opstelling);
    const auto mislukt = [&](QString waarom) {
        opstelling->fout = std::move(waarom);
        return std::move(opstelling);
    };

    // The view hangs under a plain item that forces the scheme and paints
    // the background, so the grab holds both.
    QQmlComponent omhulsel(m_engine.get());
    omhulsel.setData(QStringLiteral("import QtQuick\nimport VelmorCall.Theme\nRectangle { Rol.weergave: \"%1\" }\n")
                         .arg(opdracht.donker ? QStringLiteral("donker") : QStringLiteral("licht"))
                         .toUtf8(),
                     QUrl(QStringLiteral("qrc:/afdrukker/Omhulsel.qml")));
    std::unique_ptr<QQuickItem> wortel(qobject_cast<QQuickItem*>(omhulsel.create()));
    if (!wortel)
        return mislukt(omhulsel.errorString());
    wortel->setProperty("color", opdracht.achtergrond);

    QQmlComponent component(m_engine.get());
    if (!opdracht.bron.isEmpty())
        component.loadUrl(opdracht.bron);
    else
        component.setData((moduleMetViews + QStringLiteral("%1 {}\n").arg(opdracht.type)).toUtf8(),
                          QUrl(QStringLiteral("qrc:/afdrukker/%1.qml").arg(opdracht.type)));
    if (component.isError())
        return mislukt(component.errorString());
    QObject* object = component.beginCreate(m_engine->rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        return mislukt(component.isError() ? component.errorString() : QStringLiteral("not a visual item"));
    }
    item->setParentItem(wortel.get());
    component.setInitialProperties(item, opdracht.eigenschappen);
    component.completeCreate();
    if (component.isError()) {
        delete item;
        return mislukt(component.errorString());
    }
    if (opdracht.maat)
        item->setSize(*opdracht.maat);
    if (item->width() <= 0 || item->height() <= 0) {
        delete item;
        return mislukt(QStringLiteral("the view has no size; give one"));
    }

    opstelling->m_rand = opdracht.rand;
    item->setPosition(QPointF(opdracht.rand, opdracht.rand));
    const QSize punten = vensterMaat(*item, opdracht.rand);
    opstelling->m_venster = std::make_unique<QQuickWindow>();
    QQuickWindow& venster = *opstelling->m_venster;
    venster.setColor(opdracht.achtergrond);
    wortel->setSize(punten);
    venster.resize(punten);
    wortel->setParentItem(venster.contentItem());
    wortel.release()->setParent(&venster);
    opstelling->m_item = item;
    return opstelling;
}

bool Afdrukker::toon(Opstelling& opstelling)
{
    QQuickWindow& venster = *opstelling.m_venster;
    venster.show();
    if (!wachtOp(&venster, &QQuickWindow::frameSwapped)) {
        opstelling.fout = QStringLiteral("no frame was rendered");
        return false;
    }
    // A layout settles its size in its first pass: a view that grew or
    // shrank there gets a window of the size it settled at.
    QQuickItem* item = opstelling.m_item;
    const QSize punten = vensterMaat(*item, opstelling.m_rand);
    if (punten == venster.size() || punten.isEmpty())
        return true;
    item->parentItem()->setSize(punten);
    venster.resize(punten);
    if (!wachtOp(&venster, &QQuickWindow::frameSwapped)) {
        opstelling.fout = QStringLiteral("no frame was rendered");
        return false;
    }
    return true;
}

// Qt's software renderer does not always bring back an item that lay under
// another in an earlier frame, and its grabToImage() drops the alpha
// channel once the view holds an opaque item. So every picture is the first
// frame of a fresh scene, grabbed whole over an opaque ground; a view
// without a ground of its own is drawn over black and over white, which
// gives back its alpha.
Afdrukker::Afdruk Afdrukker::maak(const Opdracht& opdracht)
{
    Afdruk afdruk;
    const auto teken = [&](const QColor& grond) -> QImage {
        Opdracht o = opdracht;
        o.achtergrond = grond;
        const auto opstelling = bouw(o);
        vooruit(opdracht.animatieTijd);
        if (opstelling->fout.isEmpty())
            toon(*opstelling);
        if (!opstelling->fout.isEmpty()) {
            afdruk.fout = opstelling->fout;
            return {};
        }
        if (afdruk.teksten.isEmpty())
            afdruk.teksten = zichtbareTeksten(opstelling->item());
        return opstelling->venster()->grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };

    if (opdracht.achtergrond.alpha() == 255) {
        afdruk.beeld = teken(opdracht.achtergrond);
        return afdruk;
    }
    const QImage opZwart = teken(Qt::black);
    const QImage opWit = afdruk.fout.isEmpty() ? teken(Qt::white) : QImage();
    if (!afdruk.fout.isEmpty() || opZwart.size() != opWit.size()) {
        if (afdruk.fout.isEmpty())
            afdruk.fout = QStringLiteral("the view could not be grabbed");
        return afdruk;
    }
    // Over black a pixel is its premultiplied colour; white shows through by 1 − alpha.
    QImage beeld(opZwart.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < beeld.height(); ++y) {
        const auto* z = reinterpret_cast<const QRgb*>(opZwart.constScanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(opWit.constScanLine(y));
        auto* uit = reinterpret_cast<QRgb*>(beeld.scanLine(y));
        for (int x = 0; x < beeld.width(); ++x) {
            const int doorlaat =
                ((qRed(w[x]) - qRed(z[x])) + (qGreen(w[x]) - qGreen(z[x])) + (qBlue(w[x]) - qBlue(z[x])) + 1) / 3;
            const int alfa = std::clamp(255 - doorlaat, 0, 255);
            uit[x] = qRgba(std::min(qRed(z[x]), alfa), std::min(qGreen(z[x]), alfa), std::min(qBlue(z[x]), alfa), alfa);
        }
    }
    if (opdracht.achtergrond.alpha() > 0) {
        QImage samen(beeld.size(), QImage::Format_ARGB32_Premultiplied);
        samen.fill(opdracht.achtergrond);
        QPainter p(&samen);
        p.drawImage(0, 0, beeld);
        p.end();
        beeld = samen;
    }
    afdruk.beeld = beeld;
    return afdruk;
}

Afdrukker::Afdruk Afdrukker::neem(const Opstelling& opstelling)
{
    Afdruk afdruk;
    afdruk.fout = opstelling.fout;
    if (afdruk.fout.isEmpty()) {
        afdruk.beeld = opstelling.venster()->grabWindow();
        afdruk.teksten = zichtbareTeksten(opstelling.item());
    }
    return afdruk;
}

void Afdrukker::vooruit(int ms)
{
    m_opgesteld.removeAll(nullptr);
    for (QQuickWindow* venster : std::as_const(m_opgesteld)) {
        if (!venster->isVisible())
            continue;
        venster->update();
        wachtOp(venster, &QQuickWindow::frameSwapped);
    }
    // Animations started since come in through queued calls, two deep.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    m_animaties->vooruit(ms);
}

QStringList Afdrukker::zichtbareTeksten(const QQuickItem* wortel)
{
    QList<Tekst> teksten;
    if (wortel)
        verzamel(wortel, wortel, QRectF(-1e9, -1e9, 2e9, 2e9), teksten);
    std::stable_sort(teksten.begin(), teksten.end(),
                     [](const Tekst& a, const Tekst& b) { return a.plek.center().y() < b.plek.center().y(); });
    // Texts whose middles fall within one another's height share a line.
    QList<QList<Tekst>> regels;
    for (const Tekst& t : teksten) {
        if (!regels.isEmpty()) {
            const QRectF& vorige = regels.last().first().plek;
            if (t.plek.center().y() <= vorige.bottom() && vorige.center().y() >= t.plek.top()) {
                regels.last().append(t);
                continue;
            }
        }
        regels.append({t});
    }
    QStringList uit;
    for (auto& regel : regels) {
        std::stable_sort(regel.begin(), regel.end(),
                         [](const Tekst& a, const Tekst& b) { return a.plek.left() < b.plek.left(); });
        for (const Tekst& t : regel)
            uit << t.tekst;
    }
    return uit;
}
