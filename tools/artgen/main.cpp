// artgen: writes the project's pictures.
//   artgen builtin DIR   the built-in pictures, DIR/<id>.png and DIR/vorn.png
//   artgen assets DIR    the run-folder pictures, DIR/CHIP, DIR/CHARA
//   artgen contact FILE  a contact sheet of everything
//   artgen icons DIR     the application icon for the hicolor theme, DIR/<size>/apps/vorn.*
#include "CArtWriter.h"
#include "CIconSet.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: artgen builtin|assets|contact|icons PATH\n");
        return 2;
    }
    QString error;
    bool ok = false;
    if (args[1] == QLatin1String("builtin"))
        ok = artgen::CArtWriter::WriteBuiltin(args[2], &error);
    else if (args[1] == QLatin1String("assets"))
        ok = artgen::CArtWriter::WriteRunFolder(args[2], &error);
    else if (args[1] == QLatin1String("contact"))
        ok = artgen::CArtWriter::WriteContactSheet(args[2], &error);
    else if (args[1] == QLatin1String("icons"))
        ok = artgen::CIconSet::Write(args[2], &error);
    else
        error = QStringLiteral("unknown mode ") + args[1];
    if (!ok)
        std::fprintf(stderr, "artgen: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}
