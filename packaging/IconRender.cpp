// Draws the program's icon as PNG files of the hicolor sizes, from its SVG:
// IconRender <icon.svg> <output folder> <size>... writes <folder>/<size>.png.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when the application is constructed, so this must come first;
    // no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Program name, SVG, folder and at least one size.
    if (args.size() < 4) {
        std::fputs("usage: IconRender icon.svg folder size...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "IconRender: cannot read %s\n", argv[1]);
        return 1;
    }
    for (qsizetype i = 3; i < args.size(); ++i) {
        const int size = args[i].toInt();
        // toInt() gives 0 for text that is not a number, so this test catches that too. Sizes
        // already drawn stay on disk.
        if (size <= 0) {
            std::fprintf(stderr, "IconRender: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; without this, areas the icon leaves empty would show
        // garbage.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const QString path = args[2] + QStringLiteral("/%1.png").arg(size);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "IconRender: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
