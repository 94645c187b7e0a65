#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class LoginItem;

// The launch-at-login switch of the two windows. `aan` is read from the login
// item when the window builds this and again on herlees() (the settings
// window, which lives on, asks whenever it is shown); otherwise only the
// user's flips (kies) change it. A flip registers or unregisters the app; when that fails
// the switch goes back to what it was, which is no new choice and so calls
// nothing, and one log line keeps the reason. In preview mode a flip only
// moves the switch.
//
//     Opstarten { id: opstarten; voorbeeld: venster.voorbeeld }
//     Schakelaar { aan: opstarten.aan; onOmgezet: (nieuw) => opstarten.kies(nieuw) }
class Opstarten : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool aan READ aan NOTIFY aanGewijzigd)
    Q_PROPERTY(bool voorbeeld READ voorbeeld WRITE setVoorbeeld NOTIFY voorbeeldGewijzigd)

public:
    // The desktop's own login item.
    explicit Opstarten(QObject* ouder = nullptr);
    explicit Opstarten(LoginItem& item, QObject* ouder = nullptr);

    bool aan() const { return m_aan; }
    bool voorbeeld() const { return m_voorbeeld; }
    void setVoorbeeld(bool voorbeeld);

    // The user turned the switch to `nieuw`.
    Q_INVOKABLE void kies(bool nieuw);
    // Reads the login item again: another window may have changed it.
    void herlees();

Q_SIGNALS:
    void aanGewijzigd();
    void voorbeeldGewijzigd();

private:
    void zet(bool aan);

    LoginItem& m_item;
    bool m_aan = false;
    bool m_voorbeeld = false;
};
