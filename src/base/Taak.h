#pragma once

#include "base/Klok.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

// The handle of one running coroutine. QCoro tasks cannot be cancelled, so the
// work receives a token and checks it after every suspension; starting a new
// piece of work (or destroying the handle) cancels the one before.
//
// The work must not capture a raw `this` that can die while it is suspended:
// hold a QPointer and check it after each co_await.
class Taak {
public:
    Taak() = default;
    Taak(const Taak&) = delete;
    Taak& operator=(const Taak&) = delete;
    Taak(Taak&&) noexcept = default;
    Taak& operator=(Taak&& ander) noexcept
    {
        if (this != &ander) {
            annuleer();
            m_staat = std::move(ander.m_staat);
        }
        return *this;
    }
    ~Taak() { annuleer(); }

    template <typename Werk>
    void start(Werk&& werk)
    {
        annuleer();
        auto staat = std::make_shared<Staat>();
        staat->token = nieuwToken();
        m_staat = staat;
        volg(std::decay_t<Werk>(std::forward<Werk>(werk)), staat);
    }

    void annuleer()
    {
        if (m_staat)
            m_staat->token->annuleer();
        m_staat.reset();
    }

    // True from start() until the work has returned; false after annuleer().
    bool loopt() const { return m_staat && !m_staat->klaar; }
    Token token() const { return m_staat ? m_staat->token : Token{}; }

private:
    struct Staat {
        Token token;
        bool klaar = false;
    };

    // The callable lives in this frame: a coroutine lambda's captures must
    // outlive every suspension, and the caller's temporary would not.
    template <typename Werk>
    static QCoro::Task<> volg(Werk werk, std::shared_ptr<Staat> staat)
    {
        co_await werk(staat->token);
        staat->klaar = true;
    }

    std::shared_ptr<Staat> m_staat;
};
