// The manual pages and "--help" list the same options with the same value
// names, so that neither gains or loses an option alone.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// "-h, --help" or "--server URL": the option's names and its value name.
QStringList helpOptions(const QString &program)
{
    QProcess p;
    p.start(program, {QStringLiteral("--help")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // Qt's listing: two blanks, the names, the value in angle brackets, then
    // the description after two or more blanks.
    static const QRegularExpression line(
        QStringLiteral("^  ((?:-\\w, )?--[\\w-]+)(?: <(\\w+)>)?(?:  |$)"));
    QStringList options;
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
    for (const QString &text : lines) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            options.append(QString(m.captured(1) + u' ' + m.captured(2)).trimmed());
    }
    options.sort();
    return options;
}

// The tagged paragraphs of the OPTIONS section: ".TP" then a line such as
// "\fB\-h\fR, \fB\-\-help\fR" or "\fB\-\-server\fR \fIURL\fR".
QStringList manualOptions(const QString &page)
{
    QFile f(page);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression name(QStringLiteral("\\\\fB((?:\\\\-)+[\\w\\\\-]+)\\\\fR"));
    static const QRegularExpression value(QStringLiteral("\\\\fI(\\w+)\\\\fR"));
    QStringList options;
    bool inOptions = false;
    bool tagLine = false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString &text : lines) {
        if (text.startsWith(QLatin1String(".SH")))
            inOptions = text == QLatin1String(".SH OPTIONS");
        else if (inOptions && text == QLatin1String(".TP"))
            tagLine = true;
        else if (tagLine) {
            tagLine = false;
            QStringList names;
            for (const QRegularExpressionMatch &m : name.globalMatch(text))
                names.append(m.captured(1).remove(u'\\'));
            options.append(
                QString(names.join(QLatin1String(", ")) + u' ' + value.match(text).captured(1))
                    .trimmed());
        }
    }
    options.sort();
    return options;
}

} // namespace

class TestManualPages : public QObject
{
    Q_OBJECT
private slots:
    void sameOptionsAsHelp_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("page");
        for (const char *name : {"ambrevion", "ambrevion-webcast-server"}) {
            QTest::newRow(name) << QStringLiteral(AMBREVION_BINARY_DIR "/") + QLatin1String(name)
                                << QStringLiteral(AMBREVION_SOURCE_DIR "/data/")
                                       + QLatin1String(name) + QStringLiteral(".1");
        }
    }
    void sameOptionsAsHelp()
    {
        QFETCH(QString, program);
        QFETCH(QString, page);
        const QStringList help = helpOptions(program);
        const QStringList manual = manualOptions(page);
        // Both readings found the options at all: help, version and a few own.
        QVERIFY2(help.size() > 4, qPrintable(help.join(u'|')));
        QVERIFY2(manual.size() > 4, qPrintable(manual.join(u'|')));

        QStringList onlyInHelp;
        QStringList onlyInManual;
        for (const QString &o : help) {
            if (!manual.contains(o))
                onlyInHelp.append(o);
        }
        for (const QString &o : manual) {
            if (!help.contains(o))
                onlyInManual.append(o);
        }
        QVERIFY2(onlyInHelp.isEmpty(), qPrintable(QStringLiteral("missing in the manual page: ")
                                                  + onlyInHelp.join(u'|')));
        QVERIFY2(onlyInManual.isEmpty(),
                 qPrintable(QStringLiteral("not in --help: ") + onlyInManual.join(u'|')));
    }
};

QTEST_GUILESS_MAIN(TestManualPages)
#include "tst_manual_pages.moc"
