#pragma once
// The answer to a selection list. Rows count from 0 in list order; row 8 stands for the next page and
// the page offset counts the rows of the pages already passed.
#include <QByteArray>
#include <QList>

#include <optional>

namespace ListChoice {

constexpr int kNextPageRow = 8;
constexpr int kMaxSelected = 10;

// selectedRows ascending. Nothing is sent (nullopt) when no row is selected; pageOffset is updated.
std::optional<QByteArray> Answer(const QList<int>& selectedRows, int& pageOffset);

}
