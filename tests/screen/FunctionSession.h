#pragma once
// A session for view tests: its commands go to the test's own functions.
#include "protocol/ISessionCommands.h"

#include <functional>
#include <utility>

class FunctionSession final : public ISessionCommands
{
public:
    FunctionSession() = default;
    FunctionSession(std::function<void(const QByteArray&)> send, std::function<bool(int)> key,
                    std::function<void()> connect)
        : m_send(std::move(send))
        , m_key(std::move(key))
        , m_connect(std::move(connect))
    {
    }

    void SendCommand(const QByteArray& text) override
    {
        if (m_send)
            m_send(text);
    }
    bool KeyCommand(int virtualKey) override { return m_key && m_key(virtualKey); }
    void ConnectToServer() override
    {
        if (m_connect)
            m_connect();
    }
    // As the document does: the player's disconnect is the line "exit".
    void Disconnect() override { SendCommand("exit"); }
    const SessionState& session() const override { return m_session; }
    void ToggleEcho(SessionState::EchoBits) override { }
    bool OnOpenDocument(const QString&) override { return false; }
    bool SaveDocument(const QString&) override { return false; }
    void SelectCharacter(const QByteArray&) override { }

private:
    std::function<void(const QByteArray&)> m_send;
    std::function<bool(int)> m_key;
    std::function<void()> m_connect;
    SessionState m_session;
};
