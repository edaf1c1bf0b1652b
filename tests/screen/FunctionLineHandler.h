#pragma once
// A line handler and a key filter for log-control tests: each call goes to the test's function, when
// it has given one.
#include "CMarkupEdit.h"
#include "IKeyFilter.h"
#include "ILogLineHandler.h"

#include <functional>

class FunctionLineHandler final : public ILogLineHandler
{
public:
    std::function<void(QByteArrayView)> write;
    std::function<void(CLogBuffer::Block&)> decorate;
    bool readsEachLine = true;  // false: the log may keep lines unread until they are shown

    bool ReadsEachLine() const override { return readsEachLine; }
    void WriteLine(QByteArrayView plainLine) override
    {
        if (write)
            write(plainLine);
    }
    void DecorateLine(CLogBuffer::Block& line) override
    {
        if (decorate)
            decorate(line);
    }
};

class FunctionKeyFilter final : public IKeyFilter
{
public:
    explicit FunctionKeyFilter(std::function<bool(CMarkupEdit&, QKeyEvent&)> filter) : m_filter(std::move(filter)) { }
    bool FilterKey(CMarkupEdit& source, QKeyEvent& event) override { return m_filter(source, event); }

private:
    std::function<bool(CMarkupEdit&, QKeyEvent&)> m_filter;
};
