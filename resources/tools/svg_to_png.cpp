// Build-time tool: renders SVG files into PNG files at the size each SVG declares, on a
// transparent background. The window loads its pictures as PNG from the plug-in's data
// folder; the sources are kept as SVG.
//
// Usage: svg_to_png IN.svg OUT.png [IN.svg OUT.png ...]
// Any warning Qt Svg reports (an attribute or element it ignores) fails the run: the
// picture would silently differ from its source.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstring>

namespace {

int g_warnings = 0;

// Qt Svg reports what it skips under the logging category "qt.svg"; other messages (a
// missing runtime folder on a build machine) say nothing about the pictures.
void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool fromSvg = context.category && std::strncmp(context.category, "qt.svg", 6) == 0;
    if (fromSvg && type != QtDebugMsg && type != QtInfoMsg)
        ++g_warnings;
    std::fprintf(stderr, "svg_to_png: %s\n", qPrintable(message));
}

bool render(const QString& in, const QString& out)
{
    const int warningsBefore = g_warnings;
    QSvgRenderer renderer(in);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg_to_png: cannot read %s\n", qPrintable(in));
        return false;
    }
    const QSize size = renderer.defaultSize();
    if (size.isEmpty()) {
        std::fprintf(stderr, "svg_to_png: %s declares no size\n", qPrintable(in));
        return false;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter);
    painter.end();
    if (g_warnings != warningsBefore) {
        std::fprintf(stderr, "svg_to_png: %s uses what Qt Svg does not draw\n", qPrintable(in));
        return false;
    }
    if (!image.convertToFormat(QImage::Format_ARGB32).save(out, "PNG")) {
        std::fprintf(stderr, "svg_to_png: cannot write %s\n", qPrintable(out));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Never needs a display, also where one is configured.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(countWarnings);
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: svg_to_png IN.svg OUT.png [IN.svg OUT.png ...]\n");
        return 2;
    }
    bool ok = true;
    for (qsizetype i = 0; i < args.size(); i += 2)
        ok = render(args[i], args[i + 1]) && ok;
    return ok ? 0 : 1;
}
