#pragma once

#include "CDrawBitmap.h"

#include <QByteArray>

// A picture with the name it was asked for (a character picture of the picture cache).
class CNamedBitmap : public CDrawBitmap
{
public:
    CNamedBitmap() = default;
    ~CNamedBitmap() override;

    const QByteArray& Name() const { return m_name; }
    void SetName(const QByteArray& name) { m_name = name; }

private:
    QByteArray m_name;
};
