#include "card/CallerPanelController.h"

CallerPanelController& CallerPanelController::shared()
{
    static auto* paneel = new CallerPanelController;
    return *paneel;
}

void CallerPanelController::toon()
{
    if (m_zichtbaar)
        return;
    m_zichtbaar = true;
    Q_EMIT zichtbaarGewijzigd();
}

void CallerPanelController::verberg()
{
    if (!m_zichtbaar)
        return;
    m_zichtbaar = false;
    Q_EMIT zichtbaarGewijzigd();
}
