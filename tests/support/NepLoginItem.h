#pragma once

#include "platform/LoginItem.h"

#include <optional>

// A login item that counts the calls. It holds its state in memory and fails
// every call with `fout` while that is set; given a real one (`echt`) it
// passes every call on to that instead.
class NepLoginItem : public LoginItem {
public:
    NepLoginItem() = default;
    explicit NepLoginItem(LoginItem& echt) : m_echt(&echt) {}

    bool staatAan = false;
    std::optional<QString> fout;
    int registraties = 0;
    int deregistraties = 0;

    bool aan() const override { return m_echt ? m_echt->aan() : staatAan; }
    Uitkomst registreer() override
    {
        ++registraties;
        return m_echt ? m_echt->registreer() : zet(true);
    }
    Uitkomst deregistreer() override
    {
        ++deregistraties;
        return m_echt ? m_echt->deregistreer() : zet(false);
    }

private:
    Uitkomst zet(bool nieuw)
    {
        if (fout)
            return Mislukt{*fout};
        staatAan = nieuw;
        return Gelukt{};
    }

    LoginItem* m_echt = nullptr;
};
