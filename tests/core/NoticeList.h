#pragma once
// A notice sink for tests: keeps each notice it is given.
#include "core/INoticeSink.h"

#include <QStringList>

class NoticeList final : public INoticeSink
{
public:
    QStringList notices;

    void Notice(const QString& text) override { notices << text; }
};
