#include "TestOmgeving.h"
#include "platform/SecretStore.h"
#include "service/Kluis.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QUuid>

namespace {

QString programma() { return QCoreApplication::applicationDirPath() + QStringLiteral("/kluis-proces"); }

// Runs kluis-proces and gives its output without the final line break.
QString kluisProces(const QStringList& args)
{
    QProcess p;
    p.start(programma(), args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<loopt nog>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Runs `lichaam` (sh) on a bus and keyring of its own, so that locking it
// touches nothing else; with `open` the keyring is unlocked with a password.
// In it: $P is kluis-proces, `vergrendel` locks the keyring, `ontgrendel`
// starts it again unlocked (as a new log-in does), and
// `start <regel> [<instelling>]` runs the app until it logs the line or its
// settings ($INI) hold the setting, then stops it and says which it saw.
// Gives the output lines.
QStringList inSessie(bool open, const QString& lichaam)
{
    const QString script = QStringLiteral(R"sh(
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export HOME=$(mktemp -d) XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state INI="$HOME/.config/Velmor/Velmor Call.conf"
mkdir -p "$HOME/.config/Velmor" "$HOME/logs" && printf '[General]\nonboardingKlaar=true\n' >"$INI"
export QT_QPA_PLATFORM=offscreen VELMOR_CALL_ELEVATE_LOGS=$HOME/logs
export VELMOR_CALL_VERSIE_URL=http://127.0.0.1:1/call/versie.json
dbus-run-session -- sh -c '
  # Asking the bus who owns the name does not start a keyring of its own.
  er() { dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
           org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; }
  # An unlocked keyring is ready once its login collection is the default.
  klaar() { dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
              org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null | grep -q login; }
  vergrendel() { dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
      org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login >/dev/null; }
  start() {
    "$A" >"$HOME/app.log" 2>&1 & a=$!
    gezien="niets"
    for i in $(seq 1200); do
      { [ -n "$1" ] && grep -qF "$1" "$HOME/app.log"; } && gezien="$1" && break
      { [ -n "$2" ] && grep -qxF "$2" "$INI"; } && gezien="$2" && break
      sleep 0.05
    done
    kill $a; wait $a 2>/dev/null
    echo "app: $gezien"
  }
  # The keyring as at log-in: its daemon started with the password.
  ontgrendel() {
    [ -n "$k" ] && { kill $k; wait $k 2>/dev/null; }
    printf pw | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 & k=$!
    for i in $(seq 200); do er && break; sleep 0.05; done
    for i in $(seq 200); do klaar && break; sleep 0.05; done
  }
  k=
  if [ "$1" = open ]; then
    ontgrendel
  else
    gnome-keyring-daemon --foreground --components=secrets >/dev/null 2>&1 & k=$!
    for i in $(seq 200); do er && break; sleep 0.05; done
  fi
  eval "$2" >&3
  kill $k; wait $k 2>/dev/null
' sh "$1" "$2" 3>&1 >/dev/null
rm -rf "$HOME" "$XDG_RUNTIME_DIR"
)sh");
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("P"), programma());
    env.insert(QStringLiteral("A"), QStringLiteral(VELMOR_CALL_PROGRAMMA));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"), script, QStringLiteral("bash"),
             open ? QStringLiteral("open") : QStringLiteral("dicht"), lichaam});
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return {QStringLiteral("<sessie mislukt>")};
    QStringList regels;
    for (const QString& r : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!r.isEmpty() && !r.contains(QLatin1String("[velmor]")))
            regels << r;
    return regels;
}

} // namespace

class TestSleutelbos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eenProcesSchrijftEenAnderLeest()
    {
        VEREIS_DIENST(Sleutelbos);
        const QString geheim = QStringLiteral("vlm_live_") + QUuid::createUuid().toString(QUuid::Id128);
        Kluis hier(SecretStore::systeem());
        QVERIFY(QCoro::waitFor(hier.setAsync(geheim, QStringLiteral("velmor-mcp"))));
        QCOMPARE(kluisProces({"lees", "velmor-mcp"}), geheim);

        // The other way round, and the other process kept our entry.
        QCOMPARE(kluisProces({"zet", "lookup-tokens", "t1\nt2"}), QStringLiteral("bewaard"));
        Kluis opnieuw(SecretStore::systeem());
        QCOMPARE(QCoro::waitFor(opnieuw.getAsync(QStringLiteral("lookup-tokens"))), QStringLiteral("t1\nt2"));
        QCOMPARE(QCoro::waitFor(opnieuw.getAsync(QStringLiteral("velmor-mcp"))), geheim);
    }

    // A locked or missing keyring answers "not found"; the store must say it
    // could not read instead.
    void vergrendeldOfOntbrekendIsNietLeeg()
    {
        VEREIS_DIENST(Sleutelbos);
        const QStringList open = inSessie(true, QStringLiteral(R"sh(
"$P" zet velmor-mcp s3cret
vergrendel
"$P" lees velmor-mcp
"$P" ruw kluis
)sh"));
        const QStringList dicht = inSessie(false, QStringLiteral(R"("$P" ruw kluis)"));
        QCOMPARE(
            open + dicht,
            (QStringList{"bewaard", "(niets)", "mislukt sleutelbos vergrendeld", "mislukt geen standaardsleutelbos"}));
    }

    // The app started while the keyring is locked reads nothing, so it must
    // write nothing: every secret and source stays as it was, the sign-in is
    // not recorded as absent, and once unlocked the next start has them all.
    void vergrendeldeStartVerliestNiets()
    {
        VEREIS_DIENST(Sleutelbos);
        const QStringList regels = inSessie(true, QStringLiteral(R"sh(
"$P" zet velmor-mcp vlm_live_sleutel >/dev/null
"$P" zet velmor-access vlm_at_toegang >/dev/null
"$P" zet velmor-refresh ververs >/dev/null
"$P" zet lookup-tokens '[{"token":"bron-een","agentID":"a1","naam":"Balie"}]' >/dev/null
voor=$("$P" ruw kluis)
vergrendel
start "kluis niet te lezen"
ontgrendel
[ "$("$P" ruw kluis)" = "$voor" ] && echo "kluis ongewijzigd"
grep -q velmorOAuthGekoppeld "$INI" || echo "koppeling niet vastgelegd"
start "" velmorOAuthGekoppeld=true
for naam in velmor-mcp velmor-access velmor-refresh lookup-tokens; do "$P" lees $naam; done
)sh"));
        QCOMPARE(regels,
                 (QStringList{"app: kluis niet te lezen", "kluis ongewijzigd", "koppeling niet vastgelegd",
                              "app: velmorOAuthGekoppeld=true", "vlm_live_sleutel", "vlm_at_toegang", "ververs",
                              R"([{"token":"bron-een","agentID":"a1","naam":"Balie"}])"}));
    }
};

QTEST_GUILESS_MAIN(TestSleutelbos)
#include "tst_sleutelbos.moc"
