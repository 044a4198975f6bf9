// Every include of the program points down the layers: a file may include
// headers of its own layer and of the layers below it, never above.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Bottom to top. demo stands on base and format alone; ui, the top, may use
// every layer.
const QStringList kOrder = {
    QStringLiteral("base"),    QStringLiteral("format"),   QStringLiteral("model"),
    QStringLiteral("feed"),    QStringLiteral("playback"), QStringLiteral("court"),
    QStringLiteral("reports"), QStringLiteral("app"),      QStringLiteral("ui")};

// The rule for a file of `layer` that includes a header of `target`. The order of the checks
// matters: demo has no place in kOrder, so its own rules must be settled before the index lookup,
// which would answer -1 for it.
bool mayInclude(const QString &layer, const QString &target)
{
    if (layer == target)
        return true;
    if (layer == QLatin1String("demo"))
        return target == QLatin1String("base") || target == QLatin1String("format");
    // Only layers other than demo get this far, and of those ui alone may reach demo: app, just
    // below ui, is refused.
    if (target == QLatin1String("demo"))
        return layer == QLatin1String("ui");
    const qsizetype from = kOrder.indexOf(layer);
    const qsizetype to = kOrder.indexOf(target);
    // A smaller index means a lower layer: playback (4) may include model (2), while feed (3) may
    // not include app (7). Without the test for -1 an unknown target would count as lying below
    // every layer.
    return from >= 0 && to >= 0 && to < from;
}

bool isLayer(const QString &name)
{
    return kOrder.contains(name) || name == QLatin1String("demo");
}

// "ui/main.cpp includes app/viewer.h" lines for every include that points up
// or sideways, for a file of `layer` with the given text.
QStringList wrongIncludes(const QString &file, const QString &layer, const QString &text)
{
    // MultilineOption lets ^ match at the start of every line, not just of the text. Only quoted
    // paths with a folder match, so <QTest> or "tst_layers.moc" are passed over. The backslash
    // before the last quote keeps the raw string from ending there; the pattern reads it as a
    // plain quote.
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s+"([a-z_]+)/([^"]+)\")"),
        QRegularExpression::MultilineOption);
    QStringList wrong;
    for (const QRegularExpressionMatch &m : include.globalMatch(text)) {
        const QString target = m.captured(1);
        // A folder that is no layer is left alone, since the rule has nothing to say about it.
        if (isLayer(target) && !mayInclude(layer, target))
            wrong << file + QStringLiteral(" includes ") + target + u'/' + m.captured(2);
    }
    return wrong;
}

} // namespace

// Tries the rule on single made-up includes first, then applies the same wrongIncludes() to the
// real sources, so a failure in sourceTree() can be told from a broken rule.
class TestLayers : public QObject
{
    Q_OBJECT
private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own layer") << "feed"
                                   << "feed/transfer.h" << true;
        QTest::newRow("down") << "playback"
                              << "model/window_state.h" << true;
        QTest::newRow("up") << "feed"
                            << "app/viewer.h" << false;
        QTest::newRow("model up to feed") << "model"
                                          << "feed/transfer.h" << false;
        QTest::newRow("demo on base") << "demo"
                                      << "base/version.h" << true;
        QTest::newRow("demo on format") << "demo"
                                        << "format/recording.h" << true;
        QTest::newRow("format on model") << "format"
                                         << "model/window_state.h" << false;
        QTest::newRow("demo on model") << "demo"
                                       << "model/settings.h" << false;
        QTest::newRow("app on demo") << "app"
                                     << "demo/webcast_server.h" << false;
        QTest::newRow("ui on demo") << "ui"
                                    << "demo/webcast_server.h" << true;
        // Quoted but without a folder, so the pattern never matches and even the lowest layer may
        // have it.
        QTest::newRow("system header") << "base"
                                       << "QString" << true;
    }
    void rule()
    {
        QFETCH(QString, layer);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        const QString text = QStringLiteral("#include \"%1\"\n").arg(include);
        // The text holds a single include, so an empty list means exactly that this include is
        // allowed.
        QCOMPARE(wrongIncludes(QStringLiteral("f.cpp"), layer, text).isEmpty(), allowed);
    }

    void sourceTree()
    {
        const QString src = QStringLiteral(AMBREVION_SOURCE_DIR "/src");
        QStringList wrong;
        int files = 0;
        QDirIterator it(src,
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.in")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The extra 1 drops the slash after the source folder: what remains is "ui/main.cpp",
            // whose first section is "ui". A file directly in src gives its own name here and is
            // reported as outside the layers.
            const QString relative = path.mid(src.size() + 1);
            const QString layer = relative.section(u'/', 0, 0);
            if (!isLayer(layer)) {
                wrong << relative + QStringLiteral(" lies outside the layers");
                continue;
            }
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            wrong << wrongIncludes(relative, layer, QString::fromUtf8(f.readAll()));
            ++files;
        }
        // A wrong folder would yield no files and so no wrong includes, and the test would pass
        // without having read anything.
        QVERIFY2(files > 50, "the source tree was not found");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
