#pragma once
// A picture file read with bounded cost: the file through BoundedFile (a regular file of at most
// 16 MiB), and a picture whose decoded size would pass 4,096 × 4,096 pixels or 64 MiB refused from its
// header before it is decoded. Refusals are named in the log. Qt resources (":/...") are built in and
// read as they are.
#include <QImage>
#include <QString>

namespace PictureFile {

constexpr int kMaxSide = 4096;
constexpr qint64 kMaxDecodedBytes = 64 * 1024 * 1024;

// A null image when the file is missing, refused or not a picture.
QImage Read(const QString& path);

}
